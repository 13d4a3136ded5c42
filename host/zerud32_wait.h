// The host runtime zerud32: the application thread's one wait, shared by the
// form layer and the connection layer, and the window both hand to Windows.
//
// Reading guide: input and socket news reach the application thread as wake
// messages (input_queues.cpp, gui_loop.cpp); it waits for them only in
// wait_for_input (wait.cpp).
#pragma once

#include <windows.h>

// Private messages, both parameters 0: the wakes, thread messages that
// wait_for_input waits for. They begin the host's one numbering of private
// messages; the messages that the host sends itself follow them
// (host_state.h).
constexpr UINT WAKE_KEY = 35600;
constexpr UINT WAKE_MOUSE = WAKE_KEY + 1;
constexpr UINT WAKE_SOCKET = WAKE_KEY + 2;

// Flags for wait_for_input.
constexpr int WAIT_KEY = 1;
constexpr int WAIT_MOUSE = 2;
constexpr int WAIT_SOCKET = 4;
constexpr int WAIT_TIMER = 0x4000;

// Waits until a wake that flags ask for arrives or, with WAIT_TIMER,
// timeout_ms pass; puts back the other wakes it took (a socket wake only while
// the thread awaits socket news: it owns a connection or a lookup). Returns
// the flags of what it was asked for and got (0 when there is no window yet).
int wait_for_input(int flags, int timeout_ms);

// The main window; null until the GUI thread has created it.
HWND host_window();
