// The trace log: appending to what a file holds, line continuation, rotation
// at the size limit (also of a log that another program holds open), whole
// lines from two threads and from several processes that share one file, and
// names beyond the code page (the prefix on its own: log_prefix_test.cpp).
#include "support/support.h"

#include "tests/harness/child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A log and its backup in the temporary folder, gone before and after.
struct temp_log {
    std::wstring path, backup;
    explicit temp_log(const std::wstring& name)
    {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        path = std::wstring(dir) + name + L".log";
        backup = path + L".bak";
        DeleteFileW(path.c_str());
        DeleteFileW(backup.c_str());
    }
    ~temp_log()
    {
        log_close();
        DeleteFileW(path.c_str());
        DeleteFileW(backup.c_str());
    }
    // The names as the "A" forms take them (the tests' ASCII names).
    std::string narrow_path() const { return narrow(path); }
    std::string narrow_backup() const { return narrow(backup); }
    static std::string narrow(const std::wstring& wide) { return {wide.begin(), wide.end()}; }
};

// The file's bytes ("" when it does not exist); a newline is CR LF on disk.
std::string contents(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string text;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    return text;
}

std::string without_cr(std::string text)
{
    std::erase(text, '\r');
    return text;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::istringstream in(without_cr(text));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TraceLog, ClosedLogWritesNothing)
{
    temp_log log(L"veldra_closed");
    ASSERT_EQ(log_open(log.narrow_path().c_str(), log.narrow_backup().c_str(), 1000, 0, 0, 0), 1);
    log_printf("kept\n");
    log_close();
    log_printf("dropped %d\n", 1);
    EXPECT_EQ(contents(log.path), "kept\r\n");
}

// A start keeps what the file holds, whoever wrote it: an earlier run of this
// process or another program.
TEST(TraceLog, AppendsToWhatTheFileHolds)
{
    temp_log log(L"veldra_append");
    HANDLE other = CreateFileW(log.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(other, "older\r\n", 7, &written, nullptr);
    CloseHandle(other);
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 1000, 0, 0, 0), 1);
    log_printf("first run\n");
    log_close();
    ASSERT_EQ(log_open(log.narrow_path().c_str(), log.narrow_backup().c_str(), 1000, 0, 0, 0), 1);
    log_printf("second run\n");
    EXPECT_EQ(contents(log.path), "older\r\nfirst run\r\nsecond run\r\n");
    EXPECT_EQ(contents(log.backup), "");
}

// A message longer than the stack's buffer, with newlines inside, reaches the
// file whole and with CR LF line ends.
TEST(TraceLog, LongMessageIsWrittenWhole)
{
    temp_log log(L"veldra_long_message");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 100000, 0, 1, 0), 1);
    const std::string a(3000, 'a'), b(1500, 'b');
    log_printf("%s\n%s\n", a.c_str(), b.c_str());
    const std::string text = contents(log.path);
    std::regex expected("\\d\\d:\\d\\d:\\d\\d : a{3000}\r\nb{1500}\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text.size() << " bytes: " << text.substr(0, 40);
}

TEST(TraceLog, TooLongNameLeavesTheLogClosed)
{
    temp_log log(L"veldra_long");
    ASSERT_EQ(log_open(log.narrow_path().c_str(), log.narrow_backup().c_str(), 1000, 0, 0, 0), 1);
    const std::string too_long(MAX_PATH, 'x');
    EXPECT_EQ(log_open(too_long.c_str(), log.narrow_backup().c_str(), 1000, 0, 0, 0), 0);
    log_printf("dropped\n");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 1000, 0, 0, 0), 1);
    const std::wstring too_long_wide(MAX_PATH, L'x');
    EXPECT_EQ(log_open(log.path.c_str(), too_long_wide.c_str(), 1000, 0, 0, 0), 0);
    log_printf("dropped\n");
    EXPECT_EQ(contents(log.path), "");
}

TEST(TraceLog, OnePrefixPerLine)
{
    temp_log log(L"veldra_prefix");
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
    temp_log log(L"veldra_rotate");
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
    temp_log log(L"veldra_held");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 11, 0, 0, 0), 1);
    log_printf("first\n");  // 7 bytes
    HANDLE reader = CreateFileW(log.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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
    temp_log log(L"veldra_threads");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 10000000, 1, 1, 1), 1);
    constexpr int LINES = 2000;
    auto writer = [](char who) {
        for (int i = 0; i < LINES; ++i)
            log_printf("%c%d end %c\n", who, i, who);
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    std::regex line_form("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} : ([ab])\\d+ end \\1");
    const std::vector<std::string> lines = lines_of(contents(log.path));
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, line_form)) << line;
    EXPECT_EQ(lines.size(), 2u * LINES);
}

// Letters outside the system's code page: the file and its backup carry the
// very name given (the "A" forms would write "O" for "\u03a9" and nothing at
// all for "\u4e2d"). Under Wine the folder is a Unix one, reached through Z:.
TEST(TraceLog, NamesBeyondTheCodePage)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring own = L"veldra_names_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = temp + own + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    temp_log log(own + L"\\veldra \u03a9 \u4e2d");
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), 11, 0, 0, 0), 1);
    log_printf("123456789\n");  // 11 bytes: rotated at once
    log_printf("kept\n");
    EXPECT_EQ(contents(log.backup), "123456789\r\n");
    EXPECT_EQ(contents(log.path), "kept\r\n");
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*.*").c_str(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
        if (entry.cFileName[0] != L'.')
            found.emplace_back(entry.cFileName);
    while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    const std::vector<std::wstring> expected = {L"veldra \u03a9 \u4e2d.log",
                                                L"veldra \u03a9 \u4e2d.log.bak"};
    EXPECT_EQ(found, expected);
    log_close();
    DeleteFileW(log.path.c_str());
    DeleteFileW(log.backup.c_str());
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

// Writers that share one file: this process and children of their own, all
// started together. Every line is whole, and of each writer's lines those in
// the two files are its last ones without a gap: with no rotation, all of
// them; with rotation, a writer that ended early may have had all its lines
// in files that later rotations dropped.
struct sharing_case {
    const char* name;
    long size_limit;
    bool rotates;
};

class SharedLog : public testing::TestWithParam<sharing_case> {};

TEST_P(SharedLog, EveryLineWholeAndNoneLost)
{
    const sharing_case c = GetParam();
    constexpr int LINES_EACH = 2000;
    temp_log log(L"veldra_shared_" + std::to_wstring(c.size_limit));
    const std::string signals = "veldra_log_test_" + std::to_string(GetCurrentProcessId());
    constexpr int CHILDREN = 2;
    HANDLE ready = CreateSemaphoreA(nullptr, 0, CHILDREN, (signals + "_ready").c_str());
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (signals + "_go").c_str());
    ASSERT_NE(ready, nullptr);
    ASSERT_NE(go, nullptr);
    child_process children[CHILDREN];
    const char* tags[CHILDREN] = {"b", "c"};
    for (int i = 0; i < CHILDREN; ++i) {
        const std::string args = "\"" + log.narrow_path() + "\" " + std::to_string(c.size_limit) +
                                 " " + tags[i] + " " + std::to_string(LINES_EACH) + " " + signals;
        ASSERT_TRUE(start_child(children[i], sibling_program("log_writer_app.exe"), args));
    }
    for (int i = 0; i < CHILDREN; ++i)
        ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0) << "a writer did not start";
    ASSERT_EQ(log_open(log.path.c_str(), log.backup.c_str(), c.size_limit, 1, 1, 1), 1);
    SetEvent(go);
    for (int i = 0; i < LINES_EACH; ++i)
        log_printf("a%d end a\n", i);
    for (child_process& child : children) {
        DWORD code = 99;
        EXPECT_TRUE(wait_child(child, 60000, &code));
        EXPECT_EQ(code, 0u);
        end_child(child);
    }
    CloseHandle(ready);
    CloseHandle(go);

    const std::string backup = contents(log.backup), current = contents(log.path);
    std::regex line_form("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} : ([abc])(\\d+) end \\1");
    std::map<std::string, std::vector<int>> seen;
    for (const std::string& line : lines_of(backup + current)) {
        std::smatch parts;
        if (std::regex_match(line, parts, line_form)) {
            seen[parts[1]].push_back(std::stoi(parts[2]));
        } else {
            ADD_FAILURE() << "not a whole line: " << line;
        }
    }
    if (!c.rotates) {
        EXPECT_EQ(seen.size(), 3u) << "a writer's lines are missing";
    }
    EXPECT_FALSE(seen.empty());
    for (const auto& [tag, numbers] : seen) {
        std::vector<int> expected;
        for (int i = c.rotates ? numbers.front() : 0; i < LINES_EACH; ++i)
            expected.push_back(i);
        EXPECT_EQ(numbers, expected) << "the lines of writer " << tag;
    }
    // Rotation moved only a full file (never one that another writer had
    // just begun), and the writer that filled the last one moved it.
    EXPECT_EQ(backup.empty(), !c.rotates);
    if (c.rotates) {
        EXPECT_GE(static_cast<long>(backup.size()), c.size_limit);
    }
    EXPECT_LT(static_cast<long>(current.size()), c.size_limit);
}

// About 220 KB in all: no rotation, and about 13 rotations.
INSTANTIATE_TEST_SUITE_P(TraceLog, SharedLog,
                         testing::Values(sharing_case{"Whole", 100L << 20, false},
                                         sharing_case{"Rotating", 16L << 10, true}),
                         [](const testing::TestParamInfo<sharing_case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
