// The key queue and wait_for_input: ordering, the dropped 32nd code, wakes
// put back for a later wait, the timer and foreign timers.
#include "host/zerud32_form.h"
#include "net/net_host.h"
#include "tests/harness/loop_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Waits (without reading keys) until the key queue holds at least one code
// and the GUI loop has had time to handle everything posted.
void wait_until_queued(int settle_ms)
{
    DWORD start = GetTickCount();
    while (!key_available() && GetTickCount() - start < 5000)
        Sleep(5);
    Sleep(static_cast<DWORD>(settle_ms));
}

TEST(KeyQueue, ThirtyOneCodesInOrderAndLaterOnesDropped)
{
    for (int i = 0; i < 40; ++i)
        post_to_window(WM_CHAR, static_cast<WPARAM>('A' + i), 1);
    wait_until_queued(500);
    std::vector<int> got;
    while (key_available())
        got.push_back(get_key());
    ASSERT_EQ(got.size(), 31u);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], 'A' + i);
    // The queue works again once read, and no stale wake is left behind.
    post_to_window(WM_CHAR, 'z', 1);
    EXPECT_EQ(get_key(), 'z');
    EXPECT_EQ(key_available(), 0);
}

TEST(KeyQueue, KeyArrivingDuringMouseWaitIsNotLost)
{
    // Take the wake of the window's creation first.
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    post_to_window(WM_CHAR, 'k', 1);
    post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    wait_for_input(WAIT_MOUSE, 0);
    // The key's wake was put back: it is still pending, and get_key does not block.
    EXPECT_GE(count_pending(WAKE_KEY), 1);
    DWORD start = GetTickCount();
    EXPECT_EQ(get_key(), 'k');
    EXPECT_LT(GetTickCount() - start, 200u);
}

TEST(WaitForInput, TimerEndsTheWait)
{
    DWORD start = GetTickCount();
    wait_for_input(WAIT_KEY | WAIT_TIMER, 500);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 450u);
    EXPECT_LT(elapsed, 1500u);
}

TEST(WaitForInput, FirstWantedWakeEndsTheWait)
{
    // Taken before the typist starts: a busy machine may run the typist's
    // sleep for a while before this thread goes on.
    DWORD start = GetTickCount();
    std::thread typist([] {
        Sleep(100);
        post_to_window(WM_CHAR, 'x', 1);
    });
    wait_for_input(WAIT_KEY | WAIT_TIMER, 3000);
    DWORD elapsed = GetTickCount() - start;
    typist.join();
    EXPECT_GE(elapsed, 80u);
    EXPECT_LT(elapsed, 1000u);
    EXPECT_EQ(get_key(), 'x');
}

TEST(WaitForInput, UnwantedMouseWakeIsPutBack)
{
    // Take the wake of the window's creation first.
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    std::thread mover([] {
        Sleep(100);
        post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    });
    DWORD start = GetTickCount();
    wait_for_input(WAIT_SOCKET | WAIT_TIMER, 1000);
    DWORD elapsed = GetTickCount() - start;
    mover.join();
    EXPECT_GE(elapsed, 950u);
    EXPECT_EQ(count_pending(WAKE_MOUSE), 1);
}

std::atomic<uint32_t> owners[socket_slot_count];

TEST(WaitForInput, UnwantedKeyAndSocketWakesArePutBackOnce)
{
    // Take the wake of the window's creation first.
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    // The thread has a connection, whose socket wakes must wait for it.
    slot_owner_threads.store(owners);
    owners[16].store(GetCurrentThreadId());
    struct put_back_case {
        UINT unwanted;
        int flags;
        UINT wanted;
    };
    const put_back_case cases[] = {
        {WAKE_KEY, WAIT_MOUSE, WAKE_MOUSE},
        {WAKE_KEY, WAIT_SOCKET, WAKE_SOCKET},
        {WAKE_SOCKET, WAIT_MOUSE, WAKE_MOUSE},
        {WAKE_SOCKET, WAIT_KEY, WAKE_KEY},
    };
    DWORD self = GetCurrentThreadId();
    for (const put_back_case& c : cases) {
        SCOPED_TRACE(c.unwanted);
        // Two of a kind count once, and come back as one.
        PostThreadMessageA(self, c.unwanted, 0, 0);
        PostThreadMessageA(self, c.unwanted, 0, 0);
        PostThreadMessageA(self, c.wanted, 0, 0);
        wait_for_input(c.flags, 0);
        EXPECT_EQ(count_pending(c.wanted), 0);
        EXPECT_EQ(count_pending(c.unwanted), 1);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, c.unwanted, c.unwanted, PM_REMOVE)) {
        }
    }
}

// A socket wake that comes after the thread's last connection has gone (its
// events were on their way when it closed) is dropped rather than put back,
// where every later wait would take it and post it again.
TEST(WaitForInput, SocketWakeIsKeptOnlyWhileTheThreadOwnsAConnection)
{
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    DWORD self = GetCurrentThreadId();
    struct owner_case {
        const char* what;
        bool table;
        uint32_t owner; // of message slot 527, the last connection's
        int kept;
    };
    const owner_case cases[] = {
        {"no connection ever asked for events", false, 0, 0},
        {"the thread's connection is closed", true, 0, 0},
        {"another thread owns the connection", true, self + 1, 0},
        {"the thread owns a connection", true, self, 1},
    };
    for (const owner_case& c : cases) {
        SCOPED_TRACE(c.what);
        owners[527].store(c.owner);
        slot_owner_threads.store(c.table ? owners : nullptr);
        PostThreadMessageA(self, WAKE_SOCKET, 0, 0);
        PostThreadMessageA(self, WAKE_MOUSE, 0, 0);
        wait_for_input(WAIT_MOUSE, 0);
        EXPECT_EQ(count_pending(WAKE_SOCKET), c.kept);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WAKE_SOCKET, WAKE_SOCKET, PM_REMOVE)) {
        }
    }
}

TEST(WaitForInput, SocketWakeIsConsumed)
{
    PostThreadMessageA(GetCurrentThreadId(), WAKE_SOCKET, 0, 0);
    DWORD start = GetTickCount();
    wait_for_input(WAIT_SOCKET | WAIT_TIMER, 2000);
    EXPECT_LT(GetTickCount() - start, 500u);
    EXPECT_EQ(count_pending(WAKE_SOCKET), 0);
}

std::atomic<int> foreign_timer_calls{0};
void CALLBACK count_foreign_timer(HWND, UINT, UINT_PTR, DWORD) { ++foreign_timer_calls; }

TEST(WaitForInput, ForeignTimerIsDispatchedWithoutEndingTheWait)
{
    UINT_PTR foreign = SetTimer(nullptr, 0, 50, count_foreign_timer);
    ASSERT_NE(foreign, 0u);
    DWORD start = GetTickCount();
    wait_for_input(WAIT_KEY | WAIT_TIMER, 400);
    DWORD elapsed = GetTickCount() - start;
    KillTimer(nullptr, foreign);
    EXPECT_GE(elapsed, 350u);
    EXPECT_GE(foreign_timer_calls.load(), 2);
}

} // namespace
