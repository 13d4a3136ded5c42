// Argument splitting for the host's argc/argv, by the rules in command_line.h.
#include "host/command_line.h"

#include <cstddef>
#include <cstdlib>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads the argument that starts at p (neither a blank nor the end) and
// returns where it ends; its value goes to out when out is not null, and its
// length to length either way. A value is never longer than its text, so the
// length measured first is the room that the copy needs.
const char* read_argument(const char* p, char* out, std::size_t& length)
{
    length = 0;
    auto put = [&](char c) {
        if (out != nullptr)
            out[length] = c;
        ++length;
    };
    bool quoted = false;
    for (;;) {
        std::size_t backslashes = 0;
        while (*p == '\\') {
            ++backslashes;
            ++p;
        }
        if (*p != '"') {
            for (std::size_t i = 0; i < backslashes; ++i)
                put('\\');
            if (*p == '\0' || (!quoted && is_blank(*p)))
                return p;
            put(*p++);
            continue;
        }
        for (std::size_t i = 0; i < backslashes / 2; ++i)
            put('\\');
        if (backslashes % 2 == 1) {
            put('"');
            ++p;
        } else if (quoted && p[1] == '"') {
            put('"');
            p += 2;
        } else {
            quoted = !quoted;
            ++p;
        }
    }
}

} // namespace

int scan_arguments(const char* text, char** array)
{
    int count = 1;
    const char* p = text;
    for (;;) {
        while (is_blank(*p))
            ++p;
        if (*p == '\0')
            return count;
        std::size_t length = 0;
        const char* end = read_argument(p, nullptr, length);
        if (array != nullptr) {
            char* copy = static_cast<char*>(std::malloc(length + 1));
            if (copy != nullptr) {
                read_argument(p, copy, length);
                copy[length] = '\0';
            }
            array[count] = copy;
        }
        p = end;
        ++count;
    }
}
