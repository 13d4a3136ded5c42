// show_main_window and set_busy_cursor, the host's window calls of the
// application thread.
#include "host/zerud32_form.h"
#include "tests/win/win_fixtures.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(WindowCalls, SecondShowDoesNothingEvenWhenMinimised)
{
    create_main_screen(300, 110);
    EXPECT_FALSE(IsWindowVisible(host_window()));
    show_main_window();
    EXPECT_TRUE(IsWindowVisible(host_window()));
    ShowWindow(host_window(), SW_MINIMIZE);
    show_main_window();
    sync_with_gui_thread();
    EXPECT_TRUE(IsIconic(host_window()));
}

HCURSOR class_cursor()
{
    return reinterpret_cast<HCURSOR>(GetClassLongPtrA(host_window(), GCLP_HCURSOR));
}

void set_class_cursor(HCURSOR cursor)
{
    SetClassLongPtrA(host_window(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

TEST(WindowCalls, BusyCursorIsAppliedOnlyWhenItChanges)
{
    create_main_screen(300, 110);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR hourglass = LoadCursorA(nullptr, IDC_WAIT);
    EXPECT_EQ(class_cursor(), arrow);
    set_busy_cursor(1);
    EXPECT_EQ(class_cursor(), hourglass);
    // A mouse move puts the arrow back (as the GUI loop does); a second busy
    // call does not set the class cursor again.
    set_class_cursor(arrow);
    set_busy_cursor(1);
    EXPECT_EQ(class_cursor(), arrow);
    // The normal cursor still applies, as the last applied one was the hourglass.
    set_class_cursor(hourglass);
    set_busy_cursor(0);
    EXPECT_EQ(class_cursor(), arrow);
    set_class_cursor(hourglass);
    set_busy_cursor(0);
    EXPECT_EQ(class_cursor(), hourglass);
}

} // namespace
