// Fuzz target: argument splitting of a command-line text. The count without
// an array equals the count with one; entries 1 onward are all filled, entry
// 0 and everything past the count are left alone; the values equal those of
// a reading of the rules of its own, one character at a time: blanks (space,
// tab) outside quotes end an argument; a run of backslashes is held until
// what follows it is known: before a double quote 2n of them give n and the
// quote toggles quoting (or, inside quotes and before another quote, gives
// one), 2n+1 give n and a literal quote; before anything else they are
// literal. The text lies in an allocation of exactly its length and NUL, so
// that a read past it is reported.
#include "fuzz/fuzz_check.h"
#include "host/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> reference_arguments(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool started = false;
    bool quoted = false;
    std::size_t held = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++held;
            started = true;
        } else if (c == '"') {
            current.append(held / 2, '\\');
            if (held % 2 == 1) {
                current += '"';
            } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            held = 0;
            started = true;
        } else {
            current.append(held, '\\');
            held = 0;
            if (!quoted && (c == ' ' || c == '\t')) {
                if (started)
                    arguments.push_back(current);
                current.clear();
                started = false;
            } else {
                current += c;
                started = true;
            }
        }
    }
    current.append(held, '\\');
    if (started)
        arguments.push_back(current);
    return arguments;
}

char SENTINEL[] = "untouched";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);

    std::vector<std::string> expected = reference_arguments(text);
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
