// The form layer's platform calls between its own files: fonts, code-page
// conversion and screen metrics (the form calls, the editing and the
// painter), the palette, the frame pens and fills (the painter), the hand-over
// of repaint requests and the exit status of a fatal error. All calls run on
// the application thread unless their comment says otherwise.
#pragma once

#include <windows.h>

#include <cstdint>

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
// Waits until the GUI thread has painted what the last flush asked for.
void wait_for_paint();

// Exit status of a process ended by fatal_error.
constexpr UINT FATAL_ERROR_EXIT_CODE = 2;
