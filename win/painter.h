// The painter's drawing calls, for paint_window and the tests. All of them
// run on the GUI thread during a paint, with object_lock held, and draw in
// client coordinates into the paint's device context. Each puts back every
// text or background colour and pen it changes, so the paint's defaults
// (text_color on face_color) hold between calls.
//
// Reading guide: draw_objects.cpp holds the looks of the object kinds and the
// frames; paint_window.cpp walks the screens, switches fonts and places the
// caret. Texts arrive in the OEM code page unless a comment says otherwise.
#pragma once

#include "win/frame_shapes.h"
#include "win/model.h"

#include <windows.h>

#include <cstdint>

void draw_shape(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const frame_shape& shape);
// Every second pixel of the outline 2 pixels inside (x, y, w, h).
void draw_focus_dots(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, int16_t pen);
// From the top-left corner, no margin; the rest is face_color. text may be
// null when length is 0.
void draw_text_object(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                      int32_t length, COLORREF color);
// text is already in the ANSI code page; it is shown from column scroll on.
void draw_edit_field(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                     int32_t length, int32_t scroll, COLORREF color);
void draw_button(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* label,
                 int32_t length, bool pressed, bool focused, COLORREF color);

void fill_screen_background(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h);
// caption is already in the ANSI code page; no title bar when title_height
// is 0.
void draw_screen_frame(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const char* caption,
                       int32_t caption_length, int32_t title_height);

// The fonts of one paint: the font description selected last, the font
// this paint created last (it owns at most one at a time) and the font the
// device context had before the paint's first switch.
struct paint_fonts {
    win_font selected_spec;
    HFONT created;
    HFONT initial;
};

// Switches the device context to spec's font unless the font selected last
// has the same face, height and style.
void select_object_font(HDC dc, paint_fonts& fonts, const win_font& spec);
// Puts the device context's own font back and deletes the paint's font.
void release_paint_font(HDC dc, paint_fonts& fonts);

// Shows the caret at the edit field's cursor, in the selected font; left and
// top are the field's client position.
void place_edit_caret(HDC dc, const win_object& edit, int32_t left, int32_t top);
