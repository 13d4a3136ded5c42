// Argument scanning for the host's argc/argv.
#include "host/command_line.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The source need not end at length, so the terminator is added here; the copy comes from malloc
// and is released with free.
char* copy_token(const char* start, std::size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, start, length);
        copy[length] = '\0';
    }
    return copy;
}

} // namespace

int scan_arguments(const char* text, char** array)
{
    // Doubles as the index of the next entry to fill.
    int count = 1;
    const char* p = text;
    for (;;) {
        while (is_blank(*p))
            ++p;
        if (*p == '\0')
            return count;
        const char* value;
        std::size_t length;
        if (*p == '"') {
            // An empty pair "" still yields a token, of length 0.
            value = ++p;
            while (*p != '\0' && *p != '"')
                ++p;
            length = static_cast<std::size_t>(p - value);
            // The character after a closing quote starts the next token.
            if (*p == '"')
                ++p;
        } else {
            value = p;
            // Quotes do not stop this scan: a"b c" gives a"b and c".
            while (*p != '\0' && !is_blank(*p))
                ++p;
            length = static_cast<std::size_t>(p - value);
        }
        if (array != nullptr)
            array[count] = copy_token(value, length);
        // Advances even after a failed copy, so a counting pass and a filling pass agree.
        ++count;
    }
}
