// get_event through the real GUI loop: every class of key against the focus
// object, lone and text-only screens, clicks on each kind of object, the
// wheel, size changes, and what happens to input while the application is
// busy between two calls.
#include "host/zerud32_form.h"
#include "tests/harness/loop_input.h"
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>

namespace {

constexpr int NONE = 0;

// Ring order: 100, 101, 1000, 1 (a text), 1001.
void create_dispatch_form()
{
    create_main_screen(300, 110);
    create_edit(10, 10, 100, 20, 20, 100);
    create_edit(10, 40, 100, 20, 20, 101);
    create_button(150, 10, 80, 24, "&go", 1000);
    create_text(150, 50, 100, 16, 1);
    create_button(150, 75, 80, 24, "Stop", 1001);
    show_form();
}

struct dispatch_case {
    int32_t focus;
    key_input input;
    // NONE: the key produces nothing.
    int32_t kind, id, value;
};

TEST(GetEvent, KeysGiveTheirEventsWhateverHasTheFocus)
{
    create_dispatch_form();
    const dispatch_case cases[] = {
        {100, key(VK_TAB), EVENT_FOCUS, 101, KEY_TAB},
        {100, key(VK_RETURN), EVENT_FOCUS, 101, KEY_ENTER},
        {100, key(VK_TAB, MOD_CTRL_KEY), EVENT_FOCUS, 101, KEY_CTRL_TAB},
        {100, key(VK_DOWN), EVENT_FOCUS, 101, KEY_DOWN},
        // Back from the first object wraps to the last; the text is passed over.
        {100, key(VK_UP), EVENT_FOCUS, 1001, KEY_UP},
        {100, key(VK_TAB, MOD_SHIFT_KEY), EVENT_FOCUS, 1001, KEY_SHIFT_TAB},
        {1000, key(VK_RIGHT), EVENT_FOCUS, 1001, KEY_RIGHT},
        {1000, key(VK_LEFT), EVENT_FOCUS, 101, KEY_LEFT},
        {1001, key(VK_TAB), EVENT_FOCUS, 100, KEY_TAB},
        // The edit field keeps Left, Right and the word moves to itself.
        {101, key(VK_LEFT), NONE, 0, 0},
        {101, key(VK_RIGHT), NONE, 0, 0},
        {1000, key(VK_LEFT, MOD_CTRL_KEY), NONE, 0, 0},
        {100, key(VK_ESCAPE), EVENT_KEY, 0, 100},
        {100, key(VK_F1), EVENT_KEY, 0, 101},
        {1000, key(VK_F10), EVENT_KEY, 0, 110},
        {101, key(VK_F11), EVENT_KEY, 0, 111},
        {1001, key(VK_F12), EVENT_KEY, 0, 112},
        {100, key(VK_RETURN, MOD_CTRL_KEY), EVENT_KEY, 0, 256},
        {1000, key(VK_RETURN, MOD_CTRL_KEY), EVENT_KEY, 0, 256},
        {1000, key(VK_RETURN), EVENT_BUTTON_PRESSED, 1000, 0},
        {1000, typed(' '), NONE, 0, 0},
        {1000, typed('a'), NONE, 0, 0},
        // Hotkeys move the focus without pressing; the label marks a lower
        // case letter.
        {100, key('G', MOD_ALT_KEY), EVENT_FOCUS, 1000, KEY_ALT_G},
        {1001, key('G', MOD_ALT_KEY), EVENT_FOCUS, 1000, KEY_ALT_G},
        {100, key('Q', MOD_ALT_KEY), NONE, 0, 0},
        {100, key(VK_F1, MOD_SHIFT_KEY), NONE, 0, 0},
        {100, key(VK_F2, MOD_CTRL_KEY), NONE, 0, 0},
        {1000, key(VK_F3, MOD_ALT_KEY), NONE, 0, 0},
        {1000, key(VK_F11, MOD_SHIFT_KEY), NONE, 0, 0},
        {1000, key(VK_PRIOR), NONE, 0, 0},
        {100, key(VK_NEXT), NONE, 0, 0},
        {1000, key(VK_HOME), NONE, 0, 0},
        {1000, key(VK_INSERT), NONE, 0, 0},
        {1000, key(VK_DELETE), NONE, 0, 0},
        {1000, key(VK_BACK), NONE, 0, 0},
    };
    for (const dispatch_case& c : cases) {
        SCOPED_TRACE(describe(c.kind, c.id, c.value) + " from focus " + std::to_string(c.focus) +
                     " key " + std::to_string(c.input.virtual_key) + " char " +
                     std::to_string(c.input.ch));
        focus_on(c.focus);
        press(c.input);
        post_marker();
        if (c.kind != NONE) {
            EXPECT_EQ(describe(next_event()), describe(c.kind, c.id, c.value));
            if (c.kind == EVENT_FOCUS) {
                EXPECT_EQ(top_screen->focus->id, c.id);
            }
        }
        expect_marker_next();
    }
}

TEST(GetEvent, EscapeInAFieldLeavesItUnchanged)
{
    create_dispatch_form();
    set_field(100, "abc", 1);
    focus_on(100);
    press(key(VK_ESCAPE));
    EXPECT_EQ(describe(next_event()), describe(EVENT_KEY, 0, 100));
    EXPECT_EQ(field_content(100), "abc");
    EXPECT_EQ(find_object(100)->edit.cursor, 1);
}

TEST(GetEvent, FocusMovesRepaintBothLooks)
{
    create_dispatch_form();
    focus_on(101);
    press(key(VK_TAB));
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 1000, KEY_TAB));
    // The old field's caret strip and the button with its new focus mark.
    ASSERT_EQ(repaint_count, 2);
    EXPECT_EQ(repaint_rects[0].left, caret_strip(101).left);
    EXPECT_EQ(repaint_rects[0].right, caret_strip(101).right);
    EXPECT_EQ(repaint_rects[1].left, object_client_rect(1000).left);
    EXPECT_EQ(repaint_rects[1].right, object_client_rect(1000).right);

    // A hotkey changes the look the same way.
    focus_on(100);
    press(key('G', MOD_ALT_KEY));
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 1000, KEY_ALT_G));
    ASSERT_EQ(repaint_count, 2);
    EXPECT_EQ(repaint_rects[0].top, caret_strip(100).top);
    EXPECT_EQ(repaint_rects[0].right, caret_strip(100).right);
    EXPECT_EQ(repaint_rects[1].right, object_client_rect(1000).right);
}

TEST(GetEvent, FocusPutBeforeTheFirstEventAndAfterIt)
{
    // As the tool does with a host from its command line: the focus is put
    // on the button before the window shows, so that Enter presses it.
    create_main_screen(300, 110);
    create_edit(10, 10, 100, 20, 20, 100);
    create_edit(10, 40, 100, 20, 20, 101);
    create_button(150, 10, 80, 24, "&go", 1000);
    focus_put(1000);
    show_form();
    press(key(VK_RETURN));
    EXPECT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 1000, 0));

    // Later, from the button to a field: both looks are repainted and typed
    // text goes to the new focus.
    flush_repaints();
    focus_put(101);
    ASSERT_EQ(repaint_count, 2);
    EXPECT_EQ(repaint_rects[0].left, object_client_rect(1000).left);
    EXPECT_EQ(repaint_rects[1].left, caret_strip(101).left);
    type_text("x");
    EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 101, 0));
    EXPECT_EQ(field_content(101), "x");
    EXPECT_EQ(field_content(100), "");
}

TEST(GetEvent, TabOnTheOnlyFocusableObjectConfirmsItWithoutRepaint)
{
    create_main_screen(300, 110);
    create_text(10, 10, 100, 16, 1);
    create_edit(10, 40, 100, 20, 20, 100);
    create_text(10, 70, 100, 16, 2);
    show_form();
    for (UINT vk : {VK_TAB, VK_RETURN, VK_DOWN}) {
        press(key(static_cast<int>(vk)));
        win_event event = next_event();
        EXPECT_EQ(event.kind, EVENT_FOCUS);
        EXPECT_EQ(event.object_id, 100);
        EXPECT_EQ(repaint_count, 0) << vk;
    }
    EXPECT_EQ(top_screen->focus->id, 100);
}

TEST(GetEvent, ScreenOfTextsOnlyIgnoresFocusKeysAndClicks)
{
    create_main_screen(300, 110);
    create_text(10, 10, 100, 16, 1);
    create_text(10, 40, 100, 16, 2);
    show_form();
    press_all({key(VK_TAB), key(VK_RETURN), key(VK_UP), key(VK_DOWN), key(VK_LEFT),
               key(VK_RIGHT), key('A', MOD_ALT_KEY)});
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, 20, 15);
    press(key(VK_ESCAPE));
    EXPECT_EQ(describe(next_event()), describe(EVENT_KEY, 0, 100));
    post_mouse(WM_LBUTTONUP, 0, 20, 15);
    press(key(VK_F5));
    EXPECT_EQ(describe(next_event()), describe(EVENT_KEY, 0, 105));
    EXPECT_EQ(top_screen->focus, nullptr);
}

TEST(GetEvent, FirstCallShowsTheWindow)
{
    create_main_screen(300, 110, 120, 90);
    create_edit(10, 10, 100, 20, 20, 100);
    SetCursorPos(630, 470);
    post_marker();
    wait_for_queued_key();
    EXPECT_FALSE(IsWindowVisible(host_window()));
    expect_marker_next();
    EXPECT_TRUE(IsWindowVisible(host_window()));
}

TEST(GetEvent, RestoringTheWindowReportsItsGeometry)
{
    create_dispatch_form();
    ShowWindow(host_window(), SW_MINIMIZE);
    ShowWindow(host_window(), SW_RESTORE);
    RECT outer = window_rect();
    win_event expected = {EVENT_RESIZED, 0, 0, outer.left, outer.top, outer.right - outer.left,
                          outer.bottom - outer.top};
    EXPECT_EQ(describe(next_event()), describe(expected));

    // A move after the size change clears it.
    ShowWindow(host_window(), SW_MINIMIZE);
    ShowWindow(host_window(), SW_RESTORE);
    SetWindowPos(host_window(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    post_marker();
    expect_marker_next();
}

TEST(GetEvent, WheelNotchesArriveSummedAndLeaveTheFieldAlone)
{
    create_dispatch_form();
    set_field(100, "abc", 1);
    focus_on(100);
    post_wheel(240);
    post_wheel(120);
    post_marker();
    wait_for_queued_key();
    win_event expected = {EVENT_WHEEL, 0, 0, 0, 3, 0, 0};
    EXPECT_EQ(describe(next_event()), describe(expected));
    expect_marker_next();
    post_wheel(-120);
    expected.y = -1;
    EXPECT_EQ(describe(next_event()), describe(expected));
    EXPECT_EQ(field_content(100), "abc");
    EXPECT_EQ(find_object(100)->edit.cursor, 1);
}

// Presses the mouse on (x, y) and releases it elsewhere from another thread
// once the button looks pressed; get_event must return only after that.
void click_button_and_release_later(UINT down, WPARAM buttons, int x, int y, int32_t id)
{
    std::atomic<bool> released{false};
    std::atomic<bool> seen_pressed{false};
    std::thread releaser([&] {
        seen_pressed = eventually([id] { return button_pressed(id); });
        Sleep(100);
        released = true;
        post_mouse(down == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, 0, 5, 100);
    });
    post_mouse(down, buttons, x, y);
    win_event event = next_event();
    bool released_before_return = released;
    releaser.join();
    EXPECT_TRUE(seen_pressed);
    EXPECT_TRUE(released_before_return);
    EXPECT_EQ(describe(event), describe(EVENT_BUTTON_PRESSED, id, 0));
    EXPECT_EQ(top_screen->focus->id, id);
    // Drawn pressed while the application handles the event, released by
    // the next fetch.
    EXPECT_TRUE(button_pressed(id));
    post_marker();
    expect_marker_next();
    EXPECT_FALSE(button_pressed(id));
}

TEST(GetEvent, ClickOnAButtonPressesItOnRelease)
{
    create_dispatch_form();
    focus_on(100);
    RECT go = object_client_rect(1000);
    click_button_and_release_later(WM_LBUTTONDOWN, MK_LBUTTON, go.left + 5, go.top + 5, 1000);
    RECT stop = object_client_rect(1001);
    click_button_and_release_later(WM_RBUTTONDOWN, MK_RBUTTON, stop.right - 1, stop.bottom - 1,
                                   1001);
}

TEST(GetEvent, ClickOnAFieldMovesFocusAndCursorAndOnATextNothing)
{
    create_dispatch_form();
    set_field(101, "abcdef", 0);
    focus_on(100);
    RECT text = object_client_rect(1);
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, text.left + 2, text.top + 2);
    post_marker();
    wait_for_queued_key();
    expect_marker_next();
    post_mouse(WM_LBUTTONUP, 0, text.left + 2, text.top + 2);
    post_marker();
    expect_marker_next();
    EXPECT_EQ(top_screen->focus->id, 100);

    RECT field = object_client_rect(101);
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, field.right - 2, field.top + 3);
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 101, 0));
    EXPECT_EQ(top_screen->focus->id, 101);
    // Right of the text: the end of the content.
    EXPECT_EQ(find_object(101)->edit.cursor, 6);
    post_mouse(WM_LBUTTONUP, 0, field.right - 2, field.top + 3);
    post_marker();
    expect_marker_next();
}

// The dispatch form with "abcdef" in the field 101 and the focus on the
// field 100: where the clicks of the tests below go.
struct click_targets {
    RECT field, go, stop;
};

click_targets form_with_click_targets()
{
    create_dispatch_form();
    set_field(101, "abcdef", 0);
    focus_on(100);
    return {object_client_rect(101), object_client_rect(1000), object_client_rect(1001)};
}

// Just right of the boundary before column k of "abcdef", in the left half
// of the character there: a click puts the cursor at k (6: right of the text).
int column_x(const click_targets& at, int k)
{
    return at.field.left + 4 + text_width(*find_object(101), std::string("abcdef", k)) + 1;
}

HCURSOR class_cursor()
{
    return reinterpret_cast<HCURSOR>(GetClassLongPtrA(host_window(), GCLP_HCURSOR));
}

// Clicks whose press and release reach the window back to back, as a
// touchpad tap gives them: by the time the application looks, the button is
// up again. Each is posted once the application waits in get_event (the
// fetch has put up the normal cursor); every one must give its press.
TEST(GetEvent, InstantClicksWhileWaitingAreAllSeen)
{
    constexpr int ROUNDS = 300;
    const click_targets at = form_with_click_targets();
    const win_object& field = *find_object(101);
    std::atomic<int> round{-1};
    std::atomic<int> returned{-1};
    std::thread clicker([&] {
        for (int r = 0; r < ROUNDS; ++r) {
            while (round.load() != r)
                Sleep(0);
            while (class_cursor() != LoadCursorA(nullptr, IDC_ARROW))
                Sleep(0);
            bool right = r % 4 == 3;
            UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            UINT up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
            WPARAM held = right ? MK_RBUTTON : MK_LBUTTON;
            int x = 0, y = 0;
            if (r % 2 == 0) {
                x = column_x(at, r / 2 % 7);
                y = at.field.top + 3;
            } else {
                const RECT& button = r % 4 == 1 ? at.go : at.stop;
                x = button.left + 5 + r % 7;
                y = button.top + 5;
            }
            post_mouse(down, held, x, y);
            post_mouse(up, 0, x, y);
            // A lost click would leave get_event waiting: the marker ends it.
            DWORD start = GetTickCount();
            while (returned.load() != r && GetTickCount() - start < 5000)
                Sleep(1);
            if (returned.load() != r)
                post_marker();
        }
    });
    set_busy_cursor(1);
    int lost = 0;
    for (int r = 0; r < ROUNDS; ++r) {
        round.store(r);
        win_event event = next_event();
        returned.store(r);
        std::string expected;
        if (r % 2 == 0) {
            expected = describe(EVENT_FOCUS, 101, 0);
            if (event.kind == EVENT_FOCUS) {
                EXPECT_EQ(field.edit.cursor, r / 2 % 7) << "round " << r;
            }
        } else {
            expected = describe(EVENT_BUTTON_PRESSED, r % 4 == 1 ? 1000 : 1001, 0);
        }
        if (describe(event) != expected && lost++ < 5)
            ADD_FAILURE() << "round " << r << ": " << describe(event) << ", expected " << expected;
    }
    clicker.join();
    EXPECT_EQ(lost, 0) << "of " << ROUNDS << " instant clicks";
    // The release of the last click comes with the next fetch, which also
    // draws the button released.
    post_marker();
    expect_marker_next();
    EXPECT_FALSE(button_pressed(1001));
}

TEST(GetEvent, EnterOnAButtonWaitsForItsPaintAndStaysPressedUntilTheMouseIsUp)
{
    create_dispatch_form();
    focus_on(1000);
    press(key(VK_RETURN));
    EXPECT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 1000, 0));
    EXPECT_EQ(paint_done.load(), 1);
    EXPECT_TRUE(button_pressed(1000));

    // A mouse button held over empty space keeps the button drawn pressed.
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, 5, 100);
    ASSERT_TRUE(eventually(mouse_left_down));
    post_marker();
    std::atomic<bool> pressed_while_held{false};
    std::thread releaser([&] {
        Sleep(200);
        pressed_while_held = button_pressed(1000);
        post_mouse(WM_LBUTTONUP, 0, 5, 100);
    });
    expect_marker_next();
    releaser.join();
    EXPECT_TRUE(pressed_while_held);
    EXPECT_FALSE(button_pressed(1000));
}

// Everything here comes while the application is busy (no get_event runs):
// a key, an instant click into a field, more keys, an instant click on a
// button and a held right click on another. The first press goes before the
// key queued before it, which then lands in the clicked field with the keys
// typed after the click; the later presses keep their place behind those
// keys, in order.
TEST(GetEvent, ClicksWhileBusyAreActedOnInOrderAndTheKeysLandWhereTheyWereAimed)
{
    const click_targets at = form_with_click_targets();
    type_text("q");
    int x = column_x(at, 2);
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, at.field.top + 3);
    post_mouse(WM_LBUTTONUP, 0, x, at.field.top + 3);
    type_text("xy");
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, at.go.left + 5, at.go.top + 5);
    post_mouse(WM_LBUTTONUP, 0, at.go.left + 5, at.go.top + 5);
    post_mouse(WM_RBUTTONDOWN, MK_RBUTTON, at.stop.left + 5, at.stop.top + 5);
    post_mouse(WM_MOUSEMOVE, MK_RBUTTON, at.stop.left + 9, at.stop.top + 6);
    post_mouse(WM_RBUTTONUP, 0, at.stop.left + 9, at.stop.top + 6);
    // The pointer leaves; the presses count where they went down.
    post_mouse(WM_MOUSEMOVE, 0, 1, 1);
    post_marker();
    // Everything up to the move has reached the GUI loop before the first
    // look.
    ASSERT_TRUE(eventually([] {
        mouse_sample sample = {};
        get_mouse_sample(&sample);
        return sample.queued_presses == 3 && sample.x == 1;
    }));
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 101, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 101, 0));
    EXPECT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 1000, 0));
    EXPECT_EQ(describe(next_event()), describe(EVENT_BUTTON_PRESSED, 1001, 0));
    expect_marker_next();
    EXPECT_EQ(field_content(101), "abqxycdef");
    EXPECT_EQ(field_content(100), "");
    EXPECT_EQ(top_screen->focus->id, 1001);
    EXPECT_FALSE(button_pressed(1000));
    EXPECT_FALSE(button_pressed(1001));
}

TEST(GetEvent, NormalCursorWhileWaitingAndWaitCursorAfterwards)
{
    create_dispatch_form();
    focus_on(100);
    HCURSOR while_waiting = nullptr;
    std::thread typist([&] {
        Sleep(200);
        while_waiting = class_cursor();
        post_marker();
    });
    expect_marker_next();
    typist.join();
    EXPECT_EQ(while_waiting, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(class_cursor(), LoadCursorA(nullptr, IDC_WAIT));
}

} // namespace
