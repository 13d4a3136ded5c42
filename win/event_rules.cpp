// The code table of get_event and the mouse comparison of the raw fetch.
#include "win/event_rules.h"

#include "host/key_codes.h"
#include "win/event_internal.h"
#include "win/win.h"

event_action classify_event_code(int code)
{
    if (hotkey_letter(code) != 0)
        return event_action::hotkey;
    if (function_key_value(code) != 0)
        return event_action::function_key;
    switch (code) {
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_CTRL_TAB:
    case KEY_DOWN:
    case KEY_RIGHT:
        return event_action::focus_forward;
    case KEY_SHIFT_TAB:
    case KEY_UP:
    case KEY_LEFT:
        return event_action::focus_back;
    case RAW_PRESS_LEFT:
    case RAW_PRESS_RIGHT:
        return event_action::click;
    case RAW_WHEEL:
        return event_action::wheel;
    case RAW_RESIZED:
        return event_action::resized;
    case RAW_EDIT_CHANGED:
        return event_action::edit_changed;
    case RAW_BUTTON_ENTER:
        return event_action::button_enter;
    case RAW_DEADLINE:
        return event_action::deadline;
    default:
        return event_action::ignore;
    }
}

int32_t function_key_value(int code)
{
    if (code == KEY_ESCAPE)
        return KEY_VALUE_ESCAPE;
    // F1..F10 are consecutive codes downwards, and so are F11 and F12.
    if (code <= KEY_F1 && code >= KEY_F10)
        return KEY_VALUE_F1 + (KEY_F1 - code);
    if (code == KEY_F11 || code == KEY_F12)
        return KEY_VALUE_F1 + 10 + (KEY_F11 - code);
    if (code == KEY_CTRL_ENTER)
        return KEY_VALUE_CTRL_ENTER;
    // An edit field copies itself; elsewhere the application may copy.
    if (code == KEY_CTRL_C)
        return KEY_VALUE_CTRL_C;
    return 0;
}

char hotkey_letter(int code)
{
    if (code <= KEY_ALT_A && code >= KEY_ALT_Z)
        return static_cast<char>('A' + (KEY_ALT_A - code));
    return 0;
}

namespace {

// Stores the pointer position; true when it moved.
bool note_position(mouse_memory& memory, const mouse_sample& sample)
{
    if (sample.x == memory.x && sample.y == memory.y)
        return false;
    memory.x = sample.x;
    memory.y = sample.y;
    return true;
}

// Whether the oldest waiting press may be reported before the queued keys.
bool press_due(const mouse_sample& sample)
{
    const mouse_press& press = sample.oldest_press;
    return press.waits_for_keys == 0 ||
           static_cast<int32_t>(sample.keys_taken - press.keys_before) >= 0;
}

} // namespace

mouse_report_result mouse_report(mouse_memory& memory, const mouse_sample& sample)
{
    bool down = sample.left != 0 || sample.right != 0;
    if (memory.was_down != 0) {
        bool moved = note_position(memory, sample);
        // A press that waits went down after the reported one had ended.
        if (sample.queued_presses != 0 || !down) {
            memory.was_down = 0;
            return {RAW_RELEASE, false};
        }
        return {moved ? RAW_DRAG : 0, false};
    }
    if (sample.queued_presses != 0) {
        // Its button may be the one held now: the keys come first.
        if (!press_due(sample))
            return {0, false};
        const mouse_press& press = sample.oldest_press;
        memory.x = press.x;
        memory.y = press.y;
        memory.was_down = 1;
        // The newest press may be one that is still held, with both buttons
        // down by now: then it is a left press.
        bool held_left = sample.queued_presses == 1 && sample.left != 0;
        return {press.right != 0 && !held_left ? RAW_PRESS_RIGHT : RAW_PRESS_LEFT, true};
    }
    note_position(memory, sample);
    if (!down)
        return {0, false};
    memory.was_down = 1;
    return {sample.left != 0 ? RAW_PRESS_LEFT : RAW_PRESS_RIGHT, false};
}
