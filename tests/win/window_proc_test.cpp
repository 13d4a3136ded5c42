// The real main window under its window procedure: the fixed size against
// every way of resizing it, geometry on minimise, restore and move, the caret
// and the modifier flags across focus changes, the mouse capture while a
// button is down, and the hand-over of repaint requests to the GUI thread.
// These cases need the desktop to themselves.
#include "host/zerud32_caret.h"
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/harness/loop_input.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <ios>
#include <thread>
#include <vector>

namespace {

bool same_size(const RECT& a, const RECT& b)
{
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// The window with its application size, shown and in the foreground.
void show_application_window()
{
    create_main_screen(300, 110, 100, 100);
    show_main_window();
    ASSERT_TRUE(eventually([] { return GetForegroundWindow() == host_window(); }));
    // The pointer is kept away from the window, so that no mouse message
    // posts a wake of its own.
    SetCursorPos(630, 470);
    sync_with_gui_thread();
}

// A plain top-level window on a thread of its own, for comparison and as a
// place to move the focus to.
struct other_window {
    HWND window = nullptr;
    std::thread thread;
    std::atomic<DWORD> thread_id{0};

    void open(int x, int y)
    {
        thread = std::thread([this, x, y] {
            WNDCLASSA window_class = {};
            window_class.lpfnWndProc = DefWindowProcA;
            window_class.hInstance = GetModuleHandleA(nullptr);
            window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            window_class.lpszClassName = "other";
            RegisterClassA(&window_class);
            window = CreateWindowExA(0, "other", "other", WS_OVERLAPPEDWINDOW, x, y, 200, 120,
                                     nullptr, nullptr, window_class.hInstance, nullptr);
            thread_id.store(GetCurrentThreadId());
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        });
        ASSERT_TRUE(eventually([this] { return thread_id.load() != 0; }));
    }
    ~other_window()
    {
        if (thread.joinable()) {
            PostThreadMessageA(thread_id.load(), WM_QUIT, 0, 0);
            thread.join();
        }
    }
};

// Real mouse input at desktop coordinates (the virtual desktop is the screen).
void mouse_at(int x, int y, DWORD buttons)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = (x * 65536 + width - 1) / width;
    input.mi.dy = (y * 65536 + height - 1) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof input);
    Sleep(50);
}

void drag(POINT from, POINT to)
{
    mouse_at(from.x, from.y, 0);
    mouse_at(from.x, from.y, MOUSEEVENTF_LEFTDOWN);
    mouse_at((from.x + to.x) / 2, (from.y + to.y) / 2, 0);
    mouse_at(to.x, to.y, 0);
    mouse_at(to.x, to.y, MOUSEEVENTF_LEFTUP);
}

void click(POINT at, int times)
{
    for (int i = 0; i < times; ++i) {
        mouse_at(at.x, at.y, MOUSEEVENTF_LEFTDOWN);
        mouse_at(at.x, at.y, MOUSEEVENTF_LEFTUP);
    }
}

// What the user does with the mouse to resize a window.
enum class resize_attempt { border_drag, caption_double_click, maximize_box };

const char* attempt_name(resize_attempt attempt)
{
    switch (attempt) {
    case resize_attempt::border_drag: return "border drag";
    case resize_attempt::caption_double_click: return "caption double click";
    case resize_attempt::maximize_box: return "maximize box";
    }
    return "";
}

void try_to_resize(HWND window, resize_attempt attempt)
{
    RECT r = {};
    GetWindowRect(window, &r);
    int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
    int caption_middle = r.top + frame_y + GetSystemMetrics(SM_CYCAPTION) / 2;
    switch (attempt) {
    case resize_attempt::border_drag:
        drag({r.right - 2, r.bottom - 2}, {r.right + 40, r.bottom + 30});
        break;
    case resize_attempt::caption_double_click:
        click({(r.left + r.right) / 2, caption_middle}, 2);
        break;
    case resize_attempt::maximize_box: {
        // The middle one of the three caption buttons.
        int button = GetSystemMetrics(SM_CXSIZE);
        click({r.right - frame_x - button - button / 2, caption_middle}, 1);
        break;
    }
    }
}

bool in_move_size_loop(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return (info.flags & GUI_INMOVESIZE) != 0;
}

TEST(MainWindow, MouseCannotResizeIt)
{
    show_application_window();
    other_window plain;
    plain.open(380, 300);
    ShowWindow(plain.window, SW_SHOWNOACTIVATE);

    for (resize_attempt attempt : {resize_attempt::border_drag,
                                   resize_attempt::caption_double_click,
                                   resize_attempt::maximize_box}) {
        const char* what = attempt_name(attempt);
        // The same input resizes a plain window, so it does reach windows.
        RECT before = {};
        GetWindowRect(plain.window, &before);
        try_to_resize(plain.window, attempt);
        EXPECT_TRUE(eventually([&] {
            RECT after = {};
            GetWindowRect(plain.window, &after);
            return !same_size(before, after);
        })) << what << " on a plain window";
        ShowWindow(plain.window, SW_RESTORE);
        MoveWindow(plain.window, 380, 300, 200, 120, TRUE);

        before = window_rect();
        try_to_resize(host_window(), attempt);
        sync_with_gui_thread();
        Sleep(100);
        EXPECT_TRUE(same_size(before, window_rect())) << what;
        EXPECT_FALSE(IsZoomed(host_window())) << what;
        EXPECT_FALSE(in_move_size_loop(host_window())) << what;
    }
}

TEST(MainWindow, SystemCommandsAndMovesKeepTheSize)
{
    show_application_window();
    RECT fixed = window_rect();
    // Size and Maximize of the system menu, the caption's double click, and
    // the four low bits that the system may add to the command.
    const WPARAM commands[] = {SC_SIZE, SC_SIZE | WMSZ_BOTTOMRIGHT, SC_MAXIMIZE,
                               SC_MAXIMIZE | HTCAPTION};
    for (WPARAM command : commands) {
        post_to_window(WM_SYSCOMMAND, command, 0);
        sync_with_gui_thread();
        EXPECT_FALSE(in_move_size_loop(host_window())) << std::hex << command;
        EXPECT_FALSE(IsZoomed(host_window())) << std::hex << command;
        EXPECT_TRUE(same_size(fixed, window_rect())) << std::hex << command;
        if (in_move_size_loop(host_window()))
            post_key_down(VK_ESCAPE);
    }
    // A request for another size is refused whole, with the move that comes
    // with it (a manager that maximizes in steps first stretches the frame
    // to the screen's top and bottom).
    const RECT before = window_rect();
    const RECT requests[] = {{before.left, 0, before.right, 768}, {50, 60, 450, 360}};
    for (const RECT& request : requests) {
        MoveWindow(host_window(), request.left, request.top, request.right - request.left,
                   request.bottom - request.top, TRUE);
        sync_with_gui_thread();
        RECT after = window_rect();
        EXPECT_TRUE(EqualRect(&before, &after))
            << "asked for " << request.left << "," << request.top << ", now at " << after.left
            << "," << after.top << " " << after.right - after.left << " x "
            << after.bottom - after.top;
    }
    // At the fixed size a move is a move.
    MoveWindow(host_window(), 50, 60, before.right - before.left, before.bottom - before.top, TRUE);
    RECT moved = window_rect();
    EXPECT_EQ(moved.left, 50);
    EXPECT_EQ(moved.top, 60);
    EXPECT_TRUE(same_size(fixed, moved));
    // Other system commands still work.
    post_to_window(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(eventually([] { return IsIconic(host_window()) != 0; }));
}

// Takes every pending mouse wake, so that the next one is posted afresh.
void take_mouse_wakes()
{
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    ASSERT_EQ(count_pending(WAKE_MOUSE), 0);
}

TEST(MainWindow, MinimiseRestoreAndMoveReportGeometry)
{
    show_application_window();
    RECT shown = window_rect();
    take_size_changed();
    take_mouse_wakes();

    ShowWindow(host_window(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(host_window()));
    sync_with_gui_thread();
    int left = 0, top = 0, width = 0, height = 0;
    get_window_geometry(&left, &top, &width, &height);
    EXPECT_EQ(left, shown.left);
    EXPECT_EQ(top, shown.top);
    EXPECT_EQ(take_size_changed(), 0);
    EXPECT_EQ(count_pending(WAKE_MOUSE), 0);

    // The restore records the geometry, flags the size and wakes the
    // application thread.
    ShowWindow(host_window(), SW_RESTORE);
    sync_with_gui_thread();
    get_window_geometry(&left, &top, &width, &height);
    EXPECT_EQ(left, shown.left);
    EXPECT_EQ(top, shown.top);
    EXPECT_EQ(width, shown.right - shown.left);
    EXPECT_EQ(height, shown.bottom - shown.top);
    EXPECT_EQ(count_pending(WAKE_MOUSE), 1);
    take_mouse_wakes();

    // A move clears the flag that the restore set, and wakes nobody.
    SetWindowPos(host_window(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    sync_with_gui_thread();
    get_window_geometry(&left, &top, &width, &height);
    EXPECT_EQ(left, 30);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(width, shown.right - shown.left);
    EXPECT_EQ(take_size_changed(), 0);
    EXPECT_EQ(count_pending(WAKE_MOUSE), 0);

    // Without the move, the restore's flag stays for the application.
    ShowWindow(host_window(), SW_MINIMIZE);
    ShowWindow(host_window(), SW_RESTORE);
    sync_with_gui_thread();
    EXPECT_EQ(take_size_changed(), 1);
}

// Runs show_caret_at on the GUI thread, as the painter does.
constexpr UINT SHOW_CARET_MESSAGE = WM_APP + 1;

LRESULT CALLBACK run_on_gui_thread(int code, WPARAM wparam, LPARAM lparam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == SHOW_CARET_MESSAGE) {
        lock_scope guard(object_lock);
        show_caret_at(LOWORD(call->wParam), HIWORD(call->wParam), static_cast<int>(call->lParam));
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The caret inverts the pixels it covers; with a long blink time it stays on
// from ShowCaret until HideCaret.
constexpr COLORREF CARET_ON_FACE = RGB(255 - 192, 255 - 192, 255 - 192);

bool window_has_focus()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(host_window(), nullptr), &info);
    return info.hwndFocus == host_window();
}

TEST(MainWindow, FocusChangesHideAndShowTheCaretAndModifiersFollowTheKeyState)
{
    show_application_window();
    UINT blink = GetCaretBlinkTime();
    SetCaretBlinkTime(60000);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, run_on_gui_thread, nullptr,
                                   GetWindowThreadProcessId(host_window(), nullptr));
    ASSERT_NE(hook, nullptr);

    // The empty main screen, once painted, is the face colour there.
    ASSERT_TRUE(client_pixel_becomes(20, 22, FACE));
    SendMessageA(host_window(), SHOW_CARET_MESSAGE, MAKEWPARAM(20, 20), 12);
    EXPECT_TRUE(client_pixel_becomes(20, 22, CARET_ON_FACE));
    // Shift goes down while the window has the focus.
    post_key_down(VK_SHIFT);
    EXPECT_TRUE(codes_before_marker().empty());

    other_window other;
    other.open(380, 300);
    ShowWindow(other.window, SW_SHOW);
    SetForegroundWindow(other.window);
    ASSERT_TRUE(eventually([] { return !window_has_focus(); }));
    EXPECT_TRUE(client_pixel_becomes(20, 22, FACE));
    // Shift goes up and Ctrl down while the other window has the input.
    set_key_state_elsewhere(VK_SHIFT, false);
    set_key_state_elsewhere(VK_CONTROL, true);

    SetForegroundWindow(host_window());
    ASSERT_TRUE(eventually([] { return window_has_focus(); }));
    EXPECT_TRUE(client_pixel_becomes(20, 22, CARET_ON_FACE));
    // The Shift released while away no longer counts, the Ctrl held does.
    post_key_down(VK_TAB);
    set_key_state_elsewhere(VK_CONTROL, false);
    post_key_down(VK_TAB);
    EXPECT_EQ(codes_before_marker(), (std::vector<int>{KEY_CTRL_TAB, KEY_TAB}));

    UnhookWindowsHookEx(hook);
    SetCaretBlinkTime(blink);
}

TEST(MainWindow, FocusGainLetsTheNextMouseMessageWake)
{
    show_application_window();
    take_mouse_wakes();
    // A wake that the application has not taken yet holds back the next one.
    post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    codes_before_marker();
    ASSERT_EQ(count_pending(WAKE_MOUSE), 1);
    MSG drop;
    while (PeekMessageA(&drop, nullptr, WAKE_MOUSE, WAKE_MOUSE, PM_REMOVE)) {
    }
    post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
    codes_before_marker();
    ASSERT_EQ(count_pending(WAKE_MOUSE), 0);

    other_window other;
    other.open(380, 300);
    ShowWindow(other.window, SW_SHOW);
    SetForegroundWindow(other.window);
    ASSERT_TRUE(eventually([] { return !window_has_focus(); }));
    SetForegroundWindow(host_window());
    ASSERT_TRUE(eventually([] { return window_has_focus(); }));
    sync_with_gui_thread();
    post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(7, 7));
    codes_before_marker();
    EXPECT_EQ(count_pending(WAKE_MOUSE), 1);
}

bool left_button_down()
{
    int left = 0, middle = 0, right = 0;
    get_mouse_buttons(&left, &middle, &right);
    return left != 0;
}

// The press seen and handled: the loop counts the button as down already for
// a move that carries it, which can come before the press message that takes
// the capture.
bool left_button_down_with_capture()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(host_window(), nullptr), &info);
    return left_button_down() && info.hwndCapture == host_window();
}

// The left button as the GUI thread saw it when it had handled WM_CANCELMODE;
// -1 before. Read there, because the system follows the capture's end with a
// move, which reports the button still held down.
std::atomic<int> left_after_cancel_mode{-1};

LRESULT CALLBACK note_buttons_after_cancel_mode(int code, WPARAM wparam, LPARAM lparam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == WM_CANCELMODE)
        left_after_cancel_mode.store(left_button_down() ? 1 : 0);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST(MainWindow, ButtonReleasedOutsideTheWindowAndCaptureLossCountAsReleases)
{
    show_application_window();
    POINT inside = {10, 10};
    ClientToScreen(host_window(), &inside);
    const POINT outside = {620, 460};
    RECT outer = window_rect();
    ASSERT_FALSE(PtInRect(&outer, outside));

    // A press inside, a move and the release outside: the window sees both.
    mouse_at(inside.x, inside.y, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(eventually(left_button_down_with_capture));
    // Here SendInput does not take the pointer out of the window while a
    // button is down; SetCursorPos moves it as a hand does. The desktop may
    // still replay the pointer's last position, so the move is repeated
    // until it holds. Above and left of the window the positions are negative.
    for (POINT to : {POINT{2, 2}, outside}) {
        int x = 0, y = 0;
        EXPECT_TRUE(eventually([&] {
            SetCursorPos(to.x, to.y);
            get_mouse_position(&x, &y);
            return x == to.x - inside.x + 10 && y == to.y - inside.y + 10;
        })) << "a move outside the window while the button is down: " << x << ", " << y;
    }
    mouse_at(outside.x, outside.y, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(eventually([] { return !left_button_down(); }));

    // The capture taken away while the button is down (as the system does for
    // a window that appears over it) releases the buttons and wakes.
    mouse_at(inside.x, inside.y, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(eventually(left_button_down_with_capture));
    take_mouse_wakes();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, note_buttons_after_cancel_mode, nullptr,
                                   GetWindowThreadProcessId(host_window(), nullptr));
    ASSERT_NE(hook, nullptr);
    SendMessageA(host_window(), WM_CANCELMODE, 0, 0);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(left_after_cancel_mode.load(), 0);
    EXPECT_EQ(count_pending(WAKE_MOUSE), 1);
    mouse_at(inside.x, inside.y, MOUSEEVENTF_LEFTUP);
}

TEST(RepaintFlush, EmptyTableReportsThePaintDoneAtOnce)
{
    create_main_screen(300, 110);
    show_main_window();
    ASSERT_TRUE(eventually([] {
        RECT update = {};
        return !GetUpdateRect(host_window(), &update, FALSE);
    }));
    repaint_count = 0;
    paint_done.store(0);
    flush_repaints();
    EXPECT_EQ(paint_done.load(), 1);
    RECT update = {};
    EXPECT_FALSE(GetUpdateRect(host_window(), &update, FALSE));
}

TEST(RepaintFlush, RectanglesBecomeTheUpdateRegionAndThePaintSetsPaintDone)
{
    create_main_screen(300, 110);
    show_main_window();
    sync_with_gui_thread();
    ASSERT_TRUE(wait_for_paint_done(SETTLE_TIMEOUT_MS));
    ASSERT_TRUE(eventually([] {
        RECT update = {};
        return !GetUpdateRect(host_window(), &update, FALSE);
    }));

    const repaint_rect requests[] = {{10, 10, 70, 26}, {200, 20, 250, 40}, {20, 70, 80, 90}};
    repaint_count = 0;
    for (const repaint_rect& r : requests)
        request_repaint(r);
    ASSERT_EQ(repaint_count, 3);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (const repaint_rect& r : requests) {
        HRGN one = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(expected, expected, one, RGN_OR);
        DeleteObject(one);
    }
    {
        // The painter cannot run while this thread holds the lock.
        lock_scope guard(object_lock);
        flush_repaints();
        EXPECT_EQ(repaint_count, 0);
        EXPECT_EQ(paint_done.load(), 0);
        GetUpdateRgn(host_window(), update, FALSE);
        EXPECT_TRUE(EqualRgn(update, expected));
        Sleep(100);
        EXPECT_EQ(paint_done.load(), 0);
    }
    EXPECT_TRUE(wait_for_paint_done(SETTLE_TIMEOUT_MS));
    GetUpdateRgn(host_window(), update, FALSE);
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    EXPECT_TRUE(EqualRgn(update, empty));
    DeleteObject(empty);
    DeleteObject(update);
    DeleteObject(expected);
}

} // namespace
