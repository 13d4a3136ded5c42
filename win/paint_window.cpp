// paint_window: the window, front to back. The newest screen comes first and,
// within a screen, its objects before the screen itself; every drawn item is
// cut out of the clip region, so nothing drawn is painted over and the paint
// ends once nothing of the update rectangle is left. Then the caret goes to
// the focused edit field's cursor, or is hidden. Also here: the font
// switching of a paint, the two looks of a screen and the caret placement.
#include "host/zerud32_caret.h"
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "win/edit_line_ops.h"
#include "win/frame_shapes.h"
#include "win/model.h"
#include "win/paint_rules.h"
#include "win/painter.h"
#include "win/win_host.h"
#include "win/win_internal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

int32_t text_length(const char* text)
{
    return text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
}

void draw_edit_object(HDC dc, const win_object& object, const repaint_rect& r)
{
    const edit_line& edit = object.edit;
    // One byte at least, so that an empty field gets a copy too.
    std::size_t size = static_cast<std::size_t>(std::max(edit.length, 1));
    auto* shown = static_cast<char*>(std::malloc(size));
    // Without memory the field goes missing for this paint.
    if (shown == nullptr)
        return;
    std::memcpy(shown, edit.buffer, static_cast<std::size_t>(edit.length));
    oem_to_ansi_buffer(shown, shown, edit.length);
    draw_edit_field(dc, r.left, r.top, object.x_size, object.y_size, shown, edit.length,
                    edit.scroll, object.font.color);
    std::free(shown);
}

void draw_object(HDC dc, const win_screen& screen, win_object& object, const repaint_rect& r)
{
    switch (object.kind) {
    case OBJ_TEXT:
        draw_text_object(dc, r.left, r.top, object.x_size, object.y_size, object.text,
                         text_length(object.text), object.font.color);
        break;
    case OBJ_EDIT:
        draw_edit_object(dc, object, r);
        break;
    case OBJ_BUTTON: {
        // The application thread sets and clears pressed without the lock.
        bool pressed = std::atomic_ref<int32_t>(object.pressed).load() != 0;
        draw_button(dc, r.left, r.top, object.x_size, object.y_size, object.text,
                    text_length(object.text), pressed, &object == screen.focus,
                    object.font.color);
        break;
    }
    }
}

// Removes a drawn item from the clip region; false once nothing of the update
// rectangle is left to paint. The region's type alone cannot tell: under Wine
// the clip region of a paint's device context starts as the whole screen, so
// it never becomes empty.
bool cut_out(HDC dc, const repaint_rect& r, const RECT& update)
{
    return ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom) != NULLREGION &&
           RectVisible(dc, &update);
}

// The screen's objects, then the screen; false when the paint is complete.
bool paint_screen(HDC dc, paint_fonts& fonts, win_screen& screen, const RECT& update_rect)
{
    const repaint_rect update = {update_rect.left, update_rect.top, update_rect.right,
                                 update_rect.bottom};
    // The walk stops at the object after which nothing is left to paint.
    bool complete = find_ring_object(screen, screen.first, [&](win_object& object) {
        repaint_rect r = object_rect_on(screen, object);
        if (!reaches_update(r, update))
            return false;
        select_object_font(dc, fonts, object.font);
        draw_object(dc, screen, object, r);
        return !cut_out(dc, r, update_rect);
    }) != nullptr;
    if (complete)
        return false;
    repaint_rect outer = {screen.x, screen.y, screen.x + screen.x_size, screen.y + screen.y_size};
    if (!reaches_update(outer, update))
        return true;
    select_object_font(dc, fonts, screen.title_font);
    if (screen.next == nullptr)
        fill_screen_background(dc, screen.x, screen.y, screen.x_size, screen.y_size);
    else
        draw_screen_frame(dc, screen.x, screen.y, screen.x_size, screen.y_size, screen.caption,
                          text_length(screen.caption), screen.title_height);
    return cut_out(dc, outer, update_rect);
}

// Runs after every paint, so the caret follows the cursor also when only
// another part of the window was repainted.
void place_or_hide_caret(HDC dc, paint_fonts& fonts)
{
    const win_object* focus = top_screen != nullptr ? top_screen->focus : nullptr;
    if (focus == nullptr || focus->kind != OBJ_EDIT) {
        hide_caret();
        return;
    }
    select_object_font(dc, fonts, focus->font);
    place_edit_caret(dc, *focus, top_screen->inner_x + focus->x, top_screen->inner_y + focus->y);
}

} // namespace

void paint_window(HDC dc, const PAINTSTRUCT& paint)
{
    lock_assert_held(object_lock, "paint_window() needs object_lock");
    // The defaults of every drawing call, which put back what they change.
    SetTextColor(dc, text_color);
    SetBkColor(dc, face_color);
    paint_fonts fonts = {};
    for (win_screen* screen = top_screen; screen != nullptr; screen = screen->next)
        if (!paint_screen(dc, fonts, *screen, paint.rcPaint))
            break;
    place_or_hide_caret(dc, fonts);
    release_paint_font(dc, fonts);
    paint_done.store(1);
}

void select_object_font(HDC dc, paint_fonts& fonts, const win_font& spec)
{
    if (same_font_spec(spec, fonts.selected_spec))
        return;
    release_paint_font(dc, fonts);
    fonts.created = create_font(spec.face, spec.height, spec.style);
    fonts.initial = static_cast<HFONT>(SelectObject(dc, fonts.created));
    fonts.selected_spec = spec;
}

void release_paint_font(HDC dc, paint_fonts& fonts)
{
    if (fonts.created == nullptr)
        return;
    SelectObject(dc, fonts.initial);
    DeleteObject(fonts.created);
    fonts.created = nullptr;
    fonts.selected_spec = {};
}

void fill_screen_background(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h)
{
    fill_rect_color(dc, x, y, w, h, face_color);
}

void draw_screen_frame(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* caption,
                       int32_t caption_length, int32_t title_height)
{
    int32_t t = title_height;
    if (t != 0) {
        RECT bar = {x + 2, y + 2, x + w - 2, y + 2 + t};
        SIZE extent = {};
        GetTextExtentPoint32A(dc, caption, caption_length, &extent);
        COLORREF old_background = SetBkColor(dc, title_color);
        COLORREF old_text = SetTextColor(dc, title_text_color);
        // The opaque rectangle makes the whole bar navy.
        ExtTextOutA(dc, centred_start(bar.left, bar.right - bar.left, extent.cx),
                    centred_start(bar.top, bar.bottom - bar.top, extent.cy),
                    ETO_CLIPPED | ETO_OPAQUE, &bar, caption, static_cast<UINT>(caption_length),
                    nullptr);
        SetTextColor(dc, old_text);
        SetBkColor(dc, old_background);
    }
    draw_shape(dc, x, y, w, h, raised_shape);
    fill_rect_color(dc, x + 2, y + t + 2, w - 4, h - t - 4, face_color);
}

void place_edit_caret(HDC dc, const win_object& edit_object, int32_t left, int32_t top)
{
    const edit_line& edit = edit_object.edit;
    // The displayed form, so that the cursor may stand past the content's end.
    auto* line = static_cast<char*>(std::malloc(static_cast<std::size_t>(edit.capacity)));
    if (line == nullptr)
        return;
    edit_displayed_form(edit, line);
    oem_to_ansi_buffer(line, line, edit.length);
    SIZE letter = {};
    GetTextExtentPoint32A(dc, "A", 1, &letter);
    SIZE before = {};
    int32_t count = visible_count(edit.scroll, edit.cursor, edit.capacity);
    if (count > 0)
        GetTextExtentPoint32A(dc, line + edit.scroll, count, &before);
    show_caret_at(left + EDIT_TEXT_LEFT + before.cx,
                  field_text_top(top, edit_object.y_size, letter.cy), letter.cy);
    std::free(line);
}
