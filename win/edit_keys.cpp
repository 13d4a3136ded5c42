// The input handler of the focused edit field, its horizontal scrolling and
// the cursor placement of a click. Every key is applied under object_lock,
// including the measuring, so that the painter never sees half a key; the
// clipboard is read and written outside the lock. The handler asks for the
// caret's strip only when no repaint was asked for the caret's place yet.
//
// Text is measured in its displayed form (the content followed by blanks, in
// the ANSI code page) with the field's own font in a device context of the
// main window.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "support/step_stamps.h"
#include "win/edit_line_ops.h"
#include "win/event_internal.h"
#include "win/model.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A device context of the main window with the field's font selected, made
// at the first measurement: many keys need none (the cursor stays at the
// first visible column or moves left of it).
struct field_measure {
    const win_object& field;
    HDC dc;
    HFONT font;
    HGDIOBJ previous_font;
    // Displayed form of the field; capacity bytes are used.
    char displayed[EDIT_CAPACITY_MAX];
};

void close_measure(field_measure& measure)
{
    if (measure.dc == nullptr)
        return;
    SelectObject(measure.dc, measure.previous_font);
    DeleteObject(measure.font);
    ReleaseDC(host_window(), measure.dc);
}

int32_t measured_width(field_measure& measure, int32_t first, int32_t end)
{
    if (measure.dc == nullptr) {
        const win_object& field = measure.field;
        edit_displayed_form(field.edit, measure.displayed);
        oem_to_ansi_buffer(measure.displayed, measure.displayed, field.edit.capacity);
        measure.dc = GetDC(host_window());
        measure.font = create_font(field.font.face, field.font.height, field.font.style);
        measure.previous_font = SelectObject(measure.dc, measure.font);
    }
    SIZE size = {};
    GetTextExtentPoint32A(measure.dc, measure.displayed + first, end - first, &size);
    return size.cx;
}

// Where the caret of the focused field stands: every paint places it there.
// App only.
struct caret_place {
    const win_screen* screen;
    const win_object* field;
    int32_t cursor;
    int32_t scroll;
};

// The place for which a repaint that puts the caret there (the field's strip
// or the whole field) was last requested; none after the focus left a field.
caret_place requested_caret = {};

caret_place caret_place_of(const win_object& field)
{
    return {top_screen, &field, field.edit.cursor, field.edit.scroll};
}

bool same_caret_place(const caret_place& a, const caret_place& b)
{
    return a.screen == b.screen && a.field == b.field && a.cursor == b.cursor &&
           a.scroll == b.scroll;
}

void remember_caret_request(const win_object& field)
{
    requested_caret = top_screen->focus == &field ? caret_place_of(field) : caret_place{};
}

void request_field_repaint(const win_object& field)
{
    request_object_repaint(field);
    remember_caret_request(field);
}

// A NUL-terminated copy of the content, CF_OEMTEXT; a copy that cannot be
// allocated copies nothing.
void copy_to_clipboard(const edit_line& line)
{
    auto* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(line.length) + 1));
    if (text == nullptr)
        return;
    std::memcpy(text, line.buffer, static_cast<std::size_t>(line.length));
    text[line.length] = '\0';
    clipboard_put_text(text, CF_OEMTEXT);
    std::free(text);
}

// At most capacity characters of the clipboard's line, or null when there
// is none, the field cannot hold it, or there is no memory: the paste then
// changes nothing. The caller frees it.
char* read_clipboard(const edit_line& line)
{
    auto* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(line.capacity) + 1));
    if (text == nullptr)
        return nullptr;
    if (clipboard_get_line(text, line.capacity + 1) != 0) {
        std::free(text);
        return nullptr;
    }
    return text;
}

} // namespace

void request_caret_repaint(const win_object& field)
{
    repaint_rect strip = object_rect_on(*top_screen, field);
    strip.right = strip.left + 1;
    request_repaint(strip);
    remember_caret_request(field);
}

void update_scroll_x(win_object& field)
{
    lock_assert_held(object_lock, "update_scroll_x");
    edit_line& line = field.edit;
    field_measure measure{field, nullptr, nullptr, nullptr, {}};
    scroll_result result = scroll_for_cursor(
        line.scroll, line.cursor, field.x_size - EDIT_SCROLL_MARGIN,
        [&measure](int32_t first, int32_t end) { return measured_width(measure, first, end); });
    close_measure(measure);
    line.scroll = result.scroll;
    if (result.redraw)
        request_field_repaint(field);
    else
        request_caret_repaint(field);
}

void set_clicked_edit_col(win_object& field, int32_t x)
{
    {
        lock_scope guard(object_lock);
        edit_line& line = field.edit;
        field_measure measure{field, nullptr, nullptr, nullptr, {}};
        line.cursor = clicked_column(line.scroll, line.length, x, [&measure](int32_t column) {
            return measured_width(measure, column, column + 1);
        });
        close_measure(measure);
        update_scroll_x(field);
    }
    request_caret_repaint(field);
}

int edit_key_handler(win_object& field)
{
    edit_line& line = field.edit;
    line.changed = 0;
    for (;;) {
        // A caret whose repaint was asked for at this place already gets
        // there: a key that is already queued then does not wait for a paint
        // of the strip, which holds object_lock for half a millisecond.
        if (!same_caret_place(requested_caret, caret_place_of(field)))
            request_caret_repaint(field);
        int code = fetch_raw_event();
        edit_key_effect effect = classify_edit_key(code);
        if (effect == edit_key_effect::not_handled)
            return code;
        // Only this thread changes the content, so it reads it without the lock.
        if (effect == edit_key_effect::copy)
            copy_to_clipboard(line);
        char* pasted = effect == edit_key_effect::paste ? read_clipboard(line) : nullptr;
        {
            lock_scope guard(object_lock);
            if (effect == edit_key_effect::applied)
                apply_edit_key(line, code);
            else if (pasted != nullptr)
                edit_paste(line, pasted);
            update_scroll_x(field);
        }
        std::free(pasted);
        if (line.changed) {
            STEP_STAMP(edit_applied);
            request_field_repaint(field);
            return RAW_EDIT_CHANGED;
        }
    }
}
