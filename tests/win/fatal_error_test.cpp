// Every reason of the form layer's checks, in the order of the checks: each
// case runs a script of calls in a child program (fatal_child), whose fatal
// error must show the exact two-line text in a "FATAL ERROR" box with the
// warning icon, owned by the shown main window, write the trace log line and
// end the child with FATAL_ERROR_EXIT_CODE once the box is dismissed.
#include "tests/harness/child_process.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A null function and reason stand for an empty text.
struct fatal_case {
    const char* script;
    const char* function;
    const char* reason;
};

#define MAIN "main 300 110 "

const fatal_case CASES[] = {
    // set_font
    {"font Courier 0", "set_font()", "font_height must be >= 1"},
    {"font Courier -5", "set_font()", "font_height must be >= 1"},
    // create_screen: the record, then the caption copy; nested screens only
    // are checked for their position.
    {"fail_alloc 1 " MAIN, "create_screen()", "out of heap space"},
    {"fail_alloc 2 " MAIN, "create_screen()", "out of heap space"},
    {MAIN "screen -1 0 10 10", "create_screen()", "bad coordinates"},
    {MAIN "screen 0 -1 10 10", "create_screen()", "bad coordinates"},
    {MAIN "screen 0 0 -1 10", "create_screen()", "bad coordinates"},
    {MAIN "screen 0 0 10 -1", "create_screen()", "bad coordinates"},
    {MAIN "screen 101 10 200 100", "create_screen()", "bad coordinates"},
    {MAIN "screen 10 11 200 100", "create_screen()", "bad coordinates"},
    {MAIN "screen 10 10 2147483647 50", "create_screen()", "bad coordinates"},
    // create_text
    {"text 0 0 10 12 1", "create_text()", "no previous create_screen() call"},
    {MAIN "text -1 0 10 12 1", "create_text()", "illegal x coordinate"},
    {MAIN "text 300 0 1 12 1", "create_text()", "illegal x coordinate"},
    {MAIN "text 0 -1 10 12 1", "create_text()", "illegal y coordinate"},
    {MAIN "text 0 110 10 12 1", "create_text()", "illegal y coordinate"},
    {MAIN "text 0 0 0 12 1", "create_text()", "illegal x_size parameter"},
    {MAIN "text 291 0 10 12 1", "create_text()", "illegal x_size parameter"},
    {MAIN "text 10 0 2147483647 12 1", "create_text()", "illegal x_size parameter"},
    {MAIN "text 0 0 10 0 1", "create_text()", "illegal y_size parameter"},
    {MAIN "text 0 99 10 12 1", "create_text()", "illegal y_size parameter"},
    {MAIN "text 0 10 10 2147483647 1", "create_text()", "illegal y_size parameter"},
    {MAIN "text 0 0 10 11 1", "create_text()", "y_size is too small"},
    {MAIN "text 0 0 10 12 0", "create_text()", "object id must be >= 1"},
    {MAIN "text 0 0 10 12 5 text 20 0 10 12 5", "create_text()", "object id must be unique"},
    {MAIN "text 0 0 10 12 5 text 9 0 10 12 6", "create_text()",
     "object collides with previous object of this screen"},
    {MAIN "fail_alloc 1 text 0 0 10 12 1", "create_text()",
     "allocate_and_append_new_object() : out of heap space"},
    // The first failing check decides.
    {MAIN "text -1 -1 0 0 0", "create_text()", "illegal x coordinate"},
    {MAIN "text 0 200 0 0 0", "create_text()", "illegal y coordinate"},
    {MAIN "text 0 0 10 11 0", "create_text()", "y_size is too small"},
    {MAIN "text 0 0 10 12 5 text 5 0 10 12 0", "create_text()", "object id must be >= 1"},
    {MAIN "text 0 0 10 12 5 text 5 0 10 12 5", "create_text()", "object id must be unique"},
    // create_edit
    {"edit 0 0 50 16 10 1", "create_edit()", "no previous create_screen() call"},
    {MAIN "edit 0 0 4 16 10 1", "create_edit()", "illegal x_size parameter"},
    {MAIN "edit 0 0 50 4 10 1", "create_edit()", "illegal y_size parameter"},
    {MAIN "edit 0 0 50 15 10 1", "create_edit()", "y_size is too small"},
    {MAIN "edit 0 0 50 16 0 1", "create_edit()", "'length' must be in 1 .. 512"},
    {MAIN "edit 0 0 50 16 513 1", "create_edit()", "'length' must be in 1 .. 512"},
    {MAIN "edit 0 0 50 15 0 0", "create_edit()", "y_size is too small"},
    {MAIN "edit 0 0 50 16 0 0", "create_edit()", "'length' must be in 1 .. 512"},
    {MAIN "edit 0 0 50 16 10 0", "create_edit()", "object id must be >= 1"},
    {MAIN "text 0 0 10 12 3 edit 20 0 50 16 10 3", "create_edit()", "object id must be unique"},
    {MAIN "text 0 0 10 12 3 edit 5 5 50 16 10 4", "create_edit()",
     "object collides with previous object of this screen"},
    {MAIN "fail_alloc 1 edit 0 0 50 16 10 1", "create_edit()", "out of heap space"},
    {MAIN "fail_alloc 2 edit 0 0 50 16 10 1", "create_edit()",
     "allocate_and_append_new_object() : out of heap space"},
    // The buffer comes after the collision test: were it allocated first, the
    // second allocation would be the message's and the text would be empty.
    {MAIN "text 0 0 10 12 3 fail_alloc 2 edit 5 5 50 16 10 4", "create_edit()",
     "object collides with previous object of this screen"},
    // A font height near the top of the range does not wrap the size check.
    {"font Courier 2147483647 " MAIN "edit 0 0 50 100 10 1", "create_edit()",
     "y_size is too small"},
    // create_button: the label's buffers come before the collision test.
    {"button 0 0 60 20 OK 1", "create_button()", "no previous create_screen() call"},
    {MAIN "button 0 0 60 15 OK 1", "create_button()", "y_size is too small"},
    {MAIN "button 0 0 60 20 OK 0", "create_button()", "object id must be >= 1"},
    {MAIN "button 0 0 60 20 OK 1 button 0 30 60 20 OK 1", "create_button()",
     "object id must be unique"},
    {MAIN "fail_alloc 1 button 0 0 60 20 OK 1", "create_button()", "out of stack space"},
    {MAIN "fail_alloc 2 button 0 0 60 20 OK 1", "create_button()", "out of heap space"},
    {MAIN "fail_alloc 3 button 0 0 60 20 OK 1", "create_button()",
     "allocate_and_append_new_object() : out of heap space"},
    {MAIN "button 0 0 60 20 OK 1 button 10 10 60 20 B 2", "create_button()",
     "object collides with previous object of this screen"},
    {MAIN "button 0 0 60 20 OK 1 fail_alloc 1 button 10 10 60 20 B 2", "create_button()",
     "out of stack space"},
    {MAIN "button 0 0 60 20 OK 1 fail_alloc 2 button 10 10 60 20 B 2", "create_button()",
     "out of heap space"},
    // text_put
    {"text_put hello 1", "text_put()", "no previous create_screen() call"},
    {MAIN "text 0 0 60 16 1 text_put hello 0", "text_put()", "object id must be >= 1"},
    {MAIN "text 0 0 60 16 1 text_put hello 2", "text_put()", "object id was not found"},
    {MAIN "text 0 0 60 16 1 screen 0 50 200 60 text_put hello 1", "text_put()",
     "object id was not found"},
    {MAIN "edit 0 0 60 16 10 1 text_put hello 1", "text_put()",
     "object id does not denote a text"},
    {MAIN "text 0 0 60 16 1 fail_alloc 1 text_put hello 1", "text_put()", "out of heap space"},
    // edit_put
    {"edit_put x 1", "edit_put()", "no previous create_screen() call"},
    {MAIN "edit 0 0 60 16 8 1 edit_put x 0", "edit_put()", "object id must be >= 1"},
    {MAIN "edit 0 0 60 16 8 1 edit_put x 2", "edit_put()", "object id was not found"},
    {MAIN "text 0 0 60 16 1 edit_put x 1", "edit_put()",
     "object id does not denote an edit field"},
    {MAIN "edit 0 0 60 16 8 1 edit_put 123456789 1", "edit_put()", "text is too long"},
    // focus_put
    {"focus_put 1", "focus_put()", "no previous create_screen() call"},
    {MAIN "edit 0 0 60 16 8 1 focus_put 0", "focus_put()", "object id must be >= 1"},
    {MAIN "edit 0 0 60 16 8 1 focus_put 2", "focus_put()", "object id was not found"},
    {MAIN "edit 0 0 60 16 8 1 text 0 30 60 16 2 focus_put 2", "focus_put()",
     "object id does not denote an edit field or a button"},
    // Without memory for the message the text is empty.
    {MAIN "text 0 0 10 12 3 fail_alloc 1 text 5 5 10 12 4", nullptr, nullptr},
    // edit_get and edit_get2
    {"edit_get 100 1", "edit_get() / edit_get2()", "no previous create_screen() call"},
    {"edit_get2 100 1", "edit_get() / edit_get2()", "no previous create_screen() call"},
    {MAIN "edit 0 0 60 16 64 1 edit_get 100 0", "edit_get() / edit_get2()",
     "object id must be >= 1"},
    {MAIN "edit 0 0 60 16 64 1 edit_get 100 2", "edit_get() / edit_get2()",
     "object id was not found"},
    {MAIN "text 0 0 60 16 1 edit_get 100 1", "edit_get() / edit_get2()",
     "object id does not denote an edit field"},
    {MAIN "edit 0 0 60 16 64 1 edit_get 64 1", "edit_get() / edit_get2()",
     "buffer_size is too small"},
    {MAIN "edit 0 0 60 16 64 1 edit_get2 64 1", "edit_get() / edit_get2()",
     "buffer_size is too small"},
};

#undef MAIN

constexpr DWORD CHILD_TIMEOUT_MS = 30000;
// Children run side by side in groups of this many.
constexpr std::size_t GROUP_SIZE = 8;

// Text mode: the trace log ends its lines with CR LF.
std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct case_run {
    const fatal_case* test_case = nullptr;
    std::string log_path;
    std::string icons_path;
    child_process child;
    ~case_run() { end_child(child); }
};

void start_case(case_run& run, const fatal_case& c, std::size_t index)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    run.test_case = &c;
    run.log_path = std::string(dir) + "veldra_fatal_" + std::to_string(GetCurrentProcessId()) +
                   "_" + std::to_string(index) + ".log";
    run.icons_path = run.log_path + ".icons";
    DeleteFileA(run.log_path.c_str());
    ASSERT_TRUE(start_child(run.child, sibling_program("fatal_child.exe"),
                            "log \"" + run.log_path + "\" icons \"" + run.icons_path + "\" " +
                                c.script))
        << c.script;
}

void check_case(case_run& run)
{
    const fatal_case& c = *run.test_case;
    std::string text =
        c.function == nullptr ? "" : std::string("function ") + c.function + " :\n" + c.reason;

    HWND box = find_child_window(run.child, "#32770", CHILD_TIMEOUT_MS);
    ASSERT_NE(box, nullptr) << c.script;
    // The box is complete once it is shown.
    DWORD start = GetTickCount();
    while (!IsWindowVisible(box) && GetTickCount() - start < CHILD_TIMEOUT_MS)
        Sleep(10);
    message_box_view view;
    ASSERT_TRUE(read_message_box(box, &view)) << c.script;
    EXPECT_EQ(view.title, "FATAL ERROR") << c.script;
    EXPECT_EQ(view.text, text) << c.script;
    HWND owner = GetWindow(box, GW_OWNER);
    char owner_class[8] = "";
    GetClassNameA(owner, owner_class, sizeof owner_class);
    EXPECT_STREQ(owner_class, "C") << c.script;
    EXPECT_TRUE(IsWindowVisible(owner)) << c.script;

    PostMessageA(box, WM_COMMAND, IDOK, 0);
    DWORD exit_code = 0;
    ASSERT_TRUE(wait_child(run.child, CHILD_TIMEOUT_MS, &exit_code)) << c.script;
    EXPECT_EQ(exit_code, FATAL_ERROR_EXIT_CODE) << c.script;
    EXPECT_EQ(read_file(run.log_path), "fatal error in win layer : " + text + "\n") << c.script;
    // Standard icons are shared within a process: the child's warning icon,
    // then its error, information and question icons.
    std::istringstream icons(read_file(run.icons_path));
    std::string warning, other;
    icons >> warning;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%p", static_cast<void*>(view.icon));
    EXPECT_EQ(shown, warning) << c.script;
    while (icons >> other)
        EXPECT_NE(other, warning) << c.script;
    DeleteFileA(run.log_path.c_str());
    DeleteFileA(run.icons_path.c_str());
    DeleteFileA((run.log_path + ".bak").c_str());
}

constexpr std::size_t CASE_COUNT = sizeof CASES / sizeof CASES[0];

// Each group of cases is a test of its own, so that each has its own time.
class FatalError : public testing::TestWithParam<std::size_t> {};

TEST_P(FatalError, EveryReasonInTheOrderOfTheChecks)
{
    std::size_t start = GetParam();
    std::vector<case_run> group(std::min(GROUP_SIZE, CASE_COUNT - start));
    for (std::size_t i = 0; i < group.size(); ++i)
        start_case(group[i], CASES[start + i], start + i);
    for (case_run& run : group)
        check_case(run);
}

INSTANTIATE_TEST_SUITE_P(CaseGroups, FatalError,
                         testing::Range<std::size_t>(0, CASE_COUNT, GROUP_SIZE));

} // namespace
