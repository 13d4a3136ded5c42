// Child-process tests of the real programs: how the process ends, the
// arguments handed to app_main and the reserved standard descriptors.
#include "tests/harness/child_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

constexpr DWORD CHILD_TIMEOUT_MS = 20000;

struct running_child {
    child_process child;
    ~running_child() { end_child(child); }
};

bool has_keyboard_focus(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
           info.hwndFocus == window;
}

// Starts the waiting child and returns its window once it is shown and has
// the keyboard focus, as a user sees it before typing. Gaining the focus
// clears the child's modifier flags, so an Alt handled before that would be
// gone by the F4; the message sent last returns once the child's GUI thread
// is past the focus change.
HWND start_waiting_child(running_child& run)
{
    EXPECT_TRUE(start_child(run.child, sibling_program("waiting_app.exe"), ""));
    HWND window = find_child_window(run.child, "C", CHILD_TIMEOUT_MS);
    EXPECT_NE(window, nullptr);
    if (window == nullptr)
        return nullptr;
    DWORD start = GetTickCount();
    while (!(IsWindowVisible(window) && has_keyboard_focus(window)) &&
           GetTickCount() - start < CHILD_TIMEOUT_MS)
        Sleep(10);
    EXPECT_TRUE(has_keyboard_focus(window));
    DWORD_PTR ignored = 0;
    EXPECT_NE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, CHILD_TIMEOUT_MS, &ignored),
              0);
    return window;
}

void expect_exit_code(running_child& run, DWORD expected)
{
    DWORD code = 12345;
    ASSERT_TRUE(wait_child(run.child, CHILD_TIMEOUT_MS, &code));
    EXPECT_EQ(code, expected);
}

TEST(ProcessEnd, ClosingTheWindowEndsWithZero)
{
    running_child run;
    HWND window = start_waiting_child(run);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    expect_exit_code(run, 0);
}

void press_alt_f4(HWND window, bool with_shift)
{
    constexpr LPARAM ALT_CONTEXT = LPARAM(1) << 29;
    if (with_shift)
        PostMessageA(window, WM_SYSKEYDOWN, VK_SHIFT, 1 | ALT_CONTEXT);
    PostMessageA(window, WM_SYSKEYDOWN, VK_MENU, 1 | ALT_CONTEXT);
    PostMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 | ALT_CONTEXT);
}

TEST(ProcessEnd, AltF4AndShiftAltF4CloseTheWindow)
{
    for (bool with_shift : {false, true}) {
        running_child run;
        HWND window = start_waiting_child(run);
        ASSERT_NE(window, nullptr);
        press_alt_f4(window, with_shift);
        expect_exit_code(run, 0);
    }
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temp_report_path(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    DeleteFileA(path.c_str());
    return path;
}

// The report child returns 42 from app_main; the process must still end with 0.
std::string run_report_child(const std::string& args, child_std handles, const char* name)
{
    std::string report = temp_report_path(name);
    running_child run;
    EXPECT_TRUE(start_child(run.child, sibling_program("report_app.exe"),
                            "\"" + report + "\" " + args, handles));
    expect_exit_code(run, 0);
    return read_file(report);
}

TEST(ProcessEnd, ReturningAppMainEndsWithZeroAndArgumentsArrive)
{
    std::string program = sibling_program("report_app.exe");
    std::string report = run_report_child("a  \"b c\"\td", child_std::inherited, "veldra_args.txt");
    std::string path = temp_report_path("veldra_args.txt");
    EXPECT_EQ(report.substr(0, report.find("fd0")),
              "argc=5\n[" + program + "]\n[" + path + "]\n[a]\n[b c]\n[d]\n");
}

TEST(StdDescriptors, NothingHeldWhenAlreadyOpen)
{
    std::string report = run_report_child("", child_std::nul_device, "veldra_std.txt");
    EXPECT_NE(report.find("fd0=other\nfd1=other\nfd2=other\nfresh=3\n"), std::string::npos)
        << report;
}

} // namespace
