// Helpers for the form-layer tests that run in the test program's own window.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The colours that the tests expect on the screen, written out here rather
// than taken from the painter's palette.
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF GREY = RGB(128, 128, 128);
constexpr COLORREF FACE = RGB(192, 192, 192);
constexpr COLORREF LIGHT = RGB(224, 224, 224);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF NAVY = RGB(0, 0, 128);
// Stands for "not painted".
constexpr COLORREF MAGENTA = RGB(255, 0, 255);

// The first create_screen, with the frame added to the wanted client size.
void create_main_screen(int32_t client_width, int32_t client_height, int32_t x = 100,
                        int32_t y = 100, const char* caption = "T");

// The window's outer rectangle.
RECT window_rect();

// Waits until the GUI thread has handled everything sent to the window before.
void sync_with_gui_thread();

// Waits up to timeout_ms for paint_done to become 1.
bool wait_for_paint_done(DWORD timeout_ms);

// How long the tests wait for what another thread brings about.
constexpr DWORD SETTLE_TIMEOUT_MS = 5000;

// Waits up to SETTLE_TIMEOUT_MS for a condition that another thread brings
// about.
template <typename condition>
bool eventually(condition holds)
{
    DWORD start = GetTickCount();
    while (!holds()) {
        if (GetTickCount() - start >= SETTLE_TIMEOUT_MS)
            return false;
        Sleep(5);
    }
    return true;
}

// The pixel of the main window's client area at (x, y), read now.
COLORREF client_pixel(int x, int y);

// Waits up to SETTLE_TIMEOUT_MS for the client pixel at (x, y) to be color.
// Wine 10 puts a newly shown window's paint on its surface a few milliseconds
// after ShowWindow and UpdateWindow return, so a test reads a pixel only once
// it shows what the test waits for; the failure names the last one read.
::testing::AssertionResult client_pixel_becomes(int x, int y, COLORREF color);

// The objects of top_screen in ring order, starting at first.
std::string ring_ids();
