// Events on a nested screen: clicks, the caret and the focus look are placed
// at the nested screen's own object area, and a button pressed on the screen
// below is drawn released by the next fetch. What the event layer asks to
// repaint is read from the update region while the GUI thread is held, so
// these run alone.
#include "host/key_codes.h"
#include "host/zerud32_wait.h"
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace {

RECT rect_on(const win_screen& screen, int32_t id)
{
    const win_object* object = find_ring_object(
        screen, screen.first, [id](const win_object& o) { return o.id == id; });
    repaint_rect r = object_rect_on(screen, *object);
    return {r.left, r.top, r.right, r.bottom};
}

RECT caret_rect()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(host_window(), nullptr), &info);
    return info.rcCaret;
}

TEST(NestedScreen, EventsUseItsOriginAndAButtonBelowIsReleased)
{
    create_main_screen(300, 150);
    create_button(10, 10, 60, 24, "Below", 1000);
    show_form();
    focus_on(1000);
    press(key(VK_RETURN));
    ASSERT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 1000, 0));
    ASSERT_TRUE(button_pressed(1000));
    win_screen& main = *top_screen;
    win_object& below = *find_object(1000);
    auto below_pressed = [&below] { return std::atomic_ref<int32_t>(below.pressed).load() != 0; };

    set_font("Courier", 12);
    create_screen(110, 15, 180, 120, "Nested");
    create_edit(5, 5, 120, 20, 30, 100);
    create_button(5, 40, 60, 24, "Go", 2000);
    win_screen& nested = *top_screen;
    ASSERT_NE(nested.inner_x, main.inner_x);
    set_field(100, "abcdef", 0);
    wait_until_painted();
    // Still drawn pressed: only a fetch releases it.
    EXPECT_TRUE(below_pressed());

    // The fetch releases the button below, at its own screen's place.
    post_marker();
    stall_gui();
    expect_marker_next();
    EXPECT_FALSE(below_pressed());
    EXPECT_TRUE(update_region_is({rect_on(main, 1000), caret_strip(100)}));
    resume_gui();
    wait_until_painted();

    // A click at the nested field's third character boundary.
    const win_object& field = *find_object(100);
    RECT field_rect = rect_on(nested, 100);
    int32_t ab = text_width(field, "ab");
    int32_t x = field_rect.left + 4 + ab + 1, y = field_rect.top + 3;
    focus_on(2000);
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 100, 0));
    EXPECT_EQ(field.edit.cursor, 2);
    post_mouse(WM_LBUTTONUP, 0, x, y);
    post_marker();
    expect_marker_next();
    wait_until_painted();
    // The caret is the GUI thread's; its place may show a moment later.
    RECT caret = caret_rect();
    for (DWORD start = GetTickCount();
         caret.left != field_rect.left + 4 + ab && GetTickCount() - start < 2000; Sleep(10))
        caret = caret_rect();
    EXPECT_EQ(caret.left, field_rect.left + 4 + ab);
    EXPECT_GE(caret.top, field_rect.top);
    EXPECT_LE(caret.bottom, field_rect.bottom);

    // Tab to the nested button: its focus look and the field's caret strip
    // are asked for at the nested origin.
    press(key(VK_TAB));
    stall_gui();
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 2000, KEY_TAB));
    flush_repaints();
    EXPECT_TRUE(update_region_is({rect_on(nested, 2000), caret_strip(100)}));
    resume_gui();
    wait_until_painted();

    // A click on the nested button presses it; it is released once it
    // looks pressed.
    RECT go = rect_on(nested, 2000);
    focus_on(100);
    std::thread releaser([&] {
        eventually([] { return button_pressed(2000); });
        post_mouse(WM_LBUTTONUP, 0, go.left + 3, go.top + 3);
    });
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, go.left + 3, go.top + 3);
    EXPECT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 2000, 0));
    releaser.join();
    EXPECT_TRUE(button_pressed(2000));
}

} // namespace
