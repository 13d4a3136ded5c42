// Mouse messages through the real GUI loop: the presses it counts for the
// application thread, and the normal cursor that a mouse move puts back as
// the window's class cursor after the hourglass.
#include "host/zerud32.h"
#include "tests/harness/loop_input.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseLoop, ButtonDownsAreCountedWithWhereTheyWentDown)
{
    mouse_press_count left = {}, right = {};
    get_mouse_presses(&left, &right);
    ASSERT_EQ(left.count, 0u);
    ASSERT_EQ(right.count, 0u);
    post_to_window(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    post_to_window(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    post_to_window(WM_LBUTTONUP, 0, MAKELPARAM(11, 21));
    post_to_window(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(12, 22));
    post_to_window(WM_MBUTTONUP, 0, MAKELPARAM(12, 22));
    post_to_window(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(-5 & 0xFFFF, 30));
    post_to_window(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(40, 50));
    post_to_window(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(60, 70));
    codes_before_marker();
    get_mouse_presses(&left, &right);
    EXPECT_EQ(left.count, 2u);
    EXPECT_EQ(left.x, 40);
    EXPECT_EQ(left.y, 50);
    EXPECT_EQ(right.count, 1u);
    EXPECT_EQ(right.x, -5);
    EXPECT_EQ(right.y, 30);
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
