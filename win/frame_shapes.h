// The 3-D frames of edit fields, buttons and nested screens as stored data:
// up to four polylines of three points, each in one of the frame pens. No
// platform calls, no windows.h.
//
// A coordinate >= 0 is an offset from the rectangle's left or top edge; a
// negative one counts from the width or height, so -1 is the last column or
// row and -2 the one before it.
#pragma once

#include <cstdint>

// Indexes into frame_pens.
constexpr int16_t PEN_TEXT = 0;
constexpr int16_t PEN_SHADOW = 1;
constexpr int16_t PEN_FACE = 2;
constexpr int16_t PEN_LIGHT = 3;
constexpr int16_t PEN_HIGHLIGHT = 4;

constexpr int FRAME_LINES_MAX = 4;

struct frame_line {
    int16_t pen;
    int16_t x1, y1, x2, y2, x3, y3;
};

struct frame_shape {
    int16_t count;
    frame_line lines[FRAME_LINES_MAX];
};

extern const frame_shape raised_button_shape;
extern const frame_shape pressed_button_shape;
extern const frame_shape sunken_shape;
extern const frame_shape raised_shape;

struct paint_point {
    int32_t x, y;
};

constexpr int FRAME_LINE_POINTS = 4;

// The polyline of line around (x, y, w, h) in client coordinates. A fourth
// point one pixel right of the third makes the line include the third point,
// which a polyline would leave out.
void frame_line_points(const frame_line& line, int32_t x, int32_t y, int32_t w, int32_t h,
                       paint_point points[FRAME_LINE_POINTS]);
