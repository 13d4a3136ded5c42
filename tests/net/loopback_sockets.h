// Plain Winsock sockets on the loopback addresses (127.0.0.1, ::1), shared
// by the connection layer's tests and its benchmark (no test framework: the
// benchmark has none).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

// The loopback address of the family (AF_INET or AF_INET6) at port; *length
// gets the size of the address.
sockaddr_storage loopback_address(int family, int port, int* length);

// Binds sock (of the family) to the loopback port, or to a free one for
// port 0, and writes the port it got; returns what bind returned.
int bind_loopback_port(SOCKET sock, int* port, int family = AF_INET);

// A non-blocking stream socket whose connect to the loopback port has begun.
SOCKET start_loopback_connect(int port, int family = AF_INET);
