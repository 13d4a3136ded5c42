// Helpers for the event-layer tests: input posted to the real window, events
// read with get_event, fields set up directly, and a way to hold the GUI
// thread so that what the event layer invalidated can be looked at before it
// is painted.
#pragma once

#include "tests/harness/gdi_count.h"
#include "win/model.h"
#include "win/win.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Modifier bits for press.
constexpr int MOD_SHIFT_KEY = 1;
constexpr int MOD_CTRL_KEY = 2;
constexpr int MOD_ALT_KEY = 4;

// One key as the user gives it: a virtual key with modifiers, or a typed
// character (WM_CHAR) when ch is not 0.
struct key_input {
    int virtual_key;
    int modifiers;
    int ch;
};
key_input key(int virtual_key, int modifiers = 0);
key_input typed(int ch);
void press(const key_input& input);
void press_all(const std::vector<key_input>& inputs);
void type_text(const char* text);

// A mouse message at client coordinates; buttons are the MK_ bits after it.
void post_mouse(UINT message, WPARAM buttons, int x, int y);
// A wheel turn of delta (120 per notch).
void post_wheel(int delta);

// F12, which no handler consumes: get_event returns EVENT_KEY with value
// MARKER_VALUE for it.
constexpr int32_t MARKER_VALUE = 112;
void post_marker();
// Waits until the key queue holds a code (at most 5 s); everything posted
// before that code has then been handled by the GUI loop.
void wait_for_queued_key();
// The next event must be the marker's: nothing else came before it.
void expect_marker_next();

win_event next_event();
// "kind K id I value V" plus the geometry fields when they are not 0.
std::string describe(const win_event& event);
std::string describe(int32_t kind, int32_t id, int32_t value);

// Shows the window with the pointer kept away from it, paints it and forgets
// the size change of showing it.
void show_form();
// Content and state of an edit field, set as edit_put leaves it and then
// changed directly.
void set_field(int32_t id, const char* content, int32_t cursor, int32_t insert_mode = 1);
std::string field_content(int32_t id);
void focus_on(int32_t id);
bool button_pressed(int32_t id);

bool mouse_left_down();

// The width of text in the field's font, measured as the user sees it.
int32_t text_width(const win_object& field, const std::string& text);

// Holds the GUI thread, after it has handled every message posted so far,
// until resume_gui. Repaint requests flushed meanwhile stay in the window's
// update region.
void stall_gui();
void resume_gui();
// Waits until the window has nothing left to paint.
void wait_until_painted();
// The GDI counts once the window has nothing left to paint and the GUI thread
// has left the paint it was in (the update region is empty from the start of
// a paint, which holds a font and brushes until its end).
gdi_live settled_gdi_counts();
// Whether the window's update region is exactly the union of the rectangles.
bool update_region_is(const std::vector<RECT>& rects);
RECT object_client_rect(int32_t id);
RECT caret_strip(int32_t id);
