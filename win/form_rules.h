// The decisions of the form layer as functions of plain values: the geometry
// and collision tests, the nested-screen figures, the repaint-request table,
// hotkey stripping, blank trimming and ASCII case folding. No platform calls,
// no windows.h.
//
// Sums of a coordinate and a size are taken in 64 bits, so that a huge size
// cannot wrap past a check.
#pragma once

#include "win/model.h"

#include <cstdint>

// The reason for refusing an object at (x, y) of size (x_size, y_size) in an
// object area of area_width x area_height, or null when it fits.
const char* geometry_fault(int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                           int32_t min_x_size, int32_t min_y_size, int32_t area_width,
                           int32_t area_height);

// Whether y_size is below font_height + margin.
bool too_small_for_font(int32_t y_size, int32_t font_height, int32_t margin);

// Half-open rectangles: a shared edge is no collision.
bool objects_collide(const win_object& a, const win_object& b);

// Whether a nested screen at (x, y) of size (x_size, y_size) lies inside a
// client area of client_width x client_height.
bool nested_screen_fits(int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                        int32_t client_width, int32_t client_height);

struct screen_layout {
    int32_t title_height;
    int32_t inner_x, inner_y;
    int32_t inner_x_size, inner_y_size;
};
// Title bar and object area of a nested screen under a font of font_height.
// Figures beyond the 32-bit range are clamped to it; such an area is then
// empty or out of reach, and every object in it is refused.
screen_layout nested_screen_layout(int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                                   int32_t font_height);

// Adds r to the table of count rectangles: nothing when a stored rectangle
// contains it; a new entry while there is room; otherwise the stored
// rectangle that matches most of r's edges (the first on a tie) grows to
// cover r.
void add_repaint_rect(repaint_rect* rects, int32_t* count, const repaint_rect& r);

// Removes the blanks (character 32) at both ends of a NUL-terminated text,
// in place.
void trim_blanks(char* text);

// 'a'..'z' become 'A'..'Z'; every other character, those from 128 up
// included, stays as it is.
char ascii_upper_case(char c);
