// A trace-log line's prefix and its bytes on disk; no platform calls, so it
// is tested natively.
#include "support/log_prefix.h"

#include "support/decimal_text.h"

#include <cstring>

namespace {

// Appends text at out + n and returns the new length.
std::size_t append(char* out, std::size_t n, const char* text)
{
    std::size_t len = std::strlen(text);
    std::memcpy(out + n, text, len + 1);
    return n + len;
}

// Appends "a<sep>b<sep>c", each part zero-padded to two digits.
std::size_t append_three(char* out, std::size_t n, int a, int b, int c, const char* sep)
{
    n += write_decimal(out + n, a, 2);
    n = append(out, n, sep);
    n += write_decimal(out + n, b, 2);
    n = append(out, n, sep);
    return n + write_decimal(out + n, c, 2);
}

} // namespace

std::size_t format_log_prefix(char* out, const log_clock& clock,
                              int with_date, int with_time, int with_millis)
{
    std::size_t n = 0;
    out[0] = '\0';
    // Each field is reduced to its printed width so the prefix always fits.
    if (with_date) {
        n = append_three(out, n, clock.year % 100, clock.month % 100, clock.day % 100, "/");
        n = append(out, n, " ");
    }
    if (with_time)
        n = append_three(out, n, clock.hour % 100, clock.minute % 100, clock.second % 100, ":");
    if (with_millis) {
        n = append(out, n, ".");
        n += write_decimal(out + n, static_cast<long>(clock.millis % 1000), 3);
    }
    if (with_date || with_time || with_millis)
        n = append(out, n, " : ");
    return n;
}

bool format_ends_line(const char* format)
{
    std::size_t len = std::strlen(format);
    return len > 0 && format[len - 1] == '\n';
}

std::size_t log_file_text(char* out, const char* text, std::size_t length)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            out[n++] = '\r';
        out[n++] = text[i];
    }
    return n;
}
