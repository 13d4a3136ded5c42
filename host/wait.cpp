// wait_for_input: the one place where the application thread (or any thread
// that owns connections) blocks. It waits for chosen wake messages, with an
// optional timer, dispatching everything else, and puts back every wake it
// was not asked for, so that no wake is lost.
#include "host/host_state.h"
#include "host/posting.h"

// Up a layer by design: a socket wake is kept only for a thread that still
// owns a connection.
#include "net/net_host.h"
#include "support/step_stamps.h"

namespace {

// Which wait flag a consumed wake message stands for; 0 for other messages.
int wake_flag(UINT message)
{
    switch (message) {
    case WAKE_KEY: return WAIT_KEY;
    case WAKE_MOUSE: return WAIT_MOUSE;
    case WAKE_SOCKET: return WAIT_SOCKET;
    default: return 0;
    }
}

void post_to_self(UINT message)
{
    post_thread_message_until_sent(GetCurrentThreadId(), message);
}

void hand_back_wakes(int flags, int received)
{
    if (received & WAIT_KEY) {
        if (flags & WAIT_KEY) {
            // Every wake posted so far counts as taken, however many arrived.
            // Counting them one by one instead would let a wake that post_key
            // sends while this thread adjusts the count go uncounted, after
            // which post_key never wakes this thread again.
            key_wakes_taken.store(key_wakes_posted.load());
            // Codes still queued keep a wake pending; post_key stores a code
            // before it compares the counters, so a code it queued after the
            // store above either got its own wake or is seen here.
            if (key_available())
                post_to_self(WAKE_KEY);
        } else {
            post_to_self(WAKE_KEY);
        }
    }
    if (received & WAIT_MOUSE) {
        // A mouse message that finds the pair unequal here posts no wake, but
        // the caller reads the mouse state only after this store and so sees
        // what that message changed.
        if (flags & WAIT_MOUSE)
            mouse_wakes_taken.store(mouse_wakes_posted.load());
        else
            post_to_self(WAKE_MOUSE);
    }
    // A socket wake of a thread that awaits no socket news any more (its
    // events came after the connection's verdict) can wake no one: put back,
    // it would come round again in every later wait.
    if ((received & WAIT_SOCKET) && !(flags & WAIT_SOCKET) &&
        thread_awaits_socket_news(GetCurrentThreadId()))
        post_to_self(WAKE_SOCKET);
}

} // namespace

int wait_for_input(int flags, int timeout_ms)
{
    if (host_state.window == nullptr) {
        Sleep(0);
        return 0;
    }
    UINT_PTR timer = 0;
    if (flags & WAIT_TIMER) {
        timer = SetTimer(nullptr, 0, static_cast<UINT>(timeout_ms), nullptr);
        if (timer == 0) {
            Sleep(0);
            return 0;
        }
    }
    int received = 0;
    for (;;) {
        MSG msg;
        if ((received & flags) && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            break;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (timer != 0)
                KillTimer(nullptr, timer);
            Sleep(0);
            return 0;
        }
        int flag = wake_flag(msg.message);
        if (flag != 0 && msg.hwnd == nullptr) {
            STEP_STAMP_IF(flag == WAIT_KEY, key_wake_taken);
            STEP_STAMP_IF(flag == WAIT_MOUSE, mouse_wake_taken);
            STEP_STAMP_IF(flag == WAIT_SOCKET, socket_wake_taken);
            received |= flag;
            continue;
        }
        if (timer != 0 && msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer)
            received |= WAIT_TIMER;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (timer != 0)
        KillTimer(nullptr, timer);
    hand_back_wakes(flags, received);
    return received & flags;
}
