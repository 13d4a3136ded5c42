// The looks of the object kinds: frames from the stored shapes, the focus
// dots of a button, text objects, edit fields and buttons.
#include "win/edit_line_ops.h"
#include "win/frame_shapes.h"
#include "win/paint_rules.h"
#include "win/painter.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A heap copy of length characters in the ANSI code page; null when there is
// nothing to show or no memory, and the text then goes missing.
char* display_copy(const char* text, int32_t length)
{
    if (text == nullptr || length <= 0)
        return nullptr;
    auto* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
    if (copy != nullptr)
        oem_to_ansi_buffer(text, copy, length);
    return copy;
}

} // namespace

void draw_shape(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const frame_shape& shape)
{
    for (int i = 0; i < shape.count && i < FRAME_LINES_MAX; ++i) {
        const frame_line& line = shape.lines[i];
        paint_point corners[FRAME_LINE_POINTS];
        frame_line_points(line, x, y, w, h, corners);
        POINT points[FRAME_LINE_POINTS];
        for (int k = 0; k < FRAME_LINE_POINTS; ++k)
            points[k] = {corners[k].x, corners[k].y};
        HGDIOBJ old_pen = SelectObject(dc, frame_pens[line.pen]);
        Polyline(dc, points, FRAME_LINE_POINTS);
        SelectObject(dc, old_pen);
    }
}

void draw_focus_dots(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, int16_t pen)
{
    HGDIOBJ old_pen = SelectObject(dc, frame_pens[pen]);
    int32_t length = focus_outline_length(w, h);
    for (int32_t i = 0; i < length; i += 2) {
        paint_point dot = focus_outline_pixel(x, y, w, h, i);
        // A polyline leaves out its last point: this one sets exactly the dot.
        POINT points[2] = {{dot.x, dot.y}, {dot.x + 1, dot.y}};
        Polyline(dc, points, 2);
    }
    SelectObject(dc, old_pen);
}

void draw_text_object(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                      int32_t length, COLORREF color)
{
    char* shown = display_copy(text, length);
    RECT rect = {x, y, x + w, y + h};
    COLORREF old_text = SetTextColor(dc, color);
    // The opaque rectangle fills the rest of the object with the face colour.
    ExtTextOutA(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, shown,
                shown != nullptr ? static_cast<UINT>(length) : 0, nullptr);
    SetTextColor(dc, old_text);
    std::free(shown);
}

void draw_edit_field(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                     int32_t length, int32_t scroll, COLORREF color)
{
    RECT inner = {x + 2, y + 2, x + w - 2, y + h - 2};
    SIZE letter = {};
    GetTextExtentPoint32A(dc, "A", 1, &letter);
    // The cursor may stand on blanks past the end, so scroll can lie beyond
    // the content; nothing of the content is visible then.
    int32_t count = visible_count(scroll, length, length);
    COLORREF old_text = SetTextColor(dc, color);
    COLORREF old_background = SetBkColor(dc, field_color);
    ExtTextOutA(dc, x + EDIT_TEXT_LEFT, field_text_top(y, h, letter.cy),
                ETO_CLIPPED | ETO_OPAQUE, &inner, count > 0 ? text + scroll : nullptr,
                static_cast<UINT>(count), nullptr);
    SetBkColor(dc, old_background);
    SetTextColor(dc, old_text);
    draw_shape(dc, x, y, w, h, sunken_shape);
}

void draw_button(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* label,
                 int32_t length, bool pressed, bool focused, COLORREF color)
{
    // A pressed button shows its face one pixel further right and down.
    int32_t p = pressed ? 1 : 0;
    char* shown = display_copy(label, length);
    int32_t count = shown != nullptr ? length : 0;
    SIZE extent = {};
    GetTextExtentPoint32A(dc, shown != nullptr ? shown : "", count, &extent);
    RECT face = {x + p + 1, y + p + 1, x + p + w - 2, y + p + h - 2};
    COLORREF old_text = SetTextColor(dc, color);
    ExtTextOutA(dc, centred_start(x + p, w, extent.cx), centred_start(y + p, h, extent.cy),
                ETO_CLIPPED | ETO_OPAQUE, &face, shown, static_cast<UINT>(count), nullptr);
    SetTextColor(dc, old_text);
    std::free(shown);
    draw_shape(dc, x, y, w, h, pressed ? pressed_button_shape : raised_button_shape);
    if (focused)
        draw_focus_dots(dc, x + p, y + p, w - 2, h - 2, PEN_TEXT);
}
