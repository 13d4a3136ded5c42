// Fuzz target: argument scanning of a command-line text. The count without
// an array equals the count with one; entries 1 onward are all filled, entry
// 0 and everything past the count are left alone; the values equal those of
// a tokenizer of its own (blanks are space and tab; a double quote runs to
// the next one or the end and the character after a closing quote starts a
// new token; no escapes). The text lies in an allocation of exactly its
// length and NUL, so that a read past it is reported.
#include "fuzz/fuzz_check.h"
#include "host/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> reference_tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == n)
            return tokens;
        if (text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                tokens.push_back(text.substr(i + 1));
                i = n;
            } else {
                tokens.push_back(text.substr(i + 1, close - i - 1));
                i = close + 1;
            }
        } else {
            std::size_t end = text.find_first_of(" \t", i);
            if (end == std::string::npos)
                end = n;
            tokens.push_back(text.substr(i, end - i));
            i = end;
        }
    }
}

char SENTINEL[] = "untouched";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);

    std::vector<std::string> expected = reference_tokens(text);
    int count = scan_arguments(copy, nullptr);
    REQUIRE(count == static_cast<int>(expected.size()) + 1);

    // Two spare entries past the count must stay as they are.
    std::vector<char*> array(static_cast<std::size_t>(count) + 2, SENTINEL);
    REQUIRE(scan_arguments(copy, array.data()) == count);
    REQUIRE(array[0] == SENTINEL);
    for (int i = 1; i < count; ++i) {
        char* value = array[static_cast<std::size_t>(i)];
        REQUIRE(value != nullptr && value != SENTINEL);
        REQUIRE(expected[static_cast<std::size_t>(i - 1)] == value);
        std::free(value);
    }
    REQUIRE(array[static_cast<std::size_t>(count)] == SENTINEL);
    REQUIRE(array[static_cast<std::size_t>(count) + 1] == SENTINEL);
    std::free(copy);
    return 0;
}
