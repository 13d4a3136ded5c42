// The painter's decisions as functions of plain values: which items an
// update rectangle reaches, when a font must be switched, where centred text
// starts, how much of a line is visible and which pixels form the focus
// outline. No platform calls, no windows.h.
#pragma once

#include "win/frame_shapes.h"
#include "win/model.h"

#include <cstdint>

// Whether the item rectangle overlaps the update rectangle; one that only
// touches it counts, so an edge shared with the update area is redrawn too.
bool reaches_update(const repaint_rect& item, const repaint_rect& update);

// Fonts are equal for drawing when face (without regard to case), height and
// style agree; the colour is set apart from the font.
bool same_font_spec(const win_font& a, const win_font& b);

// Start of an extent centred in a span from origin, both halves rounded down.
int32_t centred_start(int32_t origin, int32_t span, int32_t extent);

// Top of a line of text_height in a field of field_height at top, the halves
// truncated toward zero (text origin of edit fields and the caret).
int32_t field_text_top(int32_t top, int32_t field_height, int32_t text_height);

// Number of characters from column first up to, not including, column end
// that lie inside a line of length characters; 0 when there are none.
int32_t visible_count(int32_t first, int32_t end, int32_t length);

// The focus outline inside (x, y, w, h) is walked clockwise from
// (x + 2, y + 2): the top row, the right column at x + w - 2, the bottom row
// at y + h - 2 leftwards and the left column upwards; every even-numbered
// pixel of the walk is dotted.
int32_t focus_outline_length(int32_t w, int32_t h);
paint_point focus_outline_pixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t index);
