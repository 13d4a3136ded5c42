// The decisions of the event layer as functions of plain values: what a code
// means to get_event, the value of a function-key event, the letter of an
// Alt+letter code, and the raw code that a change of the mouse state gives.
// No platform calls, no windows.h.
#pragma once

#include <cstdint>

enum class event_action {
    ignore,
    hotkey,
    focus_forward,
    focus_back,
    function_key,
    click,
    wheel,
    resized,
    edit_changed,
    button_enter,
};
event_action classify_event_code(int code);

// The value of the kind 6 event for Escape, F1..F12 and Ctrl+Enter; 0 for
// every other code.
int32_t function_key_value(int code);

// 'A'..'Z' for KEY_ALT_A..KEY_ALT_Z, 0 for every other code.
char hotkey_letter(int code);

// What the raw fetch last reported about the mouse.
struct mouse_memory {
    int32_t x, y;
    // A button was down at the last reported press or release.
    int32_t was_down;
};

// The raw code for the current buttons and pointer position, or 0 when the
// mouse gives none: a drag (moved while held), a press, a release. Stores a
// new position even when it reports nothing. The middle button plays no part.
int mouse_report(mouse_memory& memory, int left, int right, int x, int y);
