// The decisions of the event layer as functions of plain values: what a code
// means to get_event, the value of a function-key event, the letter of an
// Alt+letter code, and the raw code that a change of the mouse state gives.
// No platform calls, no windows.h.
#pragma once

#include "host/mouse_sample.h"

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
    deadline,
};
event_action classify_event_code(int code);

// The value of the EVENT_KEY event for Escape, F1..F12 and Ctrl+Enter; 0 for
// every other code.
int32_t function_key_value(int code);

// 'A'..'Z' for KEY_ALT_A..KEY_ALT_Z, 0 for every other code.
char hotkey_letter(int code);

// What the raw fetch last reported about the mouse (mouse_sample, the look
// it compares, is the host's).
struct mouse_memory {
    int32_t x, y;
    // A button was down at the last reported press or release.
    int32_t was_down;
};

struct mouse_report_result {
    // The raw code, or 0 when the mouse gives none.
    int code;
    // The code reports the sample's oldest waiting press: the caller takes
    // it from the queue.
    bool press_taken;
};

// The raw code for a look at the mouse: a press, a release, a drag (moved
// while held). Every waiting press is reported, oldest first and where it
// went down, also when its button is up again (its release then follows),
// so that presses made while the application was busy are acted on in
// order. A press that another one follows has been released. A press that
// found others waiting is reported only once the keys queued before it are
// taken (until then the mouse gives no code and the caller takes a key). A
// button seen down with no press waiting (the queue was full, or the press
// began outside the window) is reported as a press at the pointer. Stores a
// new position even when it reports nothing. The middle button plays no
// part.
mouse_report_result mouse_report(mouse_memory& memory, const mouse_sample& sample);
