// The three start-up failures of the host runtime, each made to happen in a
// child program: the message box (title, text, warning icon, no owner), and
// the process ending with 0 once it is dismissed, without app_main.
#include "tests/harness/child_process.h"
#include "tests/harness/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD CHILD_TIMEOUT_MS = 20000;

struct startup_case {
    const char* mode;
    const char* text;
};

TEST(StartupFailure, EachShowsItsBoxAndEndsWithZero)
{
    const startup_case cases[] = {
        {"semaphore", "ERROR: CANNOT CREATE SEMAPHORE"},
        {"thread", "ERROR: CANNOT CREATE THREAD"},
        {"class", "ERROR: CANNOT INIT APPLICATION"},
    };
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    for (const startup_case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string icons_path = std::string(dir) + "veldra_startup_" +
                                 std::to_string(GetCurrentProcessId()) + "_" + c.mode + ".icons";
        child_process child;
        ASSERT_TRUE(start_child(child, sibling_program("startup_fault_app.exe"),
                                std::string(c.mode) + " " + icons_path));
        HWND box = find_child_window(child, "#32770", CHILD_TIMEOUT_MS);
        if (box == nullptr) {
            end_child(child);
            FAIL() << "no message box";
        }
        DWORD start = GetTickCount();
        while (!IsWindowVisible(box) && GetTickCount() - start < CHILD_TIMEOUT_MS)
            Sleep(10);
        message_box_view view;
        EXPECT_TRUE(read_message_box(box, &view));
        EXPECT_EQ(view.title, "zerud32");
        EXPECT_EQ(view.text, c.text);
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        // Standard icons are shared within a process: the child wrote its
        // warning icon first, then the others.
        std::vector<std::string> icons = text_file_lines(icons_path);
        ASSERT_EQ(icons.size(), 4u);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%p", static_cast<void*>(view.icon));
        EXPECT_EQ(icons[0], shown);
        for (std::size_t i = 1; i < icons.size(); ++i)
            EXPECT_NE(icons[i], icons[0]);

        PostMessageA(box, WM_COMMAND, IDOK, 0);
        DWORD exit_code = 12345;
        EXPECT_TRUE(wait_child(child, CHILD_TIMEOUT_MS, &exit_code));
        EXPECT_EQ(exit_code, 0u);
        end_child(child);
        DeleteFileA(icons_path.c_str());
    }
}

} // namespace
