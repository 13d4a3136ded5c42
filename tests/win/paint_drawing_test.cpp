// The drawing calls alone, on a canvas that starts out magenta, so that
// every pixel they touch outside their rectangle shows: colours and pens put
// back, texts cut at their objects' edges, edit-field content cut inside the
// frame, and a nested screen's frame without a title bar.
#include "tests/win/paint_fixtures.h"
#include "win/frame_shapes.h"
#include "win/model.h"
#include "win/painter.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace {

const win_font COURIER = {"Courier", 12, 0, 0};

// A canvas with COURIER selected, as the painter selects an object's font.
struct font_canvas {
    canvas picture;
    HFONT font;
    HGDIOBJ old_font;

    font_canvas(int w, int h)
        : picture(w, h, MAGENTA), font(create_font(COURIER.face, COURIER.height, 0)),
          old_font(SelectObject(picture.dc, font))
    {
    }
    ~font_canvas()
    {
        SelectObject(picture.dc, old_font);
        DeleteObject(font);
    }
};

TEST(Drawing, EveryCallPutsBackColoursAndPen)
{
    font_canvas c(200, 100);
    HDC dc = c.picture.dc;
    HPEN own_pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    SelectObject(dc, own_pen);
    SetTextColor(dc, RGB(10, 20, 30));
    SetBkColor(dc, RGB(40, 50, 60));
    struct call {
        const char* name;
        std::function<void()> draw;
    };
    const call calls[] = {
        {"raised_button_shape", [&] { draw_shape(dc, 5, 5, 60, 20, raised_button_shape); }},
        {"pressed_button_shape", [&] { draw_shape(dc, 5, 5, 60, 20, pressed_button_shape); }},
        {"sunken_shape", [&] { draw_shape(dc, 5, 5, 60, 20, sunken_shape); }},
        {"raised_shape", [&] { draw_shape(dc, 5, 5, 60, 20, raised_shape); }},
        {"focus dots", [&] { draw_focus_dots(dc, 5, 5, 60, 20, 0); }},
        {"text object", [&] { draw_text_object(dc, 5, 5, 60, 16, "text", 4, RGB(0, 0, 255)); }},
        {"edit field",
         [&] { draw_edit_field(dc, 5, 5, 60, 18, "content", 7, 1, RGB(0, 0, 255)); }},
        {"button", [&] { draw_button(dc, 5, 5, 60, 20, "OK", 2, true, true, RGB(0, 0, 255)); }},
        {"screen background", [&] { fill_screen_background(dc, 0, 0, 200, 100); }},
        {"screen frame", [&] { draw_screen_frame(dc, 5, 5, 150, 80, "Title", 5, 16); }},
    };
    for (const call& entry : calls) {
        entry.draw();
        EXPECT_EQ(GetTextColor(dc), RGB(10, 20, 30)) << entry.name;
        EXPECT_EQ(GetBkColor(dc), RGB(40, 50, 60)) << entry.name;
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), own_pen) << entry.name;
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(own_pen);
}

TEST(Drawing, TextObjectsFillTheirRectangleAndAreCutAtItsEdges)
{
    font_canvas c(120, 60);
    SetBkColor(c.picture.dc, face_color);
    // Without text: a plain face rectangle.
    draw_text_object(c.picture.dc, 10, 5, 50, 16, nullptr, 0, RGB(0, 0, 255));
    // Longer and taller than its object, in its own colour; the OEM e acute
    // (130) is drawn as the ANSI one (233).
    const char oem[] = "caf\x82 au lait et croissants";
    draw_text_object(c.picture.dc, 10, 30, 50, 10, oem, sizeof oem - 1, RGB(0, 0, 255));

    canvas expected(120, 60, MAGENTA);
    expected.fill(10, 5, 50, 16, FACE);
    render_text(expected, COURIER, "caf\xe9 au lait et croissants", 10, 30, block(10, 30, 50, 10),
                RGB(0, 0, 255), FACE);
    pixel_mismatch m = compare_area(c.picture, {0, 0, 120, 60},
                                    [&](int x, int y) { return expected.at(x, y); });
    EXPECT_EQ(m.count, 0) << describe(m);
    EXPECT_GT(ink_box(c.picture, {55, 30, 60, 40}, FACE).right, 0) << "the text reaches the edge";
}

TEST(Drawing, EditFieldShowsItsContentFromTheScrollColumnInsideTheFrame)
{
    const char* content = "0123456789ABCDEF";
    SIZE letter = text_extent(COURIER, "A");
    struct field_case {
        int32_t scroll;
        const char* shown;
    };
    // The cursor may stand on blanks past the end, and the first visible
    // column with it: then no content is visible.
    for (field_case f : {field_case{3, "3456789ABCDEF"}, field_case{16, ""}, field_case{40, ""}}) {
        font_canvas c(100, 40);
        draw_edit_field(c.picture.dc, 10, 5, 60, 18, content, 16, f.scroll, BLACK);
        canvas expected(100, 40, MAGENTA);
        render_text(expected, COURIER, f.shown, 14, 5 + 9 - letter.cy / 2, {12, 7, 68, 21}, BLACK,
                    WHITE);
        pixel_mismatch m = compare_area(c.picture, {0, 0, 100, 40}, [&](int x, int y) {
            POINT at = {x, y};
            RECT field = block(10, 5, 60, 18);
            if (!PtInRect(&field, at))
                return MAGENTA;
            return sunken_frame(x - 10, y - 5, 60, 18).value_or(expected.at(x, y));
        });
        EXPECT_EQ(m.count, 0) << "scroll " << f.scroll << ": " << describe(m);
    }
}

TEST(Drawing, ScreenFrameWithoutTitleHeightHasNoTitleBar)
{
    font_canvas c(120, 80);
    draw_screen_frame(c.picture.dc, 5, 5, 100, 60, "Title", 5, 0);
    pixel_mismatch m = compare_area(c.picture, {0, 0, 120, 80}, [](int x, int y) {
        if (x < 5 || y < 5 || x >= 105 || y >= 65)
            return MAGENTA;
        return raised_frame(x - 5, y - 5, 100, 60).value_or(FACE);
    });
    EXPECT_EQ(m.count, 0) << describe(m);
}

} // namespace
