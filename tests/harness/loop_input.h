// Input for the test programs, posted to the real window so that it goes
// through the GUI thread's message loop like typed input.
#pragma once

#include <windows.h>

#include <vector>

void post_to_window(UINT message, WPARAM wparam, LPARAM lparam);
void post_key_down(int virtual_key, bool alt_context = false);
void post_key_up(int virtual_key, bool alt_context = false);

// Posts an Escape key-down as a marker and returns the codes that the key
// queue delivers before it. Every message posted earlier has then been
// handled by the GUI loop.
std::vector<int> codes_before_marker();

// Counts the wake messages of one kind in the application thread's own
// queue; they stay queued (at the end of the queue).
int count_pending(UINT wake_message);
