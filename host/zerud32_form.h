// The host runtime zerud32 for the form layer: the input channels that the
// raw fetch reads, the window calls of the application thread, and the lock
// over what the painter reads.
//
// Reading guide: the GUI thread fills the key queue and the mouse state
// (gui_loop.cpp, input_queues.cpp); the calls below read them on the
// application thread (input_queues.cpp) and change the window
// (window_proc.cpp, main_window.cpp). Who writes each field and when the
// other thread may read it is said beside the field (host_state.h).
//
// Results: key_available gives 1 or 0, as the event layer reads it; the other
// yes-or-no calls return bool.
#pragma once

#include "host/key_codes.h"
#include "host/mouse_sample.h"
#include "host/zerud32_wait.h"
#include "support/checked_lock.h"

// The form layer's lock over screens, object rings and object contents; the
// host initialises it at start-up and holds it while it paints.
extern checked_lock object_lock;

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

// Window calls of the application thread.
void set_window_sizes(int width, int height);
void show_main_window();
void set_busy_cursor(int busy);
// While the window is not in front: flashes its caption and task-bar entry
// until it is (a window manager sees _NET_WM_STATE_DEMANDS_ATTENTION); and
// one beep either way. Any thread; the GUI thread flashes the window.
void ask_for_attention();
