// The stored frame shapes and the conversion of their points to client
// coordinates.
#include "win/frame_shapes.h"

namespace {

// -1 is the last column or row: w - 1 or h - 1.
constexpr int32_t resolve(int32_t origin, int32_t size, int16_t c)
{
    return c >= 0 ? origin + c : origin + size + c;
}

} // namespace

// Light above and left, dark below and right; the black outer line makes the
// button stand out from the face around it.
constexpr frame_shape raised_button_shape = {
    3,
    {{PEN_HIGHLIGHT, 0, -2, 0, 0, -2, 0},
     {PEN_SHADOW, 1, -2, -2, -2, -2, 1},
     {PEN_TEXT, 0, -1, -1, -1, -1, 0}},
};

constexpr frame_shape pressed_button_shape = {
    3,
    {{PEN_TEXT, 0, -2, 0, 0, -2, 0},
     {PEN_SHADOW, 1, -2, 1, 1, -2, 1},
     {PEN_HIGHLIGHT, 0, -1, -1, -1, -1, 0}},
};

constexpr frame_shape sunken_shape = {
    4,
    {{PEN_SHADOW, 0, -2, 0, 0, -2, 0},
     {PEN_TEXT, 1, -3, 1, 1, -3, 1},
     {PEN_LIGHT, 1, -2, -2, -2, -2, 1},
     {PEN_HIGHLIGHT, 0, -1, -1, -1, -1, 0}},
};

constexpr frame_shape raised_shape = {
    4,
    {{PEN_LIGHT, 0, -2, 0, 0, -2, 0},
     {PEN_HIGHLIGHT, 1, -3, 1, 1, -3, 1},
     {PEN_SHADOW, 1, -2, -2, -2, -2, 1},
     {PEN_TEXT, 0, -1, -1, -1, -1, 0}},
};

void frame_line_points(const frame_line& line, int32_t x, int32_t y, int32_t w, int32_t h,
                       paint_point points[FRAME_LINE_POINTS])
{
    points[0] = {resolve(x, w, line.x1), resolve(y, h, line.y1)};
    points[1] = {resolve(x, w, line.x2), resolve(y, h, line.y2)};
    points[2] = {resolve(x, w, line.x3), resolve(y, h, line.y3)};
    points[3] = {points[2].x + 1, points[2].y};
}
