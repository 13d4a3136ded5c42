// The trace log's line as functions of plain values (no platform): the
// prefix, the line state, the bytes on disk.
#pragma once

#include <cstddef>

struct log_clock {
    int year, month, day;          // year with century
    int hour, minute, second;
    unsigned long millis;
};

// Writes "yy/mm/dd " then "hh:mm:ss" then ".mmm" (each if its switch is on)
// and " : " when any switch is on. Returns the length written (always fits in
// LOG_PREFIX_MAX bytes, NUL included).
constexpr std::size_t LOG_PREFIX_MAX = 40;
std::size_t format_log_prefix(char* out, const log_clock& clock,
                              int with_date, int with_time, int with_millis);

// Whether a write with this format leaves the log at the start of a line:
// decided by the format's last character, not by the formatted text.
bool format_ends_line(const char* format);

// The text as the log file holds it: every '\n' as CR LF. out has room for
// twice the length; returns the length written (no NUL is added).
std::size_t log_file_text(char* out, const char* text, std::size_t length);
