// Plain Winsock sockets on 127.0.0.1, shared by the connection layer's tests
// and its benchmark (no test framework: the benchmark has none).
#pragma once

#include <winsock.h>

// 127.0.0.1 at port.
sockaddr_in loopback_address(int port);

// Binds sock to a free loopback port and writes that port; returns what bind
// returned.
int bind_loopback_port(SOCKET sock, int* port);

// A non-blocking stream socket whose connect to the loopback port has begun.
SOCKET start_loopback_connect(int port);
