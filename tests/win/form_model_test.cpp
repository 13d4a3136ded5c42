// Screens, objects and contents built through the application interface in
// the test program's own (hidden) window: screen figures, the object ring,
// the focus, ids across screens, fonts, labels and the content calls.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Builds screens and objects through the application's own calls and reads back what they left in
// shared state: the chain of screens from top_screen, each screen's object ring, the current font
// and the repaint table. The first screen of a test takes over the host window and later ones are
// nested in its client area, so the order of the create calls decides which rules apply. New
// objects go to the top screen, with the font in force at that moment. Where an earlier repaint
// request could hide a new one, the test zeroes repaint_count first.
bool has_repaint_request(const repaint_rect& r)
{
    // Only the first repaint_count entries are live, which is why zeroing the counter is enough to
    // empty the table.
    for (int32_t i = 0; i < repaint_count; ++i) {
        const repaint_rect& s = repaint_rects[i];
        // The match is exact: a request dropped as already covered, or merged into a wider
        // rectangle, is not found.
        if (s.left == r.left && s.top == r.top && s.right == r.right && s.bottom == r.bottom)
            return true;
    }
    return false;
}

TEST(Screens, ApplicationFiguresGiveAClientAreaOf300By110)
{
    // The font comes first because a screen takes its title font from the current font when it is
    // created.
    set_font("Courier", 12);
    create_main_screen(300, 110, 100, 100, "VELDRA Version 3");

    RECT client = {};
    GetClientRect(host_window(), &client);
    EXPECT_EQ(client.right - client.left, 300);
    EXPECT_EQ(client.bottom - client.top, 110);
    // The position is that of the outer window, while 300 by 110 is the client area; caption and
    // borders come on top of it.
    RECT outer = window_rect();
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 100);
    char caption[64] = "";
    GetWindowTextA(host_window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "VELDRA Version 3");

    ASSERT_NE(top_screen, nullptr);
    EXPECT_EQ(top_screen->next, nullptr);
    EXPECT_EQ(client_x_size, 300);
    EXPECT_EQ(client_y_size, 110);
    EXPECT_EQ(top_screen->x_size, 300);
    EXPECT_EQ(top_screen->inner_x_size, 300);
    EXPECT_EQ(top_screen->y_size, 110);
    EXPECT_EQ(top_screen->inner_y_size, 110);
    // The window supplies the caption, so the first screen has no title strip and its object area
    // is the whole client area.
    EXPECT_EQ(top_screen->inner_x + top_screen->inner_y + top_screen->title_height, 0);
    EXPECT_STREQ(top_screen->title_font.face, "Courier");
    EXPECT_TRUE(has_repaint_request({0, 0, 300, 110}));
    // The form is built before anything is shown.
    EXPECT_FALSE(IsWindowVisible(host_window()));
}

TEST(Screens, CaptionIsConvertedToTheAnsiCodePage)
{
    // 130 is e acute in the OEM code page.
    char oem_caption[] = {'c', 'a', 'f', static_cast<char>(130), '\0'};
    char expected[8];
    oem_to_ansi_string(oem_caption, expected);
    // Guards the test itself: if the conversion changed nothing, the checks below would pass
    // without any conversion.
    ASSERT_NE(std::string(expected), std::string(oem_caption));
    create_main_screen(300, 110, 100, 100, oem_caption);
    char caption[16] = "";
    GetWindowTextA(host_window(), caption, sizeof caption);
    EXPECT_STREQ(caption, expected);
    // The model keeps the converted text too, not the caller's OEM bytes.
    EXPECT_STREQ(top_screen->caption, expected);
}

TEST(Screens, FirstScreenWithoutASizeCoversTheWorkArea)
{
    RECT work = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // One size of 0 is enough: the position 100, 100 and the y size 300 are then ignored.
    create_screen(100, 100, 0, 300, "T");
    RECT outer = window_rect();
    EXPECT_EQ(outer.left, work.left);
    EXPECT_EQ(outer.top, work.top);
    EXPECT_EQ(outer.right, work.right);
    EXPECT_EQ(outer.bottom, work.bottom);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    get_border_sizes(&left, &top, &right, &bottom);
    EXPECT_EQ(client_x_size, work.right - work.left - left - right);
    EXPECT_EQ(client_y_size, work.bottom - work.top - top - bottom);
}

TEST(Screens, FirstScreenGetsAtLeastTheMinimumWindowSize)
{
    create_screen(10, 10, 50, 20, "T");
    RECT outer = window_rect();
    // The minimum is read from the system because it varies with the desktop's settings.
    EXPECT_EQ(outer.right - outer.left, GetSystemMetrics(SM_CXMIN));
    EXPECT_EQ(outer.bottom - outer.top, GetSystemMetrics(SM_CYMIN));
}

TEST(Screens, NestedScreenFiguresAndBounds)
{
    create_main_screen(300, 110);
    win_screen* main_screen = top_screen;
    // The main screen has requested its whole client area; a nested request lies inside that and
    // would not be recorded.
    repaint_count = 0;
    create_screen(10, 10, 200, 100, "Nested");
    ASSERT_NE(top_screen, main_screen);
    EXPECT_EQ(top_screen->next, main_screen);
    // With a 12-pixel font the title is 12 + 4 = 16 high. A 2-pixel frame puts the object area at
    // 10 + 2 = 12 across and 10 + 2 + 16 = 28 down, and leaves 200 - 4 = 196 by 100 - 4 - 16 = 80.
    EXPECT_EQ(top_screen->title_height, 16);
    EXPECT_EQ(top_screen->inner_x, 12);
    EXPECT_EQ(top_screen->inner_y, 28);
    EXPECT_EQ(top_screen->inner_x_size, 196);
    EXPECT_EQ(top_screen->inner_y_size, 80);
    EXPECT_TRUE(has_repaint_request({10, 10, 210, 110}));

    // Right and bottom edge on the client area's edges are accepted; later
    // nested screens take the font of their time.
    set_font("Courier", 20);
    // Positions count from the client area, not from the screen below: 100 + 200 = 300 fits,
    // though it reaches past the first nested screen. The title is now 20 + 4 = 24 and the area
    // starts at 10 + 2 + 24 = 36.
    create_screen(100, 10, 200, 100, "Edge");
    EXPECT_EQ(top_screen->title_height, 24);
    EXPECT_EQ(top_screen->inner_y, 36);
    EXPECT_STREQ(top_screen->title_font.face, "Courier");
    // Only the first screen touches the window.
    char caption[16] = "";
    GetWindowTextA(host_window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "T");
}

TEST(Objects, RingAfterOneAndAfterThreeAppends)
{
    create_main_screen(300, 110);
    create_text(0, 0, 10, 12, 1);
    win_object* first = top_screen->first;
    ASSERT_NE(first, nullptr);
    // A lone object links to itself both ways, so a walk round the ring never meets a null link.
    EXPECT_EQ(first->next, first);
    EXPECT_EQ(first->prev, first);
    EXPECT_EQ(top_screen->object_count, 1);

    create_text(10, 0, 10, 12, 2);
    create_text(20, 0, 10, 12, 3);
    EXPECT_EQ(top_screen->object_count, 3);
    EXPECT_EQ(top_screen->first, first);
    EXPECT_EQ(ring_ids(), "1 2 3");
    // New objects go in just before the first one, so first->prev is always the newest and ring
    // order is creation order.
    EXPECT_EQ(first->prev->id, 3);
    EXPECT_EQ(first->prev->next, first);
    EXPECT_EQ(first->next->prev, first);
    EXPECT_EQ(first->next->next->prev, first->next);
}

TEST(Objects, FirstEditFieldOrButtonBecomesTheFocus)
{
    create_main_screen(300, 110);
    create_text(0, 0, 50, 12, 1);
    create_text(0, 20, 50, 12, 2);
    EXPECT_EQ(top_screen->focus, nullptr);
    create_button(100, 0, 50, 20, "OK", 3);
    ASSERT_NE(top_screen->focus, nullptr);
    EXPECT_EQ(top_screen->focus->id, 3);
    // A later candidate leaves the focus alone, even an edit field after a button.
    create_edit(100, 40, 50, 20, 10, 4);
    EXPECT_EQ(top_screen->focus->id, 3);

    // A new screen starts without a focus.
    create_screen(0, 60, 200, 50, "N");
    EXPECT_EQ(top_screen->focus, nullptr);
    create_edit(0, 0, 50, 16, 10, 5);
    EXPECT_EQ(top_screen->focus->id, 5);
}

TEST(Objects, IdsOfALowerScreenMayBeUsedAgain)
{
    create_main_screen(300, 110);
    create_edit(0, 0, 50, 16, 10, 7);
    // Taken before the nested screen exists, because afterwards id 7 finds the upper field.
    win_object* lower = find_object(7);
    create_screen(100, 0, 200, 100, "N");
    create_edit(0, 0, 50, 16, 10, 7);
    win_object* upper = find_object(7);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(top_screen->first, upper);
    edit_put("upper", 7);
    EXPECT_EQ(upper->edit.length, 5);
    EXPECT_EQ(lower->edit.length, 0);
}

TEST(Objects, ObjectsCopyTheirFontAndRequestTheirRectangle)
{
    create_main_screen(300, 110);
    create_screen(10, 10, 200, 100, "N");
    set_font("Courier", 14);
    repaint_count = 0;
    // In client coordinates the rectangle ends at 12 + 20 = 32 and 28 + 14 = 42.
    create_text(0, 0, 20, 14, 1);
    // Object-area origin (12, 28) of the nested screen.
    EXPECT_TRUE(has_repaint_request({12, 28, 32, 42}));
    // A later font change must not reach objects that already exist.
    set_font("MS Sans Serif", 12);
    const win_object* text = find_object(1);
    EXPECT_STREQ(text->font.face, "Courier");
    EXPECT_EQ(text->font.height, 14);
    EXPECT_EQ(text->kind, OBJ_TEXT);
    // A text holds a null pointer until its first text_put.
    EXPECT_EQ(text->text, nullptr);
}

TEST(Objects, SetFontCutsTheFaceAndAcceptsHeightOne)
{
    const char* long_face = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ(std::strlen(long_face), 40u);
    set_font(long_face, 1);
    EXPECT_EQ(std::string(current_font.face), std::string(long_face, 32));
    // Everything past the cut is zero, which also terminates the face.
    for (int i = 32; i < FONT_FACE_SIZE; ++i)
        EXPECT_EQ(current_font.face[i], '\0');
    EXPECT_EQ(current_font.height, 1);
    set_font("Courier", 12);
    EXPECT_STREQ(current_font.face, "Courier");
    // Index 8 held 'I' from the long face; zero here shows that the old tail is cleared, not just
    // hidden behind the terminator at index 7.
    EXPECT_EQ(current_font.face[8], '\0');
}

TEST(Objects, ButtonLabelsLoseTheirMarkers)
{
    create_main_screen(300, 110);
    create_button(0, 0, 60, 20, "&&OK", 1);
    create_button(0, 30, 60, 20, "E&xit", 2);
    create_button(0, 60, 60, 20, "TEST", 3);
    const win_object* ok = find_object(1);
    EXPECT_STREQ(ok->text, "&OK");
    EXPECT_EQ(ok->hotkey, 0);
    EXPECT_EQ(ok->kind, OBJ_BUTTON);
    EXPECT_EQ(ok->pressed, 0);
    EXPECT_STREQ(find_object(2)->text, "Exit");
    EXPECT_EQ(find_object(2)->hotkey, 'x');
    EXPECT_EQ(find_object(3)->hotkey, 0);
}

TEST(Objects, SizeLimitsThatAreAccepted)
{
    create_main_screen(300, 110);
    // Under a 12-pixel font: texts need 12, framed objects 16; capacity up to 512.
    create_text(0, 0, 1, 12, 1);
    create_edit(0, 20, 5, 16, 512, 2);
    create_button(0, 40, 5, 16, "B", 3);
    // 295 + 5 = 300 and 98 + 12 = 110, so this text ends exactly in the area's corner.
    create_text(295, 98, 5, 12, 4);
    const edit_line& edit = find_object(2)->edit;
    EXPECT_EQ(edit.capacity, 512);
    EXPECT_EQ(edit.length, 0);
    EXPECT_EQ(edit.cursor, 0);
    EXPECT_EQ(edit.scroll, 0);
    EXPECT_EQ(edit.changed, 0);
    EXPECT_EQ(edit.insert_mode, 1);
    EXPECT_NE(edit.buffer, nullptr);
    // Shared edges with each other and with the area's edges.
    create_text(1, 0, 299, 12, 5);
    // The last text starts at x = 1, where the first one ends, and runs to 1 + 299 = 300.
    EXPECT_EQ(top_screen->object_count, 5);
}

class Contents : public testing::Test {
protected:
    void SetUp() override
    {
        create_main_screen(300, 110);
        create_text(10, 10, 60, 16, 99);
        // Starts at 10 + 60 = 70, on the text's right edge, and ends at y = 28, above the next
        // field at 30.
        create_edit(70, 10, 140, 18, 64, 100);
        create_edit(70, 30, 60, 18, 8, 200);
    }
    // Reads a field through either call. The size is passed on as given and must not exceed the
    // local 100 bytes.
    std::string get(int32_t id, bool trimmed, int32_t size = 100)
    {
        char buffer[100];
        // The filler makes a missing terminator or an unwritten byte visible.
        std::memset(buffer, 'X', sizeof buffer);
        if (trimmed) {
            edit_get2(buffer, size, id);
            return buffer;
        }
        // edit_get clears the whole buffer first.
        edit_get(buffer, size, id);
        for (int32_t i = static_cast<int32_t>(std::strlen(buffer)); i < size; ++i)
            EXPECT_EQ(buffer[i], '\0') << "byte " << i << " of " << size;
        return buffer;
    }
};

TEST_F(Contents, EditRoundTripsKeepOrTrimBlanks)
{
    struct round_trip {
        const char* put;
        const char* got;
        const char* trimmed;
    };
    const round_trip cases[] = {
        {"192.168.", "192.168.", "192.168."},
        {"  80  ", "  80  ", "80"},
        {"a b ", "a b ", "a b"},
        {"   ", "   ", ""},
        {"", "", ""},
    };
    for (const round_trip& c : cases) {
        // Each put replaces the whole contents, so a shorter case is not followed by remains of a
        // longer one.
        edit_put(c.put, 100);
        EXPECT_EQ(get(100, false), c.got) << "[" << c.put << "]";
        EXPECT_EQ(get(100, true), c.trimmed) << "[" << c.put << "]";
    }
}

TEST_F(Contents, CapacityLimitsThatAreAccepted)
{
    edit_put("12345678", 200);
    // A buffer needs the capacity plus one byte for the terminator: 8 + 1 = 9 here and 64 + 1 = 65
    // below, whatever the current length.
    EXPECT_EQ(get(200, false, 9), "12345678");
    EXPECT_EQ(get(100, false, 65), "");
    EXPECT_STREQ(current_function, "edit_get() / edit_get2()");
}

TEST_F(Contents, EditPutResetsCursorAndScrollOnly)
{
    win_object* field = find_object(100);
    {
        // The fields are written directly, so the lock is held; the block ends before edit_put is
        // called.
        lock_scope guard(object_lock);
        field->edit.cursor = 5;
        field->edit.scroll = 3;
        field->edit.changed = 1;
        field->edit.insert_mode = 0;
    }
    repaint_count = 0;
    edit_put("12000", 100);
    EXPECT_EQ(field->edit.cursor, 0);
    EXPECT_EQ(field->edit.scroll, 0);
    EXPECT_EQ(field->edit.length, 5);
    // Both flags keep the unusual values set above, so a put neither clears the changed mark nor
    // restores insert mode.
    EXPECT_EQ(field->edit.changed, 1);
    EXPECT_EQ(field->edit.insert_mode, 0);
    EXPECT_TRUE(has_repaint_request({70, 10, 210, 28}));
}

TEST_F(Contents, TextPutReplacesTheTextAndRequestsARepaintEachTime)
{
    win_object* text = find_object(99);
    text_put("", 99);
    // Putting an empty string gives a real, empty text, unlike the null of a text that was never
    // put.
    ASSERT_NE(text->text, nullptr);
    EXPECT_STREQ(text->text, "");
    text_put("IP   : ", 99);
    EXPECT_STREQ(text->text, "IP   : ");
    repaint_count = 0;
    // The same text again still asks for a repaint; equal contents are no reason to skip it.
    text_put("IP   : ", 99);
    EXPECT_EQ(repaint_count, 1);
    EXPECT_TRUE(has_repaint_request({10, 10, 70, 26}));
    EXPECT_STREQ(current_function, "text_put()");
}

} // namespace
