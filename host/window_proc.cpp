// The window procedure of the main window, and the window, caret and cursor
// calls of the other layers.
//
// Reading guide: host_window_proc answers the few messages of answer_message
// itself, takes note of those of note_message and gives them and all others
// to DefWindowProc. The window keeps the fixed outer size that
// set_window_sizes recorded; its geometry goes to the application thread under
// mouse_lock; painting runs with object_lock held.
//
// Fixed size under a window manager: on a user's own X display the manager,
// not the system, sizes the frame (maximize, a drag of the frame), whatever
// the tracking sizes say. The window refuses every new size it is asked to
// take, and the move that comes with it: a manager that maximizes in steps
// first stretches the frame to the screen's top and bottom, and a drag of
// the top or left edge moves the origin. Once such a request (or a maximize
// that is ignored) is done, the window asks for its own place and size
// again, which hands them, and the normal state, back to the manager.
#include "host/host_state.h"
#include "host/posting.h"

#include "support/step_stamps.h"
// Up a layer by design: the window's pens and paints belong to the form layer.
#include "win/win_host.h"

namespace {

// Set while a GIVE_BACK_SIZE is pending, so that at most one is (GUI thread
// only).
bool give_back_pending = false;

void give_back_size_later(HWND window)
{
    if (give_back_pending)
        return;
    give_back_pending = true;
    post_window_message_until_sent(window, GIVE_BACK_SIZE);
}

// Refuses a new size and the move that comes with it; returns true when one
// was asked for.
bool keep_fixed_size(WINDOWPOS* pos)
{
    if ((pos->flags & SWP_NOSIZE) || IsIconic(pos->hwnd))
        return false;
    lock_scope guard(mouse_lock);
    int width = host_state.fixed_width, height = host_state.fixed_height;
    if (width == 0 || (pos->cx == width && pos->cy == height))
        return false;
    pos->cx = width;
    pos->cy = height;
    pos->flags |= SWP_NOMOVE;
    return true;
}

void record_geometry(UINT message)
{
    // Nothing is recorded while minimised. During creation the window is not
    // stored yet: the check is skipped and the (zero) geometry is recorded.
    if (host_state.window != nullptr && IsIconic(host_state.window))
        return;
    RECT outer = {};
    GetWindowRect(host_state.window, &outer);
    {
        lock_scope guard(mouse_lock);
        window_geometry.left = outer.left;
        window_geometry.top = outer.top;
        window_geometry.width = outer.right - outer.left;
        window_geometry.height = outer.bottom - outer.top;
        window_geometry.size_changed = message == WM_SIZE;
    }
    if (message == WM_SIZE)
        post_mouse_wake();
}

void paint(HWND window)
{
    {
        lock_scope guard(object_lock);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint_window(dc, ps);
        EndPaint(window, &ps);
    }
    // Under Wine the painted pixels go to the X server only when a thread of
    // the program finds its queue empty, and after a paint this thread often
    // has messages left (a socket's news, the move that a cursor change
    // makes), which the picture then waited for. A look at the queue's status
    // sends them at once; on Windows it only reads the status.
    GetQueueStatus(QS_PAINT);
    STEP_STAMP(paint_done);
}

// While a button is down over the window, the window holds the mouse
// capture, so that the release reaches it wherever the pointer is (positions
// outside the client area are then negative or past its size). The system's
// button state for the message's moment decides: a press message that
// another program posted holds no button down, and with the capture the
// window would get the real, released state with the next move.
void follow_buttons_with_capture(HWND window, UINT message, WPARAM buttons)
{
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        int button = message == WM_LBUTTONDOWN ? VK_LBUTTON : VK_RBUTTON;
        if (GetKeyState(button) < 0)
            SetCapture(window);
    } else if (!(buttons & (MK_LBUTTON | MK_RBUTTON)) && GetCapture() == window) {
        ReleaseCapture();
    }
}

// The capture went to another window (or the system took it away): the
// releases will not come here, so the buttons count as released now.
void release_buttons_on_capture_loss(HWND window, HWND new_capture)
{
    if (new_capture == window)
        return;
    bool was_down = false;
    {
        lock_scope guard(mouse_lock);
        was_down = mouse_state.left != 0 || mouse_state.right != 0 || mouse_state.middle != 0;
        mouse_state.left = mouse_state.right = mouse_state.middle = 0;
    }
    if (was_down)
        post_mouse_wake();
}

void on_create()
{
    lock_scope guard(object_lock);
    create_pens();
}

void on_destroy()
{
    {
        lock_scope guard(object_lock);
        hide_caret();
        delete_pens();
    }
    // The close box, Alt+F4 and the system menu end with 0.
    PostQuitMessage(host_state.destroyed_by_return.load() ? host_state.exit_code.load() : 0);
}

void on_set_focus(HWND window)
{
    {
        lock_scope guard(object_lock);
        ShowCaret(host_state.window);
        host_state.focused = 1;
    }
    post_window_message_until_sent(window, RESET_KEY_STATE);
    // The next mouse message posts a fresh wake.
    mouse_wakes_taken.store(mouse_wakes_posted.load());
}

void on_kill_focus()
{
    lock_scope guard(object_lock);
    HideCaret(host_state.window);
    host_state.focused = 0;
}

void answer_min_max_info(MINMAXINFO* info)
{
    lock_scope guard(mouse_lock);
    info->ptMinTrackSize.x = info->ptMaxTrackSize.x = host_state.fixed_width;
    info->ptMinTrackSize.y = info->ptMaxTrackSize.y = host_state.fixed_height;
}

// Until the window comes to the front; in front, the system does not flash
// it (under a window manager: _NET_WM_STATE_DEMANDS_ATTENTION).
void flash_until_in_front(HWND window)
{
    FLASHWINFO flash = {sizeof flash, window, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
}

void give_back_size(HWND window)
{
    give_back_pending = false;
    // Setting the window's own position again makes the system tell the
    // manager the place, the size and the state it has.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Returns true when the system command sizes or maximizes the window, which
// is then refused.
bool refuse_sizing_command(HWND window, WPARAM wparam)
{
    WPARAM command = wparam & 0xFFF0;
    if (command != SC_SIZE && command != SC_MAXIMIZE)
        return false;
    // A manager that maximized the frame itself announces it so.
    if (command == SC_MAXIMIZE)
        give_back_size_later(window);
    return true;
}

// The messages that the window answers itself, without the default
// handling: returns true with *answer set for them.
bool answer_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer)
{
    *answer = 0;
    switch (message) {
    case WM_CREATE:
        on_create();
        return true;
    case WM_DESTROY:
        on_destroy();
        return true;
    case WM_MOVE:
    case WM_SIZE:
        record_geometry(message);
        return true;
    case WM_SETFOCUS:
        on_set_focus(window);
        return true;
    case WM_KILLFOCUS:
        on_kill_focus();
        return true;
    case WM_PAINT:
        paint(window);
        return true;
    case WM_ERASEBKGND:
        *answer = 1;
        return true;
    case WM_GETMINMAXINFO:
        answer_min_max_info(reinterpret_cast<MINMAXINFO*>(lparam));
        return true;
    case GIVE_BACK_SIZE:
        give_back_size(window);
        return true;
    case ASK_ATTENTION:
        flash_until_in_front(window);
        return true;
    case WM_SYSCOMMAND:
        return refuse_sizing_command(window, wparam);
    default:
        return false;
    }
}

// The messages that the window only takes note of before the default
// handling has them.
void note_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        follow_buttons_with_capture(window, message, wparam);
        break;
    case WM_CAPTURECHANGED:
        release_buttons_on_capture_loss(window, reinterpret_cast<HWND>(lparam));
        break;
    case WM_WINDOWPOSCHANGING:
        if (keep_fixed_size(reinterpret_cast<WINDOWPOS*>(lparam)))
            give_back_size_later(window);
        break;
    default:
        break;
    }
}

} // namespace

LRESULT CALLBACK host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT answer = 0;
    if (answer_message(window, message, wparam, lparam, &answer))
        return answer;
    note_message(window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

void set_window_sizes(int width, int height)
{
    lock_scope guard(mouse_lock);
    host_state.fixed_width = width;
    host_state.fixed_height = height;
}

void show_main_window()
{
    if (host_state.shown)
        return;
    host_state.shown = 1;
    ShowWindow(host_state.window, host_state.show_command);
    STEP_STAMP(window_shown);
    SetForegroundWindow(host_state.window);
}

void set_busy_cursor(int busy)
{
    HCURSOR cursor = busy ? host_state.wait_cursor : host_state.arrow_cursor;
    if (cursor == host_state.applied_cursor)
        return;
    host_state.applied_cursor = cursor;
    SetClassLongPtrA(host_state.window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    // Setting the pointer where it is makes the system show the new shape now.
    POINT where;
    if (GetCursorPos(&where))
        SetCursorPos(where.x, where.y);
}

void ask_for_attention()
{
    // The window's own thread flashes it: under Wine a FlashWindowEx of
    // another thread reaches no window manager.
    post_window_message_until_sent(host_state.window, ASK_ATTENTION);
    MessageBeep(MB_OK);
}

void show_caret_at(int x, int y, int height)
{
    int width = 2 * GetSystemMetrics(SM_CXBORDER);
    // A caret of this size that is shown and that the focus did not hide only
    // moves: moving it shows it there at once, as a new caret would be, and
    // saves the creation's and the showing's round trips (about 0.3 ms of
    // every paint under Wine).
    if (host_state.caret_visible && host_state.focused && host_state.caret_width == width &&
        host_state.caret_height == height) {
        SetCaretPos(x, y);
        return;
    }
    CreateCaret(host_state.window, nullptr, width, height);
    SetCaretPos(x, y);
    ShowCaret(host_state.window);
    host_state.caret_visible = 1;
    host_state.caret_width = width;
    host_state.caret_height = height;
}

void hide_caret()
{
    if (host_state.caret_visible) {
        HideCaret(host_state.window);
        host_state.caret_visible = 0;
    }
}
