// get_event_timed through the real GUI loop: it ends at its time without
// input, sooner on socket news, and every input that waits comes first; no
// key or wake is lost or left behind when the time comes first.
#include "host/zerud32_form.h"
#include "tests/harness/loop_input.h"
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

namespace {

void create_field_form()
{
    create_main_screen(300, 110);
    create_edit(10, 10, 100, 20, 20, 100);
    create_button(150, 10, 80, 24, "Go", 1000);
    show_form();
}

DWORD timed_event(win_event* event, int32_t timeout_ms)
{
    DWORD start = GetTickCount();
    get_event_timed(event, timeout_ms);
    return GetTickCount() - start;
}

TEST(GetEventTimed, EndsAtItsTimeWithoutInput)
{
    create_field_form();
    win_event event;
    for (int32_t timeout : {0, 1, 200}) {
        SCOPED_TRACE(timeout);
        DWORD ms = timed_event(&event, timeout);
        EXPECT_EQ(describe(event), describe(EVENT_DEADLINE, 0, 0));
        EXPECT_GE(ms, static_cast<DWORD>(timeout));
        EXPECT_LT(ms, static_cast<DWORD>(timeout) + 50u);
    }
}

TEST(GetEventTimed, InputThatWaitsComesFirstAndNoneIsLost)
{
    create_field_form();
    type_text("ab");
    post_marker();
    // Once the GUI thread has handled all three, their codes wait queued.
    stall_gui();
    resume_gui();
    win_event event;
    // Each queued key is an event before the time is looked at, even a time
    // that has passed already.
    get_event_timed(&event, 0);
    EXPECT_EQ(describe(event), describe(EVENT_EDIT_CHANGED, 100, 0));
    get_event_timed(&event, 0);
    EXPECT_EQ(describe(event), describe(EVENT_EDIT_CHANGED, 100, 0));
    get_event_timed(&event, 0);
    EXPECT_EQ(describe(event), describe(EVENT_KEY, 0, MARKER_VALUE));
    get_event_timed(&event, 0);
    EXPECT_EQ(event.kind, EVENT_DEADLINE);
    EXPECT_EQ(field_content(100), "ab");
}

TEST(GetEventTimed, SocketNewsEndsTheWaitEarly)
{
    create_field_form();
    const DWORD self = GetCurrentThreadId();
    std::thread news([self] {
        Sleep(100);
        PostThreadMessageA(self, WAKE_SOCKET, 0, 0);
    });
    win_event event;
    DWORD ms = timed_event(&event, 5000);
    news.join();
    EXPECT_EQ(event.kind, EVENT_DEADLINE);
    EXPECT_GE(ms, 90u);
    EXPECT_LT(ms, 1000u);
}

// After the time came first, a key typed later must still wake a plain
// get_event (a wake lost or left counted would keep it waiting for ever),
// and one typed during a timed wait is its event, not the deadline's.
TEST(GetEventTimed, KeysAfterADeadlineStillWake)
{
    create_field_form();
    win_event event;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        get_event_timed(&event, 20);
        ASSERT_EQ(event.kind, EVENT_DEADLINE);
        std::thread typist([] {
            Sleep(100);
            type_text("x");
        });
        DWORD ms = timed_event(&event, 3000);
        typist.join();
        EXPECT_EQ(describe(event), describe(EVENT_EDIT_CHANGED, 100, 0));
        EXPECT_LT(ms, 1000u);
    }
    std::thread typist([] {
        Sleep(100);
        type_text("y");
    });
    get_event(&event);
    typist.join();
    EXPECT_EQ(describe(event), describe(EVENT_EDIT_CHANGED, 100, 0));
    EXPECT_EQ(field_content(100), "xxxy");
}

} // namespace
