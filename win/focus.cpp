// Focus and clicks on top_screen: moving the focus along the ring, hotkeys,
// finding the object under the pointer, the button's input handler and the
// pressed look of a button. Every store of a screen's focus takes
// object_lock, because the painter reads it to place the caret and the focus
// mark.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "win/event_internal.h"
#include "win/form_rules.h"
#include "win/model.h"
#include "win/win_internal.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace {

// However the GUI thread fares, a press is drawn at most this long before
// the application goes on.
constexpr DWORD PAINT_WAIT_LIMIT_MS = 1000;
// The wait for the paint looks again this often; the painter sends no wake.
constexpr int PAINT_POLL_MS = 10;

bool window_can_paint()
{
    HWND window = host_window();
    return IsWindowVisible(window) && !IsIconic(window);
}

} // namespace

// Waits until the GUI thread has painted what the last flush asked for. A
// hidden or minimised window paints nothing, and a GUI thread that is held up
// must not hold the application, so the wait also ends on those and after
// PAINT_WAIT_LIMIT_MS.
void wait_for_paint()
{
    DWORD start = GetTickCount();
    while (paint_done.load() == 0 && window_can_paint() &&
           GetTickCount() - start < PAINT_WAIT_LIMIT_MS)
        wait_for_input(WAIT_MOUSE | WAIT_TIMER, PAINT_POLL_MS);
}

void set_focus(win_object* object)
{
    lock_scope guard(object_lock);
    top_screen->focus = object;
}

win_object* move_focus(bool forward)
{
    win_screen& screen = *top_screen;
    win_object* old_focus = screen.focus;
    if (old_focus == nullptr)
        return nullptr;
    // The walk ends at the old focus at the latest, which is never a text.
    win_object* object = old_focus;
    do {
        object = forward ? object->next : object->prev;
    } while (object->kind == OBJ_TEXT);
    set_focus(object);
    transfer_focus(old_focus, object);
    return object;
}

void transfer_focus(win_object* old_focus, win_object* new_focus)
{
    if (old_focus == new_focus)
        return;
    for (win_object* object : {old_focus, new_focus}) {
        if (object == nullptr)
            continue;
        if (object->kind == OBJ_EDIT)
            request_caret_repaint(*object);
        else if (object->kind == OBJ_BUTTON)
            request_object_repaint(*object);
    }
}

win_object* find_hotkey_object(char letter)
{
    win_screen& screen = *top_screen;
    if (screen.focus == nullptr)
        return nullptr;
    return find_ring_object(screen, screen.focus->next, [letter](const win_object& object) {
        return object.hotkey != 0 && ascii_upper_case(object.hotkey) == letter;
    });
}

win_object* hit_test(int32_t* x, int32_t* y)
{
    // Where the press went down: by now the pointer may be elsewhere.
    int32_t px = 0, py = 0;
    last_reported_position(&px, &py);
    win_screen& screen = *top_screen;
    px -= screen.inner_x;
    py -= screen.inner_y;
    win_object* object = find_ring_object(screen, screen.first, [px, py](const win_object& o) {
        return o.kind != OBJ_TEXT && px >= o.x && px < o.x + o.x_size && py >= o.y &&
               py < o.y + o.y_size;
    });
    if (object != nullptr) {
        *x = px - object->x;
        *y = py - object->y;
    }
    return object;
}

void execute_object_click(win_object& object, int32_t x, int32_t)
{
    if (object.kind == OBJ_EDIT)
        set_clicked_edit_col(object, x);
}

int button_key_handler(win_object&)
{
    int code = fetch_raw_event();
    return code == KEY_ENTER ? RAW_BUTTON_ENTER : code;
}

void press_button_feedback(win_object& button)
{
    std::atomic_ref<int32_t>(button.pressed).store(1);
    request_object_repaint(button);
    flush_repaints();
    wait_for_paint();
    wait_for_mouse_buttons_up();
}
