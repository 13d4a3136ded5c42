// Mouse messages through the real GUI loop: the presses it keeps for the
// application thread, and the normal cursor that a mouse move puts back as
// the window's class cursor after the hourglass.
#include "host/host_state.h"
#include "host/zerud32_form.h"
#include "tests/harness/loop_input.h"

#include <gtest/gtest.h>

namespace {

mouse_sample sample_now()
{
    mouse_sample sample = {};
    get_mouse_sample(&sample);
    return sample;
}

// A button going down while the other is up is a press, kept with its button
// and place until it is taken; the middle button and the second button of a
// press are none.
TEST(MouseLoop, PressesAreKeptInOrderUntilTakenAndThoseBeyondTheBoundDropped)
{
    ASSERT_EQ(sample_now().queued_presses, 0);
    post_to_window(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    post_to_window(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    post_to_window(WM_LBUTTONUP, 0, MAKELPARAM(11, 21));
    post_to_window(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(12, 22));
    post_to_window(WM_MBUTTONUP, 0, MAKELPARAM(12, 22));
    post_to_window(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(-5 & 0xFFFF, 30));
    post_to_window(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(40, 50));
    post_to_window(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(60, 70));
    codes_before_marker();
    mouse_sample sample = sample_now();
    EXPECT_EQ(sample.queued_presses, 2);
    EXPECT_EQ(sample.oldest_press.right, 0);
    EXPECT_EQ(sample.oldest_press.x, 10);
    EXPECT_EQ(sample.oldest_press.y, 20);
    EXPECT_EQ(sample.left, 1);
    EXPECT_EQ(sample.right, 1);
    EXPECT_EQ(sample.x, 60);
    take_mouse_press();
    sample = sample_now();
    EXPECT_EQ(sample.queued_presses, 1);
    EXPECT_EQ(sample.oldest_press.right, 1);
    EXPECT_EQ(sample.oldest_press.x, -5);
    EXPECT_EQ(sample.oldest_press.y, 30);
    take_mouse_press();
    post_to_window(WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(60, 70));
    post_to_window(WM_RBUTTONUP, 0, MAKELPARAM(60, 70));

    // The bound: later presses are dropped, the kept ones stay in order.
    for (int i = 0; i < MOUSE_PRESS_QUEUE_SIZE + 3; ++i) {
        post_to_window(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(i, 0));
        post_to_window(WM_LBUTTONUP, 0, MAKELPARAM(i, 0));
    }
    codes_before_marker();
    EXPECT_EQ(sample_now().queued_presses, MOUSE_PRESS_QUEUE_SIZE);
    for (int i = 0; i < MOUSE_PRESS_QUEUE_SIZE; ++i) {
        EXPECT_EQ(sample_now().oldest_press.x, i);
        take_mouse_press();
    }
    EXPECT_EQ(sample_now().queued_presses, 0);
}

// The GUI loop appends presses with mouse_lock held; the checked build stops
// a caller that does not hold it.
TEST(MouseLoopDeathTest, KeepingAPressWithoutTheMouseLockStopsTheProcess)
{
    EXPECT_DEATH(keep_mouse_press(false, 1, 1), "keep_mouse_press\\(\\) needs mouse_lock");
}

HCURSOR class_cursor()
{
    return reinterpret_cast<HCURSOR>(GetClassLongPtrA(host_window(), GCLP_HCURSOR));
}

TEST(MouseLoop, MoveRestoresTheNormalClassCursorAfterTheHourglass)
{
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    set_busy_cursor(1);
    ASSERT_EQ(class_cursor(), wait);
    // A button message is no move: the hourglass stays.
    post_to_window(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    post_to_window(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    codes_before_marker();
    EXPECT_EQ(class_cursor(), wait);
    post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    codes_before_marker();
    EXPECT_EQ(class_cursor(), arrow);
    // The next busy period puts the hourglass up again.
    set_busy_cursor(0);
    set_busy_cursor(1);
    EXPECT_EQ(class_cursor(), wait);
}

} // namespace
