// The host runtime zerud32 for the connection layer: where a socket's events
// arrive, and the wait (zerud32_wait.h) for the wake that forwards them.
//
// Reading guide: a socket registered with WSAAsyncSelect on host_window()
// reports to the window as SOCKET_MESSAGE_BASE + its message slot; the GUI
// loop (gui_loop.cpp) posts WAKE_SOCKET to the thread that owns the slot
// (net/net_host.h), which waits for it in wait_for_input.
#pragma once

#include "host/zerud32_wait.h"

// Socket events of message slot s arrive at the window as this + s.
constexpr UINT SOCKET_MESSAGE_BASE = 36000;
