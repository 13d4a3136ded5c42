// Platform-free decisions of the form layer; see form_rules.h.
#include "win/form_rules.h"

#include <cstring>

namespace {

// Saturates where a plain cast would wrap: 2147483650 becomes INT32_MAX, not a negative figure.
int32_t clamp_to_int32(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Widens a before adding, so the addition itself runs in 64 bits.
int64_t sum(int32_t a, int32_t b) { return static_cast<int64_t>(a) + b; }

} // namespace

// The first test that fails supplies the reason. An object may touch the far edge: in a width of
// 100, x 90 with size 10 passes and size 11 does not.
const char* geometry_fault(int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                           int32_t min_x_size, int32_t min_y_size, int32_t area_width,
                           int32_t area_height)
{
    if (x < 0 || x >= area_width)
        return "illegal x coordinate";
    if (y < 0 || y >= area_height)
        return "illegal y coordinate";
    if (x_size < min_x_size || sum(x, x_size) > area_width)
        return "illegal x_size parameter";
    if (y_size < min_y_size || sum(y, y_size) > area_height)
        return "illegal y_size parameter";
    return nullptr;
}

bool too_small_for_font(int32_t y_size, int32_t font_height, int32_t margin)
{
    return y_size < sum(font_height, margin);
}

bool objects_collide(const win_object& a, const win_object& b)
{
    return a.x < sum(b.x, b.x_size) && a.y < sum(b.y, b.y_size) && b.x < sum(a.x, a.x_size) &&
           b.y < sum(a.y, a.y_size);
}

bool nested_screen_fits(int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                        int32_t client_width, int32_t client_height)
{
    return x >= 0 && y >= 0 && x_size >= 0 && y_size >= 0 && sum(x, x_size) <= client_width &&
           sum(y, y_size) <= client_height;
}

screen_layout nested_screen_layout(int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                                   int32_t font_height)
{
    // The 64-bit copy keeps the sums below from overflowing before they are clamped. With y 10,
    // y_size 100 and font height 16, the title is 20 high and the inner area runs from 32 to 108,
    // two pixels short of the bottom edge at 110.
    int64_t h = font_height;
    screen_layout layout;
    layout.title_height = clamp_to_int32(h + 4);
    layout.inner_x = clamp_to_int32(sum(x, 2));
    layout.inner_y = clamp_to_int32(y + h + 6);
    layout.inner_x_size = clamp_to_int32(sum(x_size, -4));
    layout.inner_y_size = clamp_to_int32(y_size - h - 8);
    return layout;
}

void add_repaint_rect(repaint_rect* rects, int32_t* count, const repaint_rect& r)
{
    int best = -1;
    int best_matches = -1;
    for (int i = 0; i < *count; ++i) {
        const repaint_rect& s = rects[i];
        // Counts the edges of r that do not stick out past s; four means s already covers r.
        int matches = (r.left >= s.left) + (r.top >= s.top) + (r.bottom <= s.bottom) +
                      (r.right <= s.right);
        if (matches == 4)
            return;
        // Strictly greater keeps the first entry on a tie. Starting from -1 lets even an entry
        // with no matches be chosen, so best is a valid index once the table is full.
        if (matches > best_matches) {
            best_matches = matches;
            best = i;
        }
    }
    if (*count < REPAINT_TABLE_SIZE) {
        rects[(*count)++] = r;
        return;
    }
    repaint_rect& s = rects[best];
    if (r.left < s.left) s.left = r.left;
    if (r.top < s.top) s.top = r.top;
    if (r.right > s.right) s.right = r.right;
    if (r.bottom > s.bottom) s.bottom = r.bottom;
}

// text needs room for length + 1 characters. "&File" gives "File" with hotkey 'F', "a&&b" gives
// "a&b" with none, and of several markers the last one decides.
void strip_hotkey(const char* label, int32_t length, char* text, int32_t* text_length,
                  char* hotkey)
{
    *hotkey = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (label[i] == '&') {
            // The character after the marker is copied as it is, so "&&"
            // leaves one '&' that marks nothing.
            char after = i + 1 < length ? label[i + 1] : '\0';
            if (after != '&')
                *hotkey = after;
            // Steps onto the marked character; a marker at the very end has none, and going on
            // would read past length.
            if (++i == length)
                break;
        }
        text[n++] = label[i];
    }
    text[n] = '\0';
    *text_length = n;
}

void trim_blanks(char* text)
{
    char* start = text;
    while (*start == ' ')
        ++start;
    char* end = start + std::strlen(start);
    // The bound on start ends the loop for a text of blanks only, which becomes empty.
    while (end > start && end[-1] == ' ')
        --end;
    std::size_t kept = static_cast<std::size_t>(end - start);
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(text, start, kept);
    text[kept] = '\0';
}

char ascii_upper_case(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
