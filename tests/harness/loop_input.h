// Input for the test programs, posted to the real window so that it goes
// through the GUI thread's message loop like typed input.
#pragma once

#include <windows.h>

#include <vector>

void post_to_window(UINT message, WPARAM wparam, LPARAM lparam);
// Shift, Ctrl and Alt key-downs and key-ups posted here also set the GUI
// thread's key state (GetKeyState) when the loop takes them, as real input
// does.
void post_key_down(int virtual_key, bool alt_context = false);
void post_key_up(int virtual_key, bool alt_context = false);
// A modifier pressed or released while another window had the input: the GUI
// thread's key state changes at this point of its message stream, and the
// loop sees no key message.
void set_key_state_elsewhere(int virtual_key, bool down);

// Posts an Escape key-down as a marker and returns the codes that the key
// queue delivers before it. Every message posted earlier has then been
// handled by the GUI loop.
std::vector<int> codes_before_marker();

// Counts the wake messages of one kind in the application thread's own
// queue; they stay queued (at the end of the queue).
int count_pending(UINT wake_message);
