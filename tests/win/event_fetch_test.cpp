// fetch_raw_event against the mouse state that the real GUI loop records:
// presses, drags and releases as they are reported, the middle button, the
// wheel, size changes, and mouse input overtaking queued keys.
#include "host/key_codes.h"
#include "host/zerud32_wait.h"
#include "tests/harness/loop_input.h"
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/event_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct mouse_message {
    UINT message;
    WPARAM buttons;
    int x, y;
};

// Raw codes up to the marker key, after every message has been handled.
std::vector<int> raw_codes_for(const std::vector<mouse_message>& messages)
{
    for (const mouse_message& m : messages)
        post_mouse(m.message, m.buttons, m.x, m.y);
    post_marker();
    wait_for_queued_key();
    std::vector<int> codes;
    for (;;) {
        int code = fetch_raw_event();
        if (code == KEY_F12)
            return codes;
        codes.push_back(code);
    }
}

using codes = std::vector<int>;

TEST(RawFetch, MouseChangesAreReportedOnceInOrderOfTheirState)
{
    create_main_screen(300, 110);
    show_form();
    // A move alone only updates the position.
    EXPECT_EQ(raw_codes_for({{WM_MOUSEMOVE, 0, 5, 5}}), codes{});
    // A press after a move is one press, not a drag.
    EXPECT_EQ(raw_codes_for({{WM_MOUSEMOVE, 0, 6, 6}, {WM_LBUTTONDOWN, MK_LBUTTON, 7, 8}}),
              codes{RAW_PRESS_LEFT});
    EXPECT_EQ(raw_codes_for({{WM_MOUSEMOVE, MK_LBUTTON, 9, 9}}), codes{RAW_DRAG});
    // Held without moving: nothing.
    EXPECT_EQ(raw_codes_for({{WM_MOUSEMOVE, MK_LBUTTON, 9, 9}}), codes{});
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONUP, 0, 9, 9}}), codes{RAW_RELEASE});
    // The middle button does not count.
    EXPECT_EQ(raw_codes_for({{WM_MBUTTONDOWN, MK_MBUTTON, 9, 9}}), codes{});
    EXPECT_EQ(raw_codes_for({{WM_MOUSEMOVE, MK_MBUTTON, 12, 12}}), codes{});
    EXPECT_EQ(raw_codes_for({{WM_MBUTTONUP, 0, 12, 12}}), codes{});
    EXPECT_EQ(raw_codes_for({{WM_RBUTTONDOWN, MK_RBUTTON, 12, 12}}), codes{RAW_PRESS_RIGHT});
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 12, 12}}), codes{});
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONUP, MK_RBUTTON, 12, 12}, {WM_RBUTTONUP, 0, 12, 12}}),
              codes{RAW_RELEASE});
    // With both buttons down, the press is a left press.
    EXPECT_EQ(raw_codes_for({{WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 12, 12}}),
              codes{RAW_PRESS_LEFT});
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONUP, 0, 12, 12}, {WM_RBUTTONUP, 0, 12, 12}}),
              codes{RAW_RELEASE});
    // A press and release between two fetches are both reported, and so is
    // every press that follows them.
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONDOWN, MK_LBUTTON, 20, 20}, {WM_LBUTTONUP, 0, 20, 20},
                             {WM_RBUTTONDOWN, MK_RBUTTON, 21, 21}, {WM_RBUTTONUP, 0, 21, 21}}),
              (codes{RAW_PRESS_LEFT, RAW_RELEASE, RAW_PRESS_RIGHT, RAW_RELEASE}));
}

TEST(RawFetch, MouseOvertakesQueuedKeysAndWheelNotchesAreSummed)
{
    create_main_screen(300, 110);
    show_form();
    post_key_down(VK_TAB);
    wait_for_queued_key();
    post_wheel(120);
    post_wheel(240);
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    ASSERT_TRUE(eventually(mouse_left_down));
    post_marker();
    EXPECT_EQ(fetch_raw_event(), RAW_PRESS_LEFT);
    EXPECT_EQ(fetch_raw_event(), RAW_WHEEL);
    EXPECT_EQ(fetch_raw_event(), KEY_TAB);
    EXPECT_EQ(fetch_raw_event(), KEY_F12);
    EXPECT_EQ(last_wheel_steps, 3);
    post_wheel(-120);
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONUP, 0, 30, 30}}), (codes{RAW_RELEASE, RAW_WHEEL}));
    EXPECT_EQ(last_wheel_steps, -1);
    // A press forgets the last wheel report.
    EXPECT_EQ(raw_codes_for({{WM_LBUTTONDOWN, MK_LBUTTON, 30, 30}}), codes{RAW_PRESS_LEFT});
    EXPECT_EQ(last_wheel_steps, 0);
}

TEST(RawFetch, SizeChangeIsReportedUnlessAMoveFollowed)
{
    create_main_screen(300, 110);
    show_form();
    ShowWindow(host_window(), SW_MINIMIZE);
    ShowWindow(host_window(), SW_RESTORE);
    EXPECT_EQ(raw_codes_for({}), codes{RAW_RESIZED});
    ShowWindow(host_window(), SW_MINIMIZE);
    ShowWindow(host_window(), SW_RESTORE);
    SetWindowPos(host_window(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(raw_codes_for({}), codes{});
}

} // namespace
