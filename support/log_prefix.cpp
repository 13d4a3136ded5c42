// Prefix of a trace-log line; no platform calls, so it is tested natively.
#include "support/log_prefix.h"

#include <cstdio>
#include <cstring>

std::size_t format_log_prefix(char* out, const log_clock& clock,
                              int with_date, int with_time, int with_millis)
{
    std::size_t n = 0;
    out[0] = '\0';
    // Each field is reduced to its printed width so the prefix always fits.
    if (with_date)
        n += std::snprintf(out + n, LOG_PREFIX_MAX - n, "%02d/%02d/%02d ",
                           clock.year % 100, clock.month % 100, clock.day % 100);
    if (with_time)
        n += std::snprintf(out + n, LOG_PREFIX_MAX - n, "%02d:%02d:%02d",
                           clock.hour % 100, clock.minute % 100, clock.second % 100);
    if (with_millis)
        n += std::snprintf(out + n, LOG_PREFIX_MAX - n, ".%03lu", clock.millis % 1000);
    if (with_date || with_time || with_millis)
        n += std::snprintf(out + n, LOG_PREFIX_MAX - n, " : ");
    return n;
}

int format_ends_line(const char* format)
{
    std::size_t len = std::strlen(format);
    return len > 0 && format[len - 1] == '\n';
}
