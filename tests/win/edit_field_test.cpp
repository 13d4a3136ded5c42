// Editing in a focused edit field through the real GUI loop and get_event:
// the editing keys as a table of (content, cursor, capacity, mode, keys) ->
// (content, cursor, EVENT_EDIT_CHANGED events), horizontal scrolling measured
// in the field's own font, the cursor placement of a click, and which
// repaints a key asks for.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

const key_input BACKSPACE = key(VK_BACK);
const key_input CTRL_BACKSPACE = key(VK_BACK, MOD_CTRL_KEY);
const key_input DEL = key(VK_DELETE);
const key_input INS = key(VK_INSERT);
const key_input CTRL_T = typed(20);
const key_input WORD_LEFT = key(VK_LEFT, MOD_CTRL_KEY);
const key_input WORD_RIGHT = key(VK_RIGHT, MOD_CTRL_KEY);

struct edit_case {
    const char* content;
    int32_t cursor;
    int32_t capacity;
    int32_t insert_mode;
    std::vector<key_input> keys;
    const char* result;
    int32_t result_cursor;
    // EVENT_EDIT_CHANGED events before the marker.
    int changes;
};

// Counts EVENT_EDIT_CHANGED events for id until the marker's event.
int changes_until_marker(int32_t id)
{
    int changes = 0;
    for (;;) {
        win_event event = next_event();
        if (event.kind == EVENT_KEY && event.value == MARKER_VALUE)
            return changes;
        EXPECT_EQ(describe(event), describe(EVENT_EDIT_CHANGED, id, 0));
        ++changes;
    }
}

TEST(EditField, EditingKeysChangeContentAndCursor)
{
    create_main_screen(300, 110);
    // One field per capacity of the table; the id is the capacity.
    create_edit(10, 10, 120, 20, 3, 3);
    create_edit(10, 40, 120, 20, 7, 7);
    create_edit(10, 70, 120, 20, 10, 10);
    create_edit(150, 10, 120, 20, 20, 20);
    show_form();
    const edit_case cases[] = {
        // A full field: nothing in insert mode, replaced in overwrite mode
        // unless the cursor is at the capacity.
        {"abc", 1, 3, 1, {typed('x')}, "abc", 1, 0},
        {"abc", 1, 3, 0, {typed('x')}, "axc", 2, 1},
        {"abc", 3, 3, 0, {typed('x')}, "abc", 3, 0},
        // Virtual blanks are filled when a character lands right of the end.
        {"ab", 5, 10, 1, {typed('x')}, "ab   x", 6, 1},
        {"ab", 5, 10, 0, {typed('x')}, "ab   x", 6, 1},
        // A blank at or right of the end only moves the cursor.
        {"ab", 2, 10, 1, {typed(' ')}, "ab", 3, 0},
        {"ab", 4, 10, 0, {typed(' ')}, "ab", 5, 0},
        // Overwriting the last character with a blank drops the blanks
        // before it too.
        {"abc", 2, 10, 0, {typed(' ')}, "ab", 3, 1},
        {"ab c", 3, 10, 0, {typed(' ')}, "ab", 4, 1},
        {"ac", 1, 10, 1, {typed('b')}, "abc", 2, 1},
        {"ab", 1, 10, 1, {typed(' ')}, "a b", 2, 1},
        {"ab", 1, 10, 0, {typed('X')}, "aX", 2, 1},
        {"abc", 1, 10, 1, {INS, typed('x')}, "axc", 2, 1},
        {"abc", 1, 10, 0, {INS, typed('x')}, "axbc", 2, 1},
        {"192.168.", 0, 20, 1, {typed('1')}, "1192.168.", 1, 1},
        {"", 0, 10, 1, {typed('a'), typed('b'), key(VK_LEFT), typed('c')}, "acb", 2, 3},
        // Backspace on virtual blanks only moves the cursor.
        {"ab", 5, 10, 1, {BACKSPACE}, "ab", 4, 0},
        {"abc", 2, 10, 1, {BACKSPACE}, "ac", 1, 1},
        {"ab c", 4, 10, 1, {BACKSPACE}, "ab", 3, 1},
        {"abc", 0, 10, 1, {BACKSPACE}, "abc", 0, 0},
        {"abc", 1, 10, 1, {CTRL_BACKSPACE}, "abc", 1, 0},
        {"abc", 1, 10, 1, {DEL}, "ac", 1, 1},
        {"ab c", 2, 10, 1, {DEL}, "abc", 2, 1},
        {"abc", 3, 10, 1, {DEL}, "abc", 3, 0},
        {"abc", 5, 10, 1, {DEL}, "abc", 5, 0},
        // Ctrl+T: a word, a run of blanks, or one other character.
        {"abc def", 0, 10, 1, {CTRL_T}, " def", 0, 1},
        {"abc def", 3, 10, 1, {CTRL_T}, "abcdef", 3, 1},
        {"a.b", 1, 10, 1, {CTRL_T}, "ab", 1, 1},
        {"\x82\x82 x", 0, 10, 1, {CTRL_T}, " x", 0, 1},
        {"ab  ", 2, 10, 1, {CTRL_T}, "ab", 2, 1},
        {"abc def", 7, 10, 1, {CTRL_T}, "abc def", 7, 0},
        // Word moves.
        {"abc def", 4, 10, 1, {WORD_LEFT}, "abc def", 0, 0},
        {"abc def", 7, 10, 1, {WORD_LEFT}, "abc def", 4, 0},
        {"abc def", 9, 10, 1, {WORD_LEFT}, "abc def", 7, 0},
        {"  ab", 1, 10, 1, {WORD_LEFT}, "  ab", 1, 0},
        {"", 3, 10, 1, {WORD_LEFT}, "", 3, 0},
        {"abc def", 0, 10, 1, {WORD_RIGHT}, "abc def", 4, 0},
        {"abc def", 4, 10, 1, {WORD_RIGHT}, "abc def", 7, 0},
        {"abc def", 4, 7, 1, {WORD_RIGHT}, "abc def", 4, 0},
        // Cursor keys.
        {"abc", 1, 10, 1, {key(VK_END)}, "abc", 3, 0},
        {"abc", 2, 10, 1, {key(VK_HOME)}, "abc", 0, 0},
        {"abc", 3, 10, 1, {key(VK_RIGHT)}, "abc", 4, 0},
        {"abc", 3, 3, 1, {key(VK_RIGHT)}, "abc", 3, 0},
        {"abc", 0, 10, 1, {key(VK_LEFT)}, "abc", 0, 0},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.content + "\" cursor " + std::to_string(c.cursor) +
                     " capacity " + std::to_string(c.capacity) + " insert " +
                     std::to_string(c.insert_mode) + " -> \"" + c.result + "\"");
        set_field(c.capacity, c.content, c.cursor, c.insert_mode);
        focus_on(c.capacity);
        press_all(c.keys);
        post_marker();
        EXPECT_EQ(changes_until_marker(c.capacity), c.changes);
        EXPECT_EQ(field_content(c.capacity), c.result);
        EXPECT_EQ(find_object(c.capacity)->edit.cursor, c.result_cursor);
    }
}

TEST(EditField, InsertTogglesTheMode)
{
    create_main_screen(300, 110);
    create_edit(10, 10, 120, 20, 10, 10);
    show_form();
    press(INS);
    post_marker();
    expect_marker_next();
    EXPECT_EQ(find_object(10)->edit.insert_mode, 0);
    press(INS);
    post_marker();
    expect_marker_next();
    EXPECT_EQ(find_object(10)->edit.insert_mode, 1);
}

// A 60-pixel field in a fixed-pitch font, focused.
void create_courier_form()
{
    create_main_screen(300, 110);
    set_font("Courier", 12);
    create_edit(10, 10, 60, 20, 40, 50);
    show_form();
}

// How many 'W's fit left of the cursor without scrolling.
int32_t ws_that_fit(const win_object& field)
{
    int32_t w = text_width(field, "W");
    EXPECT_GT(w, 0);
    EXPECT_EQ(text_width(field, std::string(10, 'W')), 10 * w) << "not a fixed-pitch font";
    return (field.x_size - 6 - 1) / w;
}

TEST(EditField, TypingPastTheRightEdgeScrollsAndHomeScrollsBack)
{
    create_courier_form();
    const win_object& field = *find_object(50);
    int32_t fits = ws_that_fit(field);
    ASSERT_GT(fits, 1);
    // Every key measures the field with a device context and a font of its own.
    gdi_live before = settled_gdi_counts();
    for (int32_t i = 1; i <= fits + 3; ++i) {
        press(typed('W'));
        EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 50, 0));
        EXPECT_EQ(field.edit.cursor, i);
        EXPECT_EQ(field.edit.scroll, std::max(0, i - fits)) << i;
    }
    press(key(VK_HOME));
    post_marker();
    expect_marker_next();
    EXPECT_EQ(field.edit.scroll, 0);

    // End scrolls by as many columns as it takes at once.
    set_field(50, std::string(30, 'W').c_str(), 0);
    press(key(VK_END));
    post_marker();
    expect_marker_next();
    EXPECT_EQ(field.edit.cursor, 30);
    EXPECT_EQ(field.edit.scroll, 30 - fits);
    gdi_live after = settled_gdi_counts();
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.window_dcs, before.window_dcs);
}

TEST(EditField, ScrollIsMeasuredInAProportionalFont)
{
    create_main_screen(300, 110);
    create_edit(10, 10, 60, 20, 40, 50);
    show_form();
    const win_object& field = *find_object(50);
    const std::string text = "iiiiiiiiWWWWiiiWWlliW";
    set_field(50, text.c_str(), 0);
    press(key(VK_END));
    post_marker();
    expect_marker_next();
    // The first column from which the rest is narrower than the field
    // less its margin.
    int32_t expected = 0;
    while (text_width(field, text.substr(static_cast<std::size_t>(expected))) >= field.x_size - 6)
        ++expected;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(field.edit.scroll, expected);
}

// Clicks at x pixels from the field's left edge and returns the cursor.
int32_t cursor_after_click(int32_t x, int32_t y)
{
    RECT r = object_client_rect(50);
    post_mouse(WM_LBUTTONDOWN, MK_LBUTTON, r.left + x, r.top + y);
    EXPECT_EQ(describe(next_event()), describe(EVENT_FOCUS, 50, 0));
    post_mouse(WM_LBUTTONUP, 0, r.left + x, r.top + y);
    post_marker();
    expect_marker_next();
    return find_object(50)->edit.cursor;
}

TEST(EditField, ClickPlacesTheCursorByCharacterHalves)
{
    create_courier_form();
    win_object& field = *find_object(50);
    int32_t w = text_width(field, "W");
    ASSERT_EQ(w % 2, 0);
    set_field(50, "ABCDEF", 0);
    // Character 2 spans [4 + 2w, 4 + 3w); its middle still counts as its
    // left half.
    int32_t middle_of_c = 4 + 2 * w + w / 2;
    EXPECT_EQ(cursor_after_click(0, 3), 0);
    EXPECT_EQ(cursor_after_click(middle_of_c, 3), 2);
    EXPECT_EQ(cursor_after_click(middle_of_c + 1, 15), 3);
    EXPECT_EQ(cursor_after_click(field.x_size - 1, 10), 6);

    // Counted from the first visible column.
    {
        lock_scope guard(object_lock);
        field.edit.scroll = 2;
        field.edit.cursor = 2;
    }
    EXPECT_EQ(cursor_after_click(4 + w / 2, 3), 2);
    EXPECT_EQ(cursor_after_click(4 + w / 2 + 1, 3), 3);
    EXPECT_EQ(field.edit.scroll, 2);

    // Scrolled past the end of the content (the cursor went right onto
    // blanks): a click puts the cursor at the end of the content, in view.
    for (int32_t x : {0, 4 + w, field.x_size - 1}) {
        {
            lock_scope guard(object_lock);
            field.edit.scroll = 9;
            field.edit.cursor = 12;
        }
        EXPECT_EQ(cursor_after_click(x, 3), 6) << x;
        EXPECT_EQ(field.edit.scroll, 6) << x;
    }
}

} // namespace
