// Reading the files that the programs under test write (trace logs, reports).
#pragma once

#include <string>
#include <vector>

// The file's lines without their line ends (LF or CR LF); none for a file
// that does not exist.
std::vector<std::string> text_file_lines(const std::string& path);
