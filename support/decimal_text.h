// Decimal text of plain integers (no platform), for the few fixed-form texts
// of the layers: the C library's formatted output would bring a whole
// formatting engine into the program for them.
#pragma once

#include <cstddef>

// Writes value as "%0*d" and "%0*lu" do (the sign counts towards min_width),
// then a NUL; returns the number of characters before the NUL. A long (32
// bits on Windows) keeps 64-bit division out of the 32-bit program.
inline std::size_t write_decimal(char* out, long value, int min_width)
{
    std::size_t n = 0;
    unsigned long magnitude = static_cast<unsigned long>(value);
    if (value < 0) {
        out[n++] = '-';
        magnitude = 0 - magnitude;
        --min_width;
    }
    char digits[20];  // enough for a 64-bit long too
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int pad = count; pad < min_width; ++pad)
        out[n++] = '0';
    while (count > 0)
        out[n++] = digits[--count];
    out[n] = '\0';
    return n;
}
