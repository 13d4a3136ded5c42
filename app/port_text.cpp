/*
 * Turns typed text into a number in one pass over white space, one sign and digits, clamping
 * instead of overflowing.
 */
#include "app/port_text.h"

#include <cstdint>

namespace {

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int32_t port_text_value(const char* text)
{
    const char* p = text;
    while (is_white(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulated as a magnitude that stops growing once it is out of range.
    constexpr int64_t LIMIT = int64_t{INT32_MAX} + 1;
    // For "99999999999" the tenth digit gives 9999999999, above LIMIT, so the last digit is
    // skipped and INT32_MAX is returned.
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= LIMIT)
            magnitude = magnitude * 10 + (*p - '0');
    if (negative)
        return magnitude >= LIMIT ? INT32_MIN : static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}
