// The code table of get_event and the mouse comparison of the raw fetch.
#include "win/event_rules.h"

#include "host/key_codes.h"
#include "win/events.h"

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
    default:
        return event_action::ignore;
    }
}

int32_t function_key_value(int code)
{
    if (code == KEY_ESCAPE)
        return 100;
    if (code <= KEY_F1 && code >= KEY_F10)
        return 42 - code;
    if (code == KEY_F11 || code == KEY_F12)
        return -22 - code;
    if (code == KEY_CTRL_ENTER)
        return 256;
    return 0;
}

char hotkey_letter(int code)
{
    if (code <= KEY_ALT_A && code >= KEY_ALT_Z)
        return static_cast<char>('A' + (KEY_ALT_A - code));
    return 0;
}

namespace {

// From here on, only presses counted after this sample are new.
void take_press_counts(mouse_memory& memory, const mouse_sample& sample)
{
    memory.noted_left_presses = sample.left_presses.count;
    memory.noted_right_presses = sample.right_presses.count;
}

} // namespace

void note_mouse_presses(mouse_memory& memory, const mouse_sample& sample, int previous_code)
{
    if (previous_code != RAW_RELEASE && previous_code != RAW_DRAG)
        take_press_counts(memory, sample);
}

int mouse_report(mouse_memory& memory, const mouse_sample& sample)
{
    bool down = sample.left != 0 || sample.right != 0;
    bool was_down = memory.was_down != 0;
    if (sample.x != memory.x || sample.y != memory.y) {
        memory.x = sample.x;
        memory.y = sample.y;
        if (was_down && down)
            return RAW_DRAG;
    }
    if (!was_down && down) {
        // This press is reported; its count must not report it again.
        take_press_counts(memory, sample);
        memory.was_down = 1;
        return sample.left != 0 ? RAW_PRESS_LEFT : RAW_PRESS_RIGHT;
    }
    if (!was_down) {
        // Pressed and released again since the fetch began.
        bool left = sample.left_presses.count != memory.noted_left_presses;
        bool right = sample.right_presses.count != memory.noted_right_presses;
        if (!left && !right)
            return 0;
        const mouse_press_count& press = left ? sample.left_presses : sample.right_presses;
        take_press_counts(memory, sample);
        memory.x = press.x;
        memory.y = press.y;
        memory.was_down = 1;
        return left ? RAW_PRESS_LEFT : RAW_PRESS_RIGHT;
    }
    if (!down) {
        memory.was_down = 0;
        return RAW_RELEASE;
    }
    return 0;
}
