// The painter in the real window: pixels copied from the client area after
// the GUI thread has painted it. Button frames, labels and focus dots; edit
// fields and texts; a nested screen over the main screen; a paint before any
// screen; the caret after every paint; and the picture of a whole form.
#include "host/zerud32_caret.h"
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/win/paint_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

// The windows stand in the lower right of the 640 x 480 desktop, apart from
// where other tests put theirs.
constexpr int32_t WINDOW_X = 320, WINDOW_Y = 320;

// Every second pixel of the outline from (left, top) to (right, bottom),
// counted from the top-left corner.
bool focus_dot(int x, int y, int left, int top, int right, int bottom)
{
    bool on_outline = ((x == left || x == right) && y >= top && y <= bottom) ||
                      ((y == top || y == bottom) && x >= left && x <= right);
    return on_outline && (x - left + y - top) % 2 == 0;
}

void focus_on(win_object* object)
{
    lock_scope guard(object_lock);
    top_screen->focus = object;
}

// Pixels of a w x h button at (x, y): its frame, its label centred on the
// face (one pixel further right and down when pressed) and, when focused,
// the dots.
struct button_look {
    int x, y, w, h;
    const char* label;
    bool pressed, focused;
};

pixel_mismatch compare_button(const canvas& shot, const button_look& b, const win_font& font)
{
    int p = b.pressed ? 1 : 0;
    SIZE extent = text_extent(font, b.label);
    canvas face(shot.width, shot.height, FACE);
    render_text(face, font, b.label, b.x + p + b.w / 2 - extent.cx / 2,
                b.y + p + b.h / 2 - extent.cy / 2,
                {b.x + p + 1, b.y + p + 1, b.x + p + b.w - 2, b.y + p + b.h - 2}, BLACK, FACE);
    return compare_area(shot, block(b.x, b.y, b.w, b.h), [&](int x, int y) {
        if (auto frame = button_frame(b.pressed, x - b.x, y - b.y, b.w, b.h))
            return *frame;
        if (b.focused && focus_dot(x, y, b.x + p + 2, b.y + p + 2, b.x + p + b.w - 4,
                                   b.y + p + b.h - 4))
            return BLACK;
        return face.at(x, y);
    });
}

TEST(WindowPaint, ButtonFramesLabelsAndFocusDots)
{
    set_font("Courier", 12);
    create_main_screen(300, 110, WINDOW_X, WINDOW_Y);
    create_button(20, 70, 60, 20, "TEST", 1000);
    create_button(100, 70, 60, 20, "&Go", 1001);
    win_object* test = find_object(1000);
    win_object* go = find_object(1001);
    ASSERT_TRUE(show_and_paint_all());

    struct state {
        bool pressed, focused;
    };
    RECT label_ink[2] = {};
    const state states[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (state s : states) {
        focus_on(s.focused ? test : go);
        std::atomic_ref<int32_t>(test->pressed).store(s.pressed ? 1 : 0);
        request_object_repaint(*test);
        request_object_repaint(*go);
        flush_and_wait();
        canvas shot(300, 110, MAGENTA);
        capture_client(shot);
        std::string what = std::string(s.pressed ? "pressed" : "at rest") +
                           (s.focused ? ", focused" : "");

        pixel_mismatch m = compare_button(shot, {20, 70, 60, 20, "TEST", s.pressed, s.focused},
                                          test->font);
        EXPECT_EQ(m.count, 0) << what << ": " << describe(m);
        // The other button has the dots exactly when this one has none.
        m = compare_button(shot, {100, 70, 60, 20, "Go", false, !s.focused}, go->font);
        EXPECT_EQ(m.count, 0) << "the other button, " << what << ": " << describe(m);
        if (!s.focused)
            label_ink[s.pressed ? 1 : 0] = ink_box(shot, {23, 73, 77, 86}, FACE);
    }
    // The label itself moves one pixel right and down.
    EXPECT_GT(label_ink[0].right, label_ink[0].left);
    EXPECT_EQ(label_ink[1].left, label_ink[0].left + 1);
    EXPECT_EQ(label_ink[1].top, label_ink[0].top + 1);
    EXPECT_EQ(label_ink[1].right, label_ink[0].right + 1);
    EXPECT_EQ(label_ink[1].bottom, label_ink[0].bottom + 1);
}

TEST(WindowPaint, EditFieldsAndTexts)
{
    set_font("Courier", 12);
    create_main_screen(300, 110, WINDOW_X, WINDOW_Y);
    // The focus on the button keeps the caret out of the picture.
    create_button(20, 70, 60, 20, "TEST", 1000);
    create_edit(70, 10, 140, 18, 64, 1);
    create_text(10, 10, 60, 16, 2);
    create_text(10, 30, 60, 16, 3);
    create_text(90, 72, 200, 16, 4);
    const char* content = "192.168.100.200.250.251.252.253";
    edit_put(content, 1);
    text_put("IP   : ", 2);
    const char* long_text = ": ERREUR (PORT FERME) and a great deal more";
    text_put(long_text, 4);
    win_object* edit = find_object(1);
    {
        lock_scope guard(object_lock);
        edit->edit.scroll = 5;
    }
    ASSERT_TRUE(show_and_paint_all());
    canvas shot(300, 110, MAGENTA);
    capture_client(shot);
    const win_font& font = edit->font;
    SIZE letter = text_extent(font, "A");

    // White inside the sunken frame, the content from column 5 on, cut 2
    // pixels inside the frame.
    canvas inside(300, 110, WHITE);
    render_text(inside, font, content + 5, 74, 10 + 9 - letter.cy / 2, {72, 12, 208, 26}, BLACK,
                WHITE);
    pixel_mismatch m = compare_area(shot, block(70, 10, 140, 18), [&](int x, int y) {
        return sunken_frame(x - 70, y - 10, 140, 18).value_or(inside.at(x, y));
    });
    EXPECT_EQ(m.count, 0) << "edit field: " << describe(m);
    EXPECT_GT(ink_box(shot, {200, 12, 208, 26}, WHITE).right, 0) << "the content reaches the cut";

    // Texts start at the top-left corner on the face colour; one without
    // text is a plain face rectangle; a long one ends at its right edge.
    canvas texts(300, 110, FACE);
    render_text(texts, font, "IP   : ", 10, 10, block(10, 10, 60, 16), BLACK, FACE);
    render_text(texts, font, long_text, 90, 72, block(90, 72, 200, 16), BLACK, FACE);
    for (RECT r : {block(10, 10, 60, 16), block(10, 30, 60, 16), block(90, 72, 200, 16)}) {
        m = compare_area(shot, r, [&](int x, int y) { return texts.at(x, y); });
        EXPECT_EQ(m.count, 0) << "text at " << r.left << ", " << r.top << ": " << describe(m);
    }
    EXPECT_GT(ink_box(shot, {280, 72, 290, 88}, FACE).right, 0) << "the long text reaches the edge";
    m = compare_area(shot, {290, 72, 300, 88}, [](int, int) { return FACE; });
    EXPECT_EQ(m.count, 0) << "right of the long text: " << describe(m);
}

TEST(WindowPaint, NestedScreenHidesWhatLiesBelowIt)
{
    set_font("Courier", 12);
    create_main_screen(320, 200, 300, 240);
    create_button(10, 160, 60, 20, "Main", 1);
    create_edit(10, 40, 200, 18, 64, 2);
    create_text(10, 100, 300, 16, 3);
    const char* under = "under the nested screen";
    edit_put(under, 2);
    const std::string crosses(37, 'X');
    text_put(crosses.c_str(), 3);
    const win_font main_font = find_object(2)->font;

    // Title 16 high, object area from (122, 48).
    set_font("MS Sans Serif", 12);
    create_screen(120, 30, 180, 120, "Options");
    create_button(10, 70, 60, 20, "OK", 1);
    create_edit(10, 52, 100, 18, 32, 2);
    edit_put("nested", 2);
    const win_font nested_font = find_object(2)->font;
    ASSERT_EQ(top_screen->title_height, 16);
    ASSERT_TRUE(show_and_paint_all());
    canvas shot(320, 200, MAGENTA);
    capture_client(shot);

    // A navy title bar with the caption centred in white.
    SIZE caption = text_extent(nested_font, "Options");
    canvas title(320, 200, NAVY);
    render_text(title, nested_font, "Options", 122 + 88 - caption.cx / 2, 32 + 8 - caption.cy / 2,
                {122, 32, 298, 48}, WHITE, NAVY);
    pixel_mismatch m = compare_area(shot, {122, 32, 298, 48},
                                    [&](int x, int y) { return title.at(x, y); });
    EXPECT_EQ(m.count, 0) << "title bar: " << describe(m);
    EXPECT_GT(ink_box(shot, {122, 32, 298, 48}, NAVY).right, 0);

    // The raised border, and the face-coloured body wherever the nested
    // screen has no object of its own, even over the main screen's objects.
    const RECT nested_edit = {132, 100, 232, 118}, nested_button = {132, 118, 192, 138};
    m = compare_area(shot, block(120, 30, 180, 120), [&](int x, int y) {
        if (auto frame = raised_frame(x - 120, y - 30, 180, 120))
            return *frame;
        POINT at = {x, y};
        if (y < 48 || PtInRect(&nested_edit, at) || PtInRect(&nested_button, at))
            return shot.at(x, y);
        return FACE;
    });
    EXPECT_EQ(m.count, 0) << "nested screen: " << describe(m);

    // The nested edit field lies over the main screen's text and hides it.
    canvas nested_inside(320, 200, WHITE);
    SIZE letter = text_extent(nested_font, "A");
    render_text(nested_inside, nested_font, "nested", 136, 100 + 9 - letter.cy / 2,
                {134, 102, 230, 116}, BLACK, WHITE);
    m = compare_area(shot, nested_edit, [&](int x, int y) {
        return sunken_frame(x - 132, y - 100, 100, 18).value_or(nested_inside.at(x, y));
    });
    EXPECT_EQ(m.count, 0) << "nested edit field: " << describe(m);

    // Outside the nested screen the main screen's objects show: the left part
    // of its edit field, and its text on both sides.
    canvas below(320, 200, FACE);
    letter = text_extent(main_font, "A");
    below.fill(12, 42, 196, 14, WHITE);
    render_text(below, main_font, under, 14, 40 + 9 - letter.cy / 2, {12, 42, 208, 56}, BLACK,
                WHITE);
    render_text(below, main_font, crosses.c_str(), 10, 100, block(10, 100, 300, 16), BLACK, FACE);
    m = compare_area(shot, {10, 40, 120, 58}, [&](int x, int y) {
        return sunken_frame(x - 10, y - 40, 200, 18).value_or(below.at(x, y));
    });
    EXPECT_EQ(m.count, 0) << "main edit field: " << describe(m);
    for (RECT r : {RECT{0, 100, 120, 116}, RECT{300, 100, 320, 116}}) {
        m = compare_area(shot, r, [&](int x, int y) { return below.at(x, y); });
        EXPECT_EQ(m.count, 0) << "main text at " << r.left << ": " << describe(m);
    }
    EXPECT_GT(ink_box(shot, {300, 100, 320, 116}, FACE).right, 0);
    m = compare_area(shot, {0, 60, 120, 100}, [](int, int) { return FACE; });
    EXPECT_EQ(m.count, 0) << "main screen background: " << describe(m);
}

// The caret inverts the pixels under it; with a long blink time it stays on.
struct long_caret_blink {
    UINT saved = GetCaretBlinkTime();
    long_caret_blink() { SetCaretBlinkTime(60000); }
    ~long_caret_blink() { SetCaretBlinkTime(saved); }
};

TEST(WindowPaint, PaintBeforeAnyScreenDrawsNothingAndHidesTheCaret)
{
    long_caret_blink blink;
    constexpr int width = 200, height = 120;
    set_window_sizes(width, height);
    MoveWindow(host_window(), 400, 340, width, height, TRUE);
    show_main_window();
    stay_on_top();
    ASSERT_EQ(top_screen, nullptr);
    RECT client = {};
    GetClientRect(host_window(), &client);
    // Paints here go through the real window procedure and painter.
    ValidateRect(host_window(), nullptr);
    HDC dc = GetDC(host_window());
    HBRUSH brush = CreateSolidBrush(MAGENTA);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(host_window(), dc);
    run_on_gui_thread([] {
        lock_scope guard(object_lock);
        show_caret_at(20, 20, 12);
    });
    canvas shot(client.right, client.bottom, BLACK);
    capture_client(shot);
    ASSERT_NE(shot.at(20, 22), MAGENTA) << "the caret shows";

    paint_done.store(0);
    InvalidateRect(host_window(), nullptr, FALSE);
    paint_now();
    EXPECT_EQ(paint_done.load(), 1);
    capture_client(shot);
    pixel_mismatch m = compare_area(shot, client, [](int, int) { return MAGENTA; });
    EXPECT_EQ(m.count, 0) << describe(m);
}

bool caret_at(int x, int y, int height)
{
    caret_state caret = gui_caret();
    return caret.exists && caret.rect.left == x && caret.rect.top == y &&
           caret.rect.right == x + 2 * GetSystemMetrics(SM_CXBORDER) &&
           caret.rect.bottom == y + height;
}

// Whether the caret's strip at x in the field's white part is inverted.
bool caret_drawn_at(int x, int top, int height)
{
    canvas shot(300, 110, MAGENTA);
    capture_client(shot);
    pixel_mismatch m = compare_area(shot, {x, top, x + 2, top + height},
                                    [](int, int) { return BLACK; });
    pixel_mismatch white = compare_area(shot, {x, top, x + 2, top + height},
                                        [](int, int) { return WHITE; });
    EXPECT_TRUE(m.count == 0 || white.count == 0) << "partly inverted: " << describe(m);
    return m.count == 0;
}

TEST(WindowPaint, CaretStandsAtTheFocusedFieldsCursorAfterEveryPaint)
{
    long_caret_blink blink;
    set_font("Courier", 12);
    create_main_screen(300, 110, WINDOW_X, WINDOW_Y);
    create_edit(70, 10, 140, 18, 64, 1);
    create_button(20, 70, 60, 20, "TEST", 1000);
    create_text(10, 40, 60, 16, 2);
    edit_put("abc", 1);
    win_object* edit = find_object(1);
    win_object* text = find_object(2);
    ASSERT_TRUE(show_and_paint_all());
    SIZE letter = text_extent(edit->font, "A");
    int caret_top = 10 + 9 - letter.cy / 2;
    EXPECT_TRUE(caret_at(74, caret_top, letter.cy)) << "at column 0";

    // Each step changes the field without asking for its repaint and
    // repaints only the text, away from the field.
    auto move_cursor = [&](int32_t cursor, int32_t scroll) {
        {
            lock_scope guard(object_lock);
            edit->edit.cursor = cursor;
            edit->edit.scroll = scroll;
        }
        request_object_repaint(*text);
        flush_and_wait();
    };
    // Two columns right of the end, on blanks.
    move_cursor(5, 0);
    int past_end = 74 + text_extent(edit->font, "abc  ").cx;
    EXPECT_TRUE(caret_at(past_end, caret_top, letter.cy));
    EXPECT_TRUE(caret_drawn_at(past_end, caret_top, letter.cy));
    // Measured from the first visible column.
    move_cursor(2, 1);
    EXPECT_TRUE(caret_at(74 + text_extent(edit->font, "b").cx, caret_top, letter.cy));

    move_cursor(5, 0);
    ASSERT_TRUE(caret_drawn_at(past_end, caret_top, letter.cy));
    focus_on(find_object(1000));
    request_object_repaint(*text);
    flush_and_wait();
    EXPECT_FALSE(caret_drawn_at(past_end, caret_top, letter.cy))
        << "hidden with the focus on a button";
}

// The port checker's form with a nested screen over it, written as form.bmp
// beside the test program; docs/form.png is this picture.
TEST(WindowPaint, PictureOfAForm)
{
    set_font("Courier", 12);
    create_main_screen(360, 230, 260, 215, "VELDRA Version 3");
    create_text(10, 10, 60, 16, 1);
    create_edit(70, 10, 140, 18, 64, 2);
    create_text(10, 30, 60, 16, 3);
    create_edit(70, 30, 60, 18, 64, 4);
    create_button(20, 70, 60, 20, "TEST", 1000);
    create_text(90, 72, 200, 16, 1001);
    text_put("IP   : ", 1);
    edit_put("192.168.", 2);
    text_put("PORT : ", 3);
    edit_put("12000", 4);
    text_put(": OK (PORT OUVERT)", 1001);

    set_font("MS Sans Serif", 12);
    create_screen(140, 95, 210, 130, "Options");
    create_button(20, 60, 60, 20, "&OK", 1);
    create_button(110, 60, 70, 20, "Cancel", 2);
    create_text(8, 8, 70, 16, 3);
    create_edit(80, 6, 110, 18, 128, 4);
    text_put("Host :", 3);
    edit_put("a.very.long.host.name.example", 4);
    win_object* host = find_object(4);
    {
        lock_scope guard(object_lock);
        host->edit.scroll = 7;
    }
    std::atomic_ref<int32_t>(find_object(2)->pressed).store(1);
    ASSERT_TRUE(show_and_paint_all());
    canvas shot(360, 230, MAGENTA);
    capture_client(shot);
    ASSERT_TRUE(write_bmp(shot, "form.bmp"));

    const win_object* ok = find_object(1);
    int ok_x = top_screen->inner_x + ok->x, ok_y = top_screen->inner_y + ok->y;
    EXPECT_EQ(shot.at(ok_x + 2, ok_y + 2), BLACK) << "focus dot";
    EXPECT_EQ(shot.at(ok_x + 3, ok_y + 2), FACE);
    int cancel_x = top_screen->inner_x + 110, cancel_y = top_screen->inner_y + 60;
    EXPECT_EQ(shot.at(cancel_x, cancel_y), BLACK) << "pressed";
    EXPECT_EQ(shot.at(cancel_x + 69, cancel_y + 19), WHITE) << "pressed";
    EXPECT_EQ(shot.at(145, 100), NAVY) << "title bar";
    pixel_mismatch painted = compare_area(shot, {0, 0, 360, 230}, [](int, int) { return MAGENTA; });
    EXPECT_EQ(painted.count, 360 * 230) << "every pixel painted";
}

} // namespace
