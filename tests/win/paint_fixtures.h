// Helpers of the painter's tests: 32-bit canvases to draw into or to copy the
// window into, paints on the GUI thread, the caret as the system reports it.
#pragma once

#include "tests/win/win_fixtures.h"
#include "win/model.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A top-down 32-bit DIB section selected into a memory device context.
struct canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old_bitmap = nullptr;
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    canvas(int w, int h, COLORREF fill);
    ~canvas();
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;

    COLORREF at(int x, int y) const;
    void fill(int x, int y, int w, int h, COLORREF color);
};

// Copies the main window's client area (from its top-left corner) into the
// canvas.
void capture_client(canvas& into);

// Writes the canvas as a 24-bit BMP file.
bool write_bmp(const canvas& picture, const std::string& path);

// Runs call on the GUI thread, inside the window's message handling.
void run_on_gui_thread(const std::function<void()>& call);

// paint_window on the GUI thread with object_lock held, as the window
// procedure calls it, into dc with the given update rectangle.
void paint_into(HDC dc, RECT update);

// Keeps the window above every other, so that no window left over from
// another test hides a part of it.
void stay_on_top();

// Shows the window on top, lets it paint its whole client area and waits for
// that paint to be on the screen (its bottom-right client pixel, which no
// case covers with an object, in the face colour).
::testing::AssertionResult show_and_paint_all();
// Paints what is invalid now and waits until that paint has ended.
void paint_now();

// Flushes the repaint requests and waits until the GUI thread has painted.
void flush_and_wait();

// The caret of the GUI thread as the system reports it.
struct caret_state {
    bool exists;
    bool shown;
    RECT rect;
};
caret_state gui_caret();

// Width and height of text in a font made from spec, as the painter measures.
SIZE text_extent(const win_font& spec, const char* text);

// The bounding box of the pixels inside area that are not background;
// empty (all zero) when there are none.
RECT ink_box(const canvas& picture, RECT area, COLORREF background);

// The reference for a line of text: GDI's own output of text in a font made
// from spec, with its origin at (x, y), cut at clip, which is filled with
// background.
void render_text(canvas& into, const win_font& spec, const char* text, int x, int y, RECT clip,
                 COLORREF color, COLORREF background);

// The first pixel of area whose colour differs from what expected gives for
// it, and how many differ.
struct pixel_mismatch {
    int count;
    int x, y;
    COLORREF actual, expected;
};
pixel_mismatch compare_area(const canvas& picture, RECT area,
                            const std::function<COLORREF(int x, int y)>& expected);

// Prints a mismatch for a failing expectation.
std::string describe(const pixel_mismatch& m);

RECT block(int x, int y, int w, int h);

// The frame colours at (dx, dy) of a w x h rectangle, or nothing inside the
// frame. Buttons at rest: white top row and left column, grey inner bottom
// row and right column, black outer bottom row and right column. Pressed:
// black top and left, grey just inside them, white bottom and right.
std::optional<COLORREF> button_frame(bool pressed, int dx, int dy, int w, int h);
// Edit fields: grey outer top and left, black inner top and left, light
// inner bottom and right, white outer bottom and right.
std::optional<COLORREF> sunken_frame(int dx, int dy, int w, int h);
// Nested screens: light outer top and left, white inner top and left, grey
// inner bottom and right, black outer bottom and right.
std::optional<COLORREF> raised_frame(int dx, int dy, int w, int h);
