#include "tests/harness/loop_input.h"

#include "host/zerud32.h"

#include <gtest/gtest.h>

void post_to_window(UINT message, WPARAM wparam, LPARAM lparam)
{
    while (!PostMessageA(host_window(), message, wparam, lparam))
        Sleep(0);
}

namespace {

LPARAM key_lparam(bool alt_context, bool up)
{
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
    post_to_window(alt_context ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtual_key),
                   key_lparam(alt_context, false));
}

void post_key_up(int virtual_key, bool alt_context)
{
    post_to_window(alt_context ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtual_key),
                   key_lparam(alt_context, true));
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
    for (int i = 0; i < count; ++i)
        PostThreadMessageA(GetCurrentThreadId(), wake_message, 0, 0);
    return count;
}
