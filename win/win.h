// The form layer (win layer): what the application and the other layers may
// call.
//
// Reading guide: the records and the platform-free operations on them are in
// model.h (included here); form_rules.h holds the pure decisions behind the
// checks. The application builds a form with set_font, create_screen and the
// creators, and changes or reads contents with text_put, edit_put, edit_get and
// edit_get2. Every misuse ends in fatal_error. The painter and the event layer
// use the palette, frame_pens, fill_rect_color, create_font, the code-page
// conversions and flush_repaints. All calls run on the application thread
// unless their comment says otherwise.
//
// Results: the form layer returns no error codes; every misuse ends in
// fatal_error, and only the clipboard calls (events.h) return 0 or -1.
#pragma once

#include "win/events.h"
#include "win/model.h"
#include "win/win_host.h"

#include <windows.h>

#include <cstdint>

// Application interface. Texts are in the OEM code page.
void set_font(const char* face, int32_t font_height);
// The first call places, sizes and captions the main window, whose client
// area becomes the main screen; later calls make nested screens inside it.
void create_screen(int32_t x, int32_t y, int32_t x_size, int32_t y_size, const char* caption);
// Frame thickness on each side of the main window; any pointer may be null.
void get_border_sizes(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
void create_text(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t id);
// length: capacity of the field, 1 .. EDIT_CAPACITY_MAX.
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

// System metrics and conversions shared with the painter and the editing.
// The caller deletes the font.
HFONT create_font(const char* face, int32_t height, uint32_t style);
// source and destination may be the same buffer.
void oem_to_ansi_string(const char* source, char* destination);
void oem_to_ansi_buffer(const char* source, char* destination, int32_t count);
void get_screen_size(int32_t* width, int32_t* height);
void get_work_area(int32_t* x, int32_t* y, int32_t* x_size, int32_t* y_size);

// The palette, 0x00BBGGRR.
constexpr COLORREF text_color = 0x000000;
constexpr COLORREF shadow_color = 0x808080;
constexpr COLORREF face_color = 0xC0C0C0;
constexpr COLORREF light_color = 0xE0E0E0;
constexpr COLORREF highlight_color = 0xFFFFFF;
constexpr COLORREF field_color = 0xFFFFFF;
constexpr COLORREF title_color = 0x800000;
constexpr COLORREF title_text_color = 0xFFFFFF;

// Solid one-pixel pens in the palette colours, indexed by the PEN_ constants
// of frame_shapes.h. Written by GUI at window creation and destruction under
// object_lock; valid in between, read by GUI while it paints.
constexpr int FRAME_PEN_COUNT = 5;
extern HPEN frame_pens[FRAME_PEN_COUNT];

// GUI, during a paint: fills (x, y) to (x + w, y + h), right and bottom
// exclusive, with a brush made for this fill alone.
void fill_rect_color(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, COLORREF color);

// Hands the repaint-request table to Windows and empties it; paint_done
// becomes 0 when a paint is now due and stays 1 when the table was empty.
void flush_repaints();

// Exit status of a process ended by fatal_error.
constexpr UINT FATAL_ERROR_EXIT_CODE = 2;
