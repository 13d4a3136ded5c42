// Helpers for the form-layer tests that run in the test program's own window.
#pragma once

#include "win/win.h"

#include <cstdint>
#include <string>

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

// The objects of top_screen in ring order, starting at first.
std::string ring_ids();
