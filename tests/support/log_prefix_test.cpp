// The trace log's line prefix and its bytes on disk, on plain values. No platform: also built
// natively.
#include "support/log_prefix.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

struct prefix_case {
    int date, time, millis;
    const char* expected;
};

TEST(LogPrefix, Formats)
{
    const log_clock clock = {2026, 5, 7, 14, 3, 9, 42};
    const prefix_case cases[] = {
        {0, 0, 0, ""},
        {1, 1, 1, "26/05/07 14:03:09.042 : "},
        {0, 1, 0, "14:03:09 : "},
        {1, 0, 0, "26/05/07  : "},
        {0, 0, 1, ".042 : "},
    };
    for (const prefix_case& c : cases) {
        char out[LOG_PREFIX_MAX];
        std::size_t n = format_log_prefix(out, clock, c.date, c.time, c.millis);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(n, std::string(c.expected).size());
    }
    // Out-of-range fields are cut to their width (a negative one keeps its
    // sign, as "%02d" writes it) and cannot overflow the buffer.
    const log_clock wild = {-2147483647, 99999, -5, 123456, -1, 77777, 4294967295ul};
    char out[LOG_PREFIX_MAX];
    EXPECT_LT(format_log_prefix(out, wild, 1, 1, 1), LOG_PREFIX_MAX);
    EXPECT_STREQ(out, "-47/99/-5 56:-1:77.295 : ");
}

// Every newline becomes CR LF, as a text file holds it; a CR already there
// stays, as the old text stream wrote it.
TEST(LogPrefix, FileTextEndsLinesWithCrLf)
{
    const char* cases[][2] = {
        {"", ""},
        {"plain", "plain"},
        {"a\n", "a\r\n"},
        {"\n\nb\nc", "\r\n\r\nb\r\nc"},
        {"cr\r\n", "cr\r\r\n"},
    };
    for (const auto& c : cases) {
        const std::string text = c[0];
        char out[32];
        std::size_t n = log_file_text(out, text.data(), text.size());
        EXPECT_EQ(std::string(out, n), c[1]) << text;
    }
    // The length given counts, not a NUL: a NUL in the text is written.
    char out[8];
    EXPECT_EQ(std::string(out, log_file_text(out, "x\0\n", 3)), std::string("x\0\r\n", 4));
}

} // namespace
