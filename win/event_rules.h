// The decisions of the event layer as functions of plain values: what a code
// means to get_event, the value of a function-key event, the letter of an
// Alt+letter code, and the raw code that a change of the mouse state gives.
// No platform calls, no windows.h.
#pragma once

#include "host/mouse_presses.h"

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

// The value of the EVENT_KEY event for Escape, F1..F12 and Ctrl+Enter; 0 for
// every other code.
int32_t function_key_value(int code);

// 'A'..'Z' for KEY_ALT_A..KEY_ALT_Z, 0 for every other code.
char hotkey_letter(int code);

// The mouse as the raw fetch reads it.
struct mouse_sample {
    int32_t left, right;
    int32_t x, y;
    mouse_press_count left_presses, right_presses;
};

// What the raw fetch last reported about the mouse.
struct mouse_memory {
    int32_t x, y;
    // A button was down at the last reported press or release.
    int32_t was_down;
    // The press counts when the current fetch began.
    uint32_t noted_left_presses, noted_right_presses;
};

// Called at the start of each fetch with the code that the last fetch
// returned. The presses counted so far are taken as seen, so that a click
// made while the application was busy with that code is not reported. After
// RAW_RELEASE or RAW_DRAG the counts are kept: callers fetch again at once
// after those codes, so a press counted meanwhile is a new click.
void note_mouse_presses(mouse_memory& memory, const mouse_sample& sample, int previous_code);

// The raw code for the current buttons and pointer position, or 0 when the
// mouse gives none: a drag (moved while held), a press, a release. Stores a
// new position even when it reports nothing. A press counted since the fetch
// began whose button is already up again is reported as a press where it went
// down; the release follows at the next report. The middle button plays no
// part.
int mouse_report(mouse_memory& memory, const mouse_sample& sample);
