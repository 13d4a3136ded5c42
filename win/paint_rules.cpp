// The painter's plain-value decisions: update overlap, font equality,
// centring, visible spans and the focus outline.
#include "win/paint_rules.h"

#include "win/form_rules.h"

#include <algorithm>

namespace {

// Faces are compared over at most this many characters.
constexpr int FACE_COMPARE_LENGTH = 33;

bool same_face(const char* a, const char* b)
{
    // The last index is 32, still inside the 36 bytes of a face.
    for (int i = 0; i < FACE_COMPARE_LENGTH; ++i) {
        if (ascii_upper_case(a[i]) != ascii_upper_case(b[i]))
            return false;
        // Both strings end here, so bytes behind the NUL never count.
        if (a[i] == '\0')
            return true;
    }
    return true;
}

} // namespace

bool reaches_update(const repaint_rect& item, const repaint_rect& update)
{
    // An item with right 10 reaches an update with left 10, but not one with left 11.
    return !(item.left > update.right || item.right < update.left || item.top > update.bottom ||
             item.bottom < update.top);
}

bool same_font_spec(const win_font& a, const win_font& b)
{
    return same_face(a.face, b.face) && a.height == b.height && a.style == b.style;
}

int32_t centred_start(int32_t origin, int32_t span, int32_t extent)
{
    // Halving separately matters: span 10 and extent 5 give 5 - 2 = 3, not 5 / 2 = 2.
    return origin + (span >> 1) - (extent >> 1);
}

int32_t field_text_top(int32_t top, int32_t field_height, int32_t text_height)
{
    return top + field_height / 2 - text_height / 2;
}

int32_t visible_count(int32_t first, int32_t end, int32_t length)
{
    // Columns 3 to 10 of an 8-character line give 8 - 3 = 5.
    int32_t stop = std::min(end, length);
    return first >= 0 && stop > first ? stop - first : 0;
}

int32_t focus_outline_length(int32_t w, int32_t h)
{
    return 2 * std::max(w - 4, 0) + 2 * std::max(h - 4, 0);
}

paint_point focus_outline_pixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t index)
{
    // For w 20 and h 10 the sides take 16, 6, 16 and 6 indexes, 44 in all. Index 16 is the top
    // right corner, which the top row leaves out, so no corner is visited twice.
    int32_t across = std::max(w - 4, 0), down = std::max(h - 4, 0);
    if (index < across)
        return {x + 2 + index, y + 2};
    index -= across;
    if (index < down)
        return {x + w - 2, y + 2 + index};
    index -= down;
    if (index < across)
        return {x + w - 2 - index, y + h - 2};
    index -= across;
    // The index is not checked here; callers keep it below focus_outline_length.
    return {x + 2, y + h - 2 - index};
}
