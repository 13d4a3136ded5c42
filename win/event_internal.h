// The steps of get_event between the files of the event layer: the raw input
// fetch, the input handlers of edit fields and buttons, focus and clicks, and
// the clipboard. Everything runs on the application thread.
//
// Reading guide: get_event (get_event.cpp) asks the focused object's handler
// for the next code (edit_key_handler in edit_keys.cpp, button_key_handler in
// focus.cpp); both read raw codes from fetch_raw_event (raw_events.cpp) and
// hand back what they do not consume. get_event then moves the focus, runs
// clicks and hotkeys (focus.cpp) or turns the code into a win_event. The
// editing itself is in edit_line_ops.h, the pure dispatch decisions in
// event_rules.h, the clipboard in clipboard.cpp.
//
// Results: misuse ends in fatal_error, never in a returned error; the
// clipboard calls return 0 on success and -1 on failure.
#pragma once

#include "win/model.h"

#include <cstdint>

// Raw codes; no key code lies in this range.
constexpr int RAW_PRESS_LEFT = -30000;
// Only the right mouse button is down.
constexpr int RAW_PRESS_RIGHT = -30001;
constexpr int RAW_EDIT_CHANGED = -30003;
constexpr int RAW_BUTTON_ENTER = -30007;
constexpr int RAW_DRAG = -30008;
constexpr int RAW_RELEASE = -30009;
constexpr int RAW_WHEEL = -30010;
constexpr int RAW_RESIZED = -30011;
// The time of get_event_timed has passed, or socket news came.
constexpr int RAW_DEADLINE = -30012;

// Waits for the next raw code: mouse changes before keys, and both before
// RAW_DEADLINE while a deadline is set.
int fetch_raw_event();
// From now on the fetch also returns RAW_DEADLINE at the tick count
// deadline_tick, or at once on socket news; until clear_fetch_deadline.
void set_fetch_deadline(uint32_t deadline_tick);
void clear_fetch_deadline();
// Draws every pressed button released again, once the mouse buttons are up.
void release_pressed_buttons();
// The pointer position of the last report: for a press, where it went down.
void last_reported_position(int32_t* x, int32_t* y);
// The notches delivered with the last RAW_WHEEL.
extern int last_wheel_steps;
// Returns once neither the left nor the right mouse button is down.
void wait_for_mouse_buttons_up();

// Returns RAW_EDIT_CHANGED once a key changed the field, or the first code
// that the field does not handle.
int edit_key_handler(win_object& field);
// Brings the field's scroll in line with its cursor; object_lock held.
void update_scroll_x(win_object& field);
// x: pixels from the field's left edge.
void set_clicked_edit_col(win_object& field, int32_t x);
// Asks for the one-pixel strip at the field's left edge, so that the painter
// moves the caret without drawing the field.
void request_caret_repaint(const win_object& field);

// format: a clipboard format, CF_OEMTEXT for the fields. 0 or -1.
int clipboard_put_text(const char* text, unsigned int format);
// The clipboard's text as a field takes it (paste_line): at most size - 1
// OEM characters, always NUL-terminated. 0, or -1 when there is none or the
// field cannot hold it.
int clipboard_get_line(char* buffer, int32_t size);

// Enter on a button becomes RAW_BUTTON_ENTER; every other code is handed back.
int button_key_handler(win_object& button);
// Makes the look of both objects follow a focus change; either may be null.
void transfer_focus(win_object* old_focus, win_object* new_focus);
// x, y: the pointer relative to the object's top-left.
void execute_object_click(win_object& object, int32_t x, int32_t y);
// letter: 'A'..'Z'. Searches from the object after the focus; null for none.
win_object* find_hotkey_object(char letter);
// The edit field or button where the last reported press went down, with
// that point relative to its top-left; null for none.
win_object* hit_test(int32_t* x, int32_t* y);
// Draws the button pressed and waits until it is seen (or cannot be) and the
// mouse buttons are up.
void press_button_feedback(win_object& button);
// Moves the focus to the next (forward) or previous focusable object of
// top_screen and returns it; null when the screen has no focus.
win_object* move_focus(bool forward);
// Stores the new focus of top_screen under object_lock.
void set_focus(win_object* object);
