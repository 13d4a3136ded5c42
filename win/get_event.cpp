// get_event: the application's only way to receive input. The focused
// object's handler consumes what concerns it; the code it hands back moves
// the focus, runs a hotkey or a click, or becomes an event. A code that means
// nothing to the screen is ignored and the handler is asked again.
#include "host/zerud32_form.h"
#include "support/step_stamps.h"
#include "win/event_internal.h"
#include "win/event_rules.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdint>

namespace {

int next_code()
{
    win_object* focus = top_screen->focus;
    if (focus == nullptr)
        return fetch_raw_event();
    if (focus->kind == OBJ_EDIT)
        return edit_key_handler(*focus);
    return button_key_handler(*focus);
}

void focus_event(win_event& event, const win_object& object, int32_t value)
{
    event.kind = EVENT_FOCUS;
    event.object_id = object.id;
    event.value = value;
}

// One action each: they fill in the event and return whether the code became
// one.
bool hotkey_event(int code, win_event& event)
{
    win_object* target = find_hotkey_object(hotkey_letter(code));
    if (target == nullptr)
        return false;
    win_object* old_focus = top_screen->focus;
    set_focus(target);
    transfer_focus(old_focus, target);
    focus_event(event, *target, code);
    return true;
}

bool focus_move_event(int code, bool forward, win_event& event)
{
    win_object* moved = move_focus(forward);
    if (moved == nullptr)
        return false;
    focus_event(event, *moved, code);
    return true;
}

// Draws the button pressed until it is seen and the mouse buttons are up.
bool button_event(win_object& button, win_event& event)
{
    press_button_feedback(button);
    event.kind = EVENT_BUTTON_PRESSED;
    event.object_id = button.id;
    return true;
}

bool click_event(win_event& event)
{
    int32_t x = 0, y = 0;
    win_object* clicked = hit_test(&x, &y);
    if (clicked == nullptr)
        return false;
    transfer_focus(top_screen->focus, clicked);
    set_focus(clicked);
    execute_object_click(*clicked, x, y);
    if (clicked->kind == OBJ_BUTTON)
        return button_event(*clicked, event);
    focus_event(event, *clicked, 0);
    return true;
}

// Returns whether the code became an event.
bool dispatch(int code, win_event& event)
{
    switch (classify_event_code(code)) {
    case event_action::hotkey:
        return hotkey_event(code, event);
    case event_action::focus_forward:
        return focus_move_event(code, true, event);
    case event_action::focus_back:
        return focus_move_event(code, false, event);
    case event_action::function_key:
        event.kind = EVENT_KEY;
        event.value = function_key_value(code);
        return true;
    case event_action::click:
        return click_event(event);
    case event_action::wheel:
        event.kind = EVENT_WHEEL;
        event.y = last_wheel_steps;
        return true;
    case event_action::resized:
        event.kind = EVENT_RESIZED;
        get_window_geometry(&event.x, &event.y, &event.width, &event.height);
        return true;
    case event_action::edit_changed:
        event.kind = EVENT_EDIT_CHANGED;
        event.object_id = top_screen->focus->id;
        return true;
    case event_action::button_enter:
        return button_event(*top_screen->focus, event);
    case event_action::deadline:
        event.kind = EVENT_DEADLINE;
        return true;
    case event_action::ignore:
        return false;
    }
    return false;
}

} // namespace

namespace {

void next_event(win_event* event)
{
    *event = {};
    require_screen();
    show_main_window();
    flush_repaints();
    while (!dispatch(next_code(), *event)) {
    }
    STEP_STAMP_IF(event->kind == EVENT_BUTTON_PRESSED, press_event);
}

} // namespace

void get_event(win_event* event)
{
    current_function = "get_event()";
    next_event(event);
}

void get_event_timed(win_event* event, int32_t timeout_ms)
{
    current_function = "get_event_timed()";
    set_fetch_deadline(GetTickCount() + static_cast<uint32_t>(timeout_ms > 0 ? timeout_ms : 0));
    next_event(event);
    clear_fetch_deadline();
}
