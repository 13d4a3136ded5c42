// The host runtime zerud32: what the other layers may call.
//
// Reading guide: the process entry (entry.cpp) runs app_main on the
// application thread while the GUI thread (also entry.cpp) owns the window and
// pumps its messages (gui_loop.cpp). Input reaches the application thread
// through the key queue, the mouse state and wake messages (input_queues.cpp)
// and it waits only in wait_for_input (wait.cpp). The window procedure and the
// caret and cursor calls live in window_proc.cpp. What only the host's own
// files share is in host_state.h and mouse_presses.h.
//
// Results: key_available gives 1 or 0, as the event layer reads it; the other
// yes-or-no calls return bool.
#pragma once

#include "host/key_codes.h"
#include "host/mouse_sample.h"
#include "support/checked_lock.h"

#include <windows.h>

// The application: called on the application thread with argc and argv; its
// return value is ignored (the process then ends with exit code 0).
int app_main(int argc, char** argv);

// Private messages, both parameters 0: the wakes, thread messages that
// wait_for_input waits for. They begin the host's one numbering of private
// messages; the messages that the host sends itself follow them
// (host_state.h).
constexpr UINT WAKE_KEY = 35600;
constexpr UINT WAKE_MOUSE = WAKE_KEY + 1;
constexpr UINT WAKE_SOCKET = WAKE_KEY + 2;
// Socket events of message slot s arrive at the window as this + s.
constexpr UINT SOCKET_MESSAGE_BASE = 36000;

// Flags for wait_for_input.
constexpr int WAIT_KEY = 1;
constexpr int WAIT_MOUSE = 2;
constexpr int WAIT_SOCKET = 4;
constexpr int WAIT_TIMER = 0x4000;

// The form layer's lock over screens, object rings and object contents; the
// host initialises it at start-up and holds it while it paints.
extern checked_lock object_lock;

// The main window; null until the GUI thread has created it.
HWND host_window();

// Application thread side of the input channels.
int key_available();
int get_key();
void get_mouse_buttons(int* left, int* middle, int* right);
void get_mouse_position(int* x, int* y);
// Buttons, pointer and the presses that wait, all from one moment.
void get_mouse_sample(mouse_sample* sample);
// Removes the oldest waiting press, once it has been reported.
void take_mouse_press();
void take_wheel_steps(int* steps);
void get_window_geometry(int* left, int* top, int* width, int* height);
// Reads and clears the flag that a size notification set.
bool take_size_changed();
void wait_for_input(int flags, int timeout_ms);

// Window calls of the application thread.
void set_window_sizes(int width, int height);
void show_main_window();
void set_busy_cursor(int busy);

// Caret calls of the GUI thread (the painter).
void show_caret_at(int x, int y, int height);
void hide_caret();
