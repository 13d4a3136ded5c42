// The form layer (win layer): what the application calls. Every call runs on
// the application thread; texts are in the OEM code page.
//
// Reading guide: the application builds a form with set_font, create_screen
// and the creators, changes or reads contents with text_put, edit_put,
// edit_get and edit_get2, and waits for input with get_event. The host's
// window procedure calls the layer through win_host.h. Inside the layer:
// model.h holds the records and the model's calls, win_internal.h the
// platform calls that the form, the editing and the painter share,
// event_internal.h the steps of get_event (raw input, input handlers, focus,
// clipboard), painter.h the drawing calls; form_rules.h, event_rules.h,
// edit_line_ops.h, paint_rules.h and frame_shapes.h are the decisions as
// functions of plain values.
//
// Results: no call returns an error; every misuse ends the process through
// fatal_error, after a message box that names the call and the reason.
#pragma once

#include <cstdint>

void set_font(const char* face, int32_t font_height);
// The first call places, sizes and captions the main window, whose client
// area becomes the main screen; later calls make nested screens inside it.
void create_screen(int32_t x, int32_t y, int32_t x_size, int32_t y_size, const char* caption);
// Frame thickness on each side of the main window; any pointer may be null.
void get_border_sizes(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
void create_text(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t id);
// length: capacity of the field, 1 .. EDIT_CAPACITY_MAX (512).
void create_edit(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t length,
                 int32_t id);
// An '&' in the label marks the character after it as the hotkey.
void create_button(int32_t x, int32_t y, int32_t x_size, int32_t y_size, const char* label,
                   int32_t id);
void text_put(const char* text, int32_t id);
void edit_put(const char* text, int32_t id);
// buffer_size must be at least the field's capacity + 1.
void edit_get(char* buffer, int32_t buffer_size, int32_t id);
// edit_get without the blanks at both ends.
void edit_get2(char* buffer, int32_t buffer_size, int32_t id);
// Moves the focus of top_screen to the edit field or button with that id,
// as a click would, but without pressing it.
void focus_put(int32_t id);

// A field that an event kind does not name stays 0.
struct win_event {
    int32_t kind;
    // 0 for EVENT_KEY, EVENT_WHEEL and EVENT_RESIZED.
    int32_t object_id;
    int32_t value;
    // Left edge of the window (EVENT_RESIZED).
    int32_t x;
    // Wheel notches (EVENT_WHEEL, positive away from the user); top edge of
    // the window (EVENT_RESIZED).
    int32_t y;
    // Outer size of the window (EVENT_RESIZED).
    int32_t width;
    int32_t height;
};

// Event kinds.
constexpr int32_t EVENT_EDIT_CHANGED = 1;
constexpr int32_t EVENT_BUTTON_PRESSED = 5;
// value: 100 Escape, 101..112 F1..F12, 256 Ctrl+Enter, 257 Ctrl+C (outside an
// edit field, which copies its own content).
constexpr int32_t EVENT_KEY = 6;
constexpr int32_t KEY_VALUE_ESCAPE = 100;
// F1..F12 are KEY_VALUE_F1 .. KEY_VALUE_F1 + 11.
constexpr int32_t KEY_VALUE_F1 = 101;
constexpr int32_t KEY_VALUE_CTRL_ENTER = 256;
constexpr int32_t KEY_VALUE_CTRL_C = 257;
constexpr int32_t EVENT_WHEEL = 10;
// value: the key code that moved the focus, 0 after a click.
constexpr int32_t EVENT_FOCUS = 11;
constexpr int32_t EVENT_RESIZED = 12;
// The time given to get_event_timed has passed, or socket news came for the
// calling thread (its connections or its lookup): nothing else is filled in.
constexpr int32_t EVENT_DEADLINE = 13;

// Waits for the next event of top_screen; shows the window the first time.
void get_event(win_event* event);
// get_event that also ends with EVENT_DEADLINE after timeout_ms, or sooner
// on socket news; every input that waits comes first, and none is lost.
void get_event_timed(win_event* event, int32_t timeout_ms);

// Hands the changes made so far to the window to be painted, without
// waiting for the paint: before a step that blocks the application thread.
void flush_screen();
// Hands the changes to the window and waits until they are painted (at
// most a second; not at all while the window cannot paint).
void paint_screen_now();
// Puts the text (OEM code page) on the clipboard; the clipboard keeps what
// it had when that fails.
void clipboard_put(const char* text);
// Asks for the user's attention: the window flashes while it is not in
// front, and beeps once.
void ask_for_attention_of_user();
