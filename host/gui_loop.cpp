// The GUI thread's message loop: key translation into the key queue, mouse
// state, wheel notches, forwarding of socket events to the threads that own
// the socket-message slots, and dispatch of everything else to the window
// procedure.
//
// The loop takes its messages in their Unicode form, so that a typed
// character arrives as the UTF-16 character it is: taken in the ANSI form, a
// character outside the ANSI code page has already become a look-alike or
// '?' (Omega arrives as 'O'). The window procedure is an ANSI one; the
// system converts what is dispatched to it.
#include "host/field_chars.h"
#include "host/host_state.h"
#include "host/key_translation.h"

// Up a layer by design: the loop reads who owns each socket-message slot.
#include "net/net_host.h"
#include "support/step_stamps.h"
#include "support/support.h"

#include <atomic>
#include <cstdint>

namespace {

constexpr int MAX_LOGGED_FORWARD_FAILURES = 100;
constexpr int WHEEL_NOTCH = 120;

// Modifier flags, local to the loop; cleared at start and on RESET_KEY_STATE,
// set and cleared by the modifier keys, and brought to the real state at
// every key-down, so that a release or press that another window took (a
// window manager's Alt+Tab, Shift held while the focus comes here) does not
// change what later keys mean.
key_modifiers modifiers = {false, false, false};

// Set when a key-down with Alt held became a code. The default handling never
// saw that key, so it would take the Alt release for a lone Alt press and put
// the window into menu mode, which swallows the next keys; that release is
// therefore not dispatched.
bool alt_combination_posted = false;

void set_modifier(WPARAM virtual_key, bool down)
{
    if (virtual_key == VK_SHIFT) modifiers.shift = down;
    else if (virtual_key == VK_CONTROL) modifiers.ctrl = down;
    else if (virtual_key == VK_MENU) modifiers.alt = down;
}

// Returns true when the key-down became a key code (and is not dispatched).
bool handle_key_down(WPARAM virtual_key, LPARAM key_data)
{
    STEP_STAMP(key_message_seen);
    modifiers = modifiers_at_key_down(static_cast<uint32_t>(key_data), GetKeyState(VK_SHIFT),
                                      GetKeyState(VK_CONTROL), GetKeyState(VK_MENU));
    if (virtual_key == VK_SHIFT || virtual_key == VK_CONTROL || virtual_key == VK_MENU) {
        set_modifier(virtual_key, true);
        return false;
    }
    int code = translate_key_down(static_cast<int>(virtual_key), modifiers);
    if (code == 0)
        return false;
    post_key(code);
    if (modifiers.alt)
        alt_combination_posted = true;
    return true;
}

// Returns true when the key-up must not be dispatched.
bool handle_key_up(WPARAM virtual_key)
{
    set_modifier(virtual_key, false);
    if (virtual_key != VK_MENU)
        return false;
    bool swallow = alt_combination_posted;
    alt_combination_posted = false;
    return swallow;
}

// A character that the fields cannot hold exactly gives no code: it is
// ignored as a key typed into a full field is.
void handle_char(WPARAM character)
{
    STEP_STAMP(key_message_seen);
    int code = field_char(static_cast<char16_t>(character & 0xFFFF));
    if (code >= 0)
        post_key(code);
}

// A button going down while the other was up starts a press; the second
// button of a press adds none.
bool starts_press(UINT message, WPARAM wparam)
{
    if (message == WM_LBUTTONDOWN)
        return !(wparam & MK_RBUTTON);
    if (message == WM_RBUTTONDOWN)
        return !(wparam & MK_LBUTTON);
    return false;
}

void handle_mouse(UINT message, WPARAM wparam, LPARAM lparam)
{
    STEP_STAMP_IF(message == WM_LBUTTONUP, release_seen);
    {
        lock_scope guard(mouse_lock);
        mouse_state.x = static_cast<int16_t>(LOWORD(lparam));
        mouse_state.y = static_cast<int16_t>(HIWORD(lparam));
        mouse_state.left = (wparam & MK_LBUTTON) ? 1 : 0;
        mouse_state.right = (wparam & MK_RBUTTON) ? 1 : 0;
        mouse_state.middle = (wparam & MK_MBUTTON) ? 1 : 0;
        if (starts_press(message, wparam))
            keep_mouse_press(message == WM_RBUTTONDOWN, mouse_state.x, mouse_state.y);
    }
    post_mouse_wake();
    // Every move restores the normal cursor, also after the hourglass.
    if (message == WM_MOUSEMOVE)
        SetClassLongPtrA(host_state.window, GCLP_HCURSOR,
                         reinterpret_cast<LONG_PTR>(host_state.arrow_cursor));
}

void handle_wheel(WPARAM wparam)
{
    if (LOWORD(wparam) & (MK_SHIFT | MK_CONTROL))
        return;
    {
        lock_scope guard(mouse_lock);
        // Each message is divided on its own; a remainder is dropped.
        int notches = static_cast<int16_t>(HIWORD(wparam)) / WHEEL_NOTCH;
        mouse_state.wheel_notches = static_cast<int16_t>(mouse_state.wheel_notches + notches);
    }
    post_mouse_wake();
}

bool is_socket_message(UINT message)
{
    return message - SOCKET_MESSAGE_BASE < static_cast<UINT>(socket_slot_count);
}

// The thread that owns the message slot keeps being posted to until a post
// succeeds or the connection layer clears the slot's owner: a loop of its own
// rather than post_thread_message_until_sent, since it reads the owner again
// after each refused post.
void forward_socket_event(const std::atomic<uint32_t>* owners, UINT message, LPARAM lparam)
{
    int message_slot = static_cast<int>(message - SOCKET_MESSAGE_BASE);
    unsigned event = LOWORD(lparam);
    DWORD owner = owners[message_slot].load();
    if (owner == 0)
        return;
    int logged = 0;
    while (!PostThreadMessageA(owner, WAKE_SOCKET, 0, 0)) {
        DWORD error = GetLastError();
        owner = owners[message_slot].load();
        if (owner == 0)
            break;
        if (logged < MAX_LOGGED_FORWARD_FAILURES) {
            log_printf("error: zerud32 : socket event 0x%04X on slot %d ThreadId %d"
                       " - PostThreadMessage() returned %d\n",
                       event, message_slot, static_cast<int>(owner), static_cast<int>(error));
            ++logged;
        }
        Sleep(0);
        owner = owners[message_slot].load();
        if (owner == 0)
            break;
    }
    if (logged == MAX_LOGGED_FORWARD_FAILURES)
        log_printf("error: zerud32 : leaving loop\n");
}

// Returns true when the message is handled and must not be dispatched.
bool handle_message(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return handle_key_down(msg.wParam, msg.lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return handle_key_up(msg.wParam);
    case WM_CHAR:
        handle_char(msg.wParam);
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        handle_mouse(msg.message, msg.wParam, msg.lParam);
        return false;
    case WM_MOUSEWHEEL:
        handle_wheel(msg.wParam);
        return false;
    case RESET_KEY_STATE:
        modifiers = {false, false, false};
        alt_combination_posted = false;
        return true;
    default:
        break;
    }
    if (is_socket_message(msg.message)) {
        STEP_STAMP(socket_message_seen);
        const std::atomic<uint32_t>* owners = slot_owner_threads.load();
        if (owners != nullptr)
            forward_socket_event(owners, msg.message, msg.lParam);
    }
    return false;
}

} // namespace

int gui_message_loop()
{
    modifiers = {false, false, false};
    alt_combination_posted = false;
    for (;;) {
        MSG msg;
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            return 0;
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (handle_message(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
