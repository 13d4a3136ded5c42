// The pressed look of a button waits for the GUI thread's paint, but a paint
// that cannot come (minimised or hidden window, GUI thread held up) must not
// hold the application, and the wait must not burn the processor.
#include "host/zerud32_form.h"
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

void create_button_form()
{
    create_main_screen(300, 110);
    create_button(10, 10, 80, 24, "OK", 1000);
    show_form();
}

TEST(PressFeedback, EndsForAWindowThatCannotPaint)
{
    create_button_form();
    for (int show : {SW_MINIMIZE, SW_HIDE}) {
        SCOPED_TRACE(show);
        ShowWindow(host_window(), show);
        press(key(VK_RETURN));
        EXPECT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 1000, 0));
        // No paint has come.
        EXPECT_EQ(paint_done.load(), 0);
        EXPECT_TRUE(button_pressed(1000));
        ShowWindow(host_window(), SW_RESTORE);
        take_size_changed();
        post_marker();
        expect_marker_next();
        EXPECT_FALSE(button_pressed(1000));
    }
}

// User and kernel time of the calling thread, in milliseconds.
double thread_cpu_ms()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

TEST(PressFeedback, EndsWhileTheGuiThreadIsHeldUpWithoutSpinning)
{
    create_button_form();
    press(key(VK_RETURN));
    stall_gui();
    double cpu_before = thread_cpu_ms();
    DWORD start = GetTickCount();
    win_event event = next_event();
    DWORD elapsed = GetTickCount() - start;
    double cpu = thread_cpu_ms() - cpu_before;
    // The paint has not happened: the GUI thread is still held.
    EXPECT_EQ(paint_done.load(), 0);
    resume_gui();
    EXPECT_EQ(describe(event), describe(EVENT_BUTTON_PRESSED, 1000, 0));
    EXPECT_TRUE(button_pressed(1000));
    // The wait slept most of the time.
    EXPECT_LT(cpu, elapsed / 2.0) << elapsed << " ms";
}

} // namespace
