/*
 * Splits a file at its line feeds, dropping one CR left at a line's end and keeping empty lines.
 */
#include "tests/harness/text_file.h"

#include <fstream>

std::vector<std::string> text_file_lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
