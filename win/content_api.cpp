// Changing and reading object contents, and the focus, by id on top_screen. What the painter
// reads changes under object_lock; nothing that can fail runs under it, so a
// fatal error never waits in its message box with the lock held.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "win/event_internal.h"
#include "win/form_rules.h"
#include "win/model.h"
#include "win/win.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The object of top_screen with that id, which must be of that kind;
// wrong_kind is the reason given otherwise.
win_object& object_of_kind(int32_t id, int32_t kind, const char* wrong_kind)
{
    require_screen();
    win_object* object = find_object(id);
    if (object->kind != kind)
        fatal_error(wrong_kind);
    return *object;
}

constexpr const char* NOT_AN_EDIT_FIELD = "object id does not denote an edit field";

} // namespace

void text_put(const char* text, int32_t id)
{
    current_function = "text_put()";
    win_object& object = object_of_kind(id, OBJ_TEXT, "object id does not denote a text");
    char* copy = dup_string(text);
    {
        lock_scope guard(object_lock);
        std::free(object.text);
        object.text = copy;
    }
    request_object_repaint(object);
}

void edit_put(const char* text, int32_t id)
{
    current_function = "edit_put()";
    win_object& object = object_of_kind(id, OBJ_EDIT, NOT_AN_EDIT_FIELD);
    std::size_t n = std::strlen(text);
    edit_line& edit = object.edit;
    if (n > static_cast<std::size_t>(edit.capacity))
        fatal_error("text is too long");
    {
        lock_scope guard(object_lock);
        edit.scroll = 0;
        edit.length = static_cast<int32_t>(n);
        std::memcpy(edit.buffer, text, n);
        edit.cursor = 0;
    }
    request_object_repaint(object);
}

void edit_get(char* buffer, int32_t buffer_size, int32_t id)
{
    current_function = "edit_get() / edit_get2()";
    const edit_line& edit = object_of_kind(id, OBJ_EDIT, NOT_AN_EDIT_FIELD).edit;
    // The bound is the capacity, not the length: a caller always has room for
    // the longest content.
    if (buffer_size < edit.capacity + 1)
        fatal_error("buffer_size is too small");
    std::memset(buffer, 0, static_cast<std::size_t>(buffer_size));
    std::memcpy(buffer, edit.buffer, static_cast<std::size_t>(edit.length));
}

void edit_get2(char* buffer, int32_t buffer_size, int32_t id)
{
    edit_get(buffer, buffer_size, id);
    trim_blanks(buffer);
}

void focus_put(int32_t id)
{
    current_function = "focus_put()";
    require_screen();
    win_object* object = find_object(id);
    if (object->kind == OBJ_TEXT)
        fatal_error("object id does not denote an edit field or a button");
    win_object* old_focus = top_screen->focus;
    set_focus(object);
    transfer_focus(old_focus, object);
}
