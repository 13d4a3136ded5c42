// The trace log: line continuation, rotation at the size limit (also of a
// log that another program holds open) and whole lines from two threads (the
// prefix on its own: log_prefix_test.cpp).
#include "support/support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct temp_log {
    std::string path, backup;
    explicit temp_log(const char* name)
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path = std::string(dir) + name + ".log";
        backup = std::string(dir) + name + ".bak";
        std::remove(path.c_str());
        std::remove(backup.c_str());
    }
    ~temp_log()
    {
        log_close();
        std::remove(path.c_str());
        std::remove(backup.c_str());
    }
};

// The file's bytes; the log is a text stream, so a newline is CR LF on disk.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string without_cr(std::string text)
{
    std::erase(text, '\r');
    return text;
}

TEST(TraceLog, ClosedLogWritesNothing)
{
    temp_log log("veldra_closed");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 1000, 0, 0, 0), 1);
    log_printf("kept\n");
    log_close();
    log_printf("dropped %d\n", 1);
    EXPECT_EQ(contents(log.path), "kept\r\n");
}

TEST(TraceLog, TooLongNameLeavesTheLogClosed)
{
    temp_log log("veldra_long");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 1000, 0, 0, 0), 1);
    const std::string too_long(MAX_PATH, 'x');
    EXPECT_EQ(log_open(too_long.c_str(), log.backup.c_str(), 1000, 0, 0, 0), 0);
    log_printf("dropped\n");
    EXPECT_EQ(contents(log.path), "");
}

TEST(TraceLog, OnePrefixPerLine)
{
    temp_log log("veldra_prefix");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 100000, 0, 1, 0), 1);
    log_printf("first half, ");
    log_printf("second half\n");
    // "%s" decides by the format, not the text: the next line gets no prefix.
    log_printf("%s", "text with newline\n");
    log_printf("continued\n");
    log_printf("prefixed %d\n", 7);
    std::regex expected("\\d\\d:\\d\\d:\\d\\d : first half, second half\n"
                        "\\d\\d:\\d\\d:\\d\\d : text with newline\ncontinued\n"
                        "\\d\\d:\\d\\d:\\d\\d : prefixed 7\n");
    EXPECT_TRUE(std::regex_match(without_cr(contents(log.path)), expected)) << contents(log.path);
}

TEST(TraceLog, RotatesExactlyAtTheLimit)
{
    temp_log log("veldra_rotate");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 11, 0, 0, 0), 1);
    log_printf("123456789");  // 9 bytes: below the limit
    EXPECT_EQ(contents(log.path), "123456789");
    EXPECT_EQ(contents(log.backup), "");
    log_printf("\n");  // 11 bytes: rotated at once
    EXPECT_EQ(contents(log.path), "");
    EXPECT_EQ(contents(log.backup), "123456789\r\n");
    log_printf("next line\n");  // 11 bytes again: replaces the backup
    EXPECT_EQ(contents(log.path), "");
    EXPECT_EQ(contents(log.backup), "next line\r\n");
    log_printf("ab\n");  // 4 bytes: stays
    EXPECT_EQ(contents(log.path), "ab\r\n");
}

// Another program holds the log open without delete sharing: the rename of a
// rotation fails, and the current log must keep its lines. Rotation succeeds
// again once the other handle is gone.
TEST(TraceLog, FailedRenameKeepsTheLog)
{
    temp_log log("veldra_held");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 11, 0, 0, 0), 1);
    log_printf("first\n");  // 7 bytes
    HANDLE reader = CreateFileA(log.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    log_printf("123\n");  // 12 bytes: rotation, whose rename fails
    EXPECT_EQ(contents(log.path), "first\r\n123\r\n");
    log_printf("held\n");
    EXPECT_EQ(contents(log.path), "first\r\n123\r\nheld\r\n");
    CloseHandle(reader);
    log_printf("free\n");
    EXPECT_EQ(contents(log.path), "");
    EXPECT_EQ(contents(log.backup), "first\r\n123\r\nheld\r\nfree\r\n");
}

TEST(TraceLog, TwoThreadsWriteWholeLines)
{
    temp_log log("veldra_threads");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 10000000, 1, 1, 1), 1);
    constexpr int LINES = 2000;
    auto writer = [](char who) {
        for (int i = 0; i < LINES; ++i)
            log_printf("%c%d end %c\n", who, i, who);
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    std::istringstream lines(without_cr(contents(log.path)));
    std::regex line_form("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} : ([ab])\\d+ end \\1");
    int count = 0;
    std::string line;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(std::regex_match(line, line_form)) << line;
    }
    EXPECT_EQ(count, 2 * LINES);
}

} // namespace
