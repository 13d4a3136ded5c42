/*
 * Posts messages to the host window and reads back the key codes that come out of its message
 * loop. The key functions first make sure that a hook sits on the GUI thread; it runs as messages
 * are taken and changes that thread's key state in message order. codes_before_marker posts its
 * own key last and collects codes until that key comes through. count_pending works on the calling
 * thread's queue instead.
 */
#include "tests/harness/loop_input.h"

#include "host/posting.h"
#include "host/zerud32_form.h"

#include <gtest/gtest.h>

void post_to_window(UINT message, WPARAM wparam, LPARAM lparam)
{
    post_window_message_until_sent(host_window(), message, wparam, lparam);
}

namespace {

// A harness-only message: the hook below turns it into a key-state change and
// the loop gets WM_NULL in its place.
constexpr UINT SET_KEY_STATE_MESSAGE = WM_APP + 0x3F0;

bool is_modifier(WPARAM virtual_key)
{
    return virtual_key == VK_SHIFT || virtual_key == VK_CONTROL || virtual_key == VK_MENU;
}

void set_own_key_state(WPARAM virtual_key, bool down)
{
    // The key-state table belongs to the calling thread, hence the call from the hook. It is read
    // whole first so that other keys keep their state; 0x80 is the pressed bit.
    BYTE state[256];
    GetKeyboardState(state);
    state[virtual_key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// Runs on the GUI thread as each message is taken from its queue, before the
// loop sees it: where a real key message would set the key state.
LRESULT CALLBACK follow_key_state(int code, WPARAM removal, LPARAM lparam)
{
    auto* msg = reinterpret_cast<MSG*>(lparam);
    // A peek without removal can show the same message again, so acting on removal alone applies a
    // change once.
    if (code == HC_ACTION && removal == PM_REMOVE) {
        UINT m = msg->message;
        if (m == SET_KEY_STATE_MESSAGE) {
            set_own_key_state(msg->wParam, msg->lParam != 0);
            msg->message = WM_NULL;
        } else if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) &&
                   is_modifier(msg->wParam)) {
            set_own_key_state(msg->wParam, m == WM_KEYDOWN || m == WM_SYSKEYDOWN);
        }
    }
    return CallNextHookEx(nullptr, code, removal, lparam);
}

void follow_key_state_once()
{
    // Must be in place before the key is posted, or the loop could take that key without it.
    static HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, follow_key_state, nullptr,
                                          GetWindowThreadProcessId(host_window(), nullptr));
    if (hook == nullptr)
        ADD_FAILURE() << "the key-state hook could not be set";
}

LPARAM key_lparam(bool alt_context, bool up)
{
    // Starts with a repeat count of 1. Bit 29 is the Alt context, bit 30 the previous state and
    // bit 31 the release, so an Alt key-up gives 0xE0000001.
    LPARAM lparam = 1;
    if (alt_context)
        lparam |= LPARAM(1) << 29;
    if (up)
        lparam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return lparam;
}

} // namespace

void post_key_down(int virtual_key, bool alt_context)
{
    follow_key_state_once();
    post_to_window(alt_context ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtual_key),
                   key_lparam(alt_context, false));
}

void post_key_up(int virtual_key, bool alt_context)
{
    follow_key_state_once();
    post_to_window(alt_context ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtual_key),
                   key_lparam(alt_context, true));
}

void set_key_state_elsewhere(int virtual_key, bool down)
{
    follow_key_state_once();
    post_to_window(SET_KEY_STATE_MESSAGE, static_cast<WPARAM>(virtual_key), down ? 1 : 0);
}

std::vector<int> codes_before_marker()
{
    constexpr DWORD MARKER_TIMEOUT_MS = 5000;
    post_key_down(VK_ESCAPE);
    std::vector<int> codes;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < MARKER_TIMEOUT_MS) {
        if (!key_available()) {
            wait_for_input(WAIT_KEY | WAIT_TIMER, 100);
            continue;
        }
        int code = get_key();
        // An Escape posted by the test itself would end the list here too early.
        if (code == KEY_ESCAPE)
            return codes;
        codes.push_back(code);
    }
    ADD_FAILURE() << "the GUI loop did not deliver the marker key";
    return codes;
}

int count_pending(UINT wake_message)
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, wake_message, wake_message, PM_REMOVE))
        ++count;
    // Reposting waits until the count is done; inside the loop above it would keep the queue from
    // running empty.
    for (int i = 0; i < count; ++i)
        PostThreadMessageA(GetCurrentThreadId(), wake_message, 0, 0);
    return count;
}
