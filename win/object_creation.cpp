// The creators of texts, edit fields and buttons. Each runs its checks in a
// fixed order (screen, geometry, its own size checks, id, collision), so the
// first failing check decides the message, then links a fully built object.
#include "win/form_rules.h"
#include "win/model.h"
#include "win/win.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

win_object object_template(int32_t kind, int32_t x, int32_t y, int32_t x_size, int32_t y_size,
                           int32_t id)
{
    win_object object = {};
    object.id = id;
    object.kind = kind;
    object.x = x;
    object.y = y;
    object.x_size = x_size;
    object.y_size = y_size;
    object.font = current_font;
    return object;
}

// Edit fields and buttons need room for a 2-pixel frame above and below
// their text.
constexpr int32_t FRAMED_MARGIN = 4;
constexpr int32_t FRAMED_MIN_SIZE = 5;

// The checks that come first in every creator: a screen, the place and size,
// and a height that takes the font with margin pixels to spare.
void check_placement(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t min_size,
                     int32_t margin)
{
    require_screen();
    check_geometry(x, y, x_size, y_size, min_size, min_size);
    if (too_small_for_font(y_size, current_font.height, margin))
        fatal_error("y_size is too small");
}

} // namespace

void create_text(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t id)
{
    current_function = "create_text()";
    check_placement(x, y, x_size, y_size, 1, 0);
    check_new_id(id);
    win_object candidate = object_template(OBJ_TEXT, x, y, x_size, y_size, id);
    check_collision(candidate);
    request_object_repaint(*allocate_and_append_new_object(candidate));
}

void create_edit(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t length,
                 int32_t id)
{
    current_function = "create_edit()";
    check_placement(x, y, x_size, y_size, FRAMED_MIN_SIZE, FRAMED_MARGIN);
    if (length < 1 || length > EDIT_CAPACITY_MAX)
        fatal_error("'length' must be in 1 .. 512");
    check_new_id(id);
    win_object candidate = object_template(OBJ_EDIT, x, y, x_size, y_size, id);
    check_collision(candidate);
    candidate.edit.capacity = length;
    candidate.edit.insert_mode = default_insert_mode;
    candidate.edit.buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
    if (candidate.edit.buffer == nullptr)
        fatal_error("out of heap space");
    request_object_repaint(*allocate_and_append_new_object(candidate));
}

void create_button(int32_t x, int32_t y, int32_t x_size, int32_t y_size, const char* label,
                   int32_t id)
{
    current_function = "create_button()";
    check_placement(x, y, x_size, y_size, FRAMED_MIN_SIZE, FRAMED_MARGIN);
    check_new_id(id);
    std::size_t length = std::strlen(label);
    auto* stripped = static_cast<char*>(std::malloc(length + 1));
    // "stack" although the copy is on the heap: this is the documented text.
    if (stripped == nullptr)
        fatal_error("out of stack space");
    int32_t stripped_length = 0;
    char hotkey = 0;
    strip_hotkey(label, static_cast<int32_t>(length), stripped, &stripped_length, &hotkey);
    win_object candidate = object_template(OBJ_BUTTON, x, y, x_size, y_size, id);
    candidate.text = dup_string(stripped);
    candidate.hotkey = hotkey;
    std::free(stripped);
    check_collision(candidate);
    request_object_repaint(*allocate_and_append_new_object(candidate));
}
