// The connection layer's calls between its own files.
//
// Results: 0, or a negative code of tcp_slots.h (the address calls: -1 or
// such a code).
#pragma once

#include <winsock.h>

#include "support/checked_lock.h"

#include <atomic>
#include <cstdint>

// Guards slot claims and the installation of slot_owner_threads. Initialised
// by the first init_winsock; usable by any caller that init_winsock gave 0.
extern checked_lock net_lock;

// 0 once Winsock 1.1 is started for the process, TCP_NO_WINSOCK when its
// start-up failed (now or before). Safe from any thread.
int init_winsock();

// Addresses are IPv4 in network byte order. Each returns 0 and sets *addr, or
// a negative value and leaves *addr untouched.
int parse_dotted_address(const char* text, uint32_t* addr);
int resolve_host_address(const char* text, uint32_t* addr);

// A non-blocking (and, for SOCK_STREAM, keep-alive) socket in *out, or a
// negative code.
int create_socket(int type, SOCKET* out);
int bind_socket(SOCKET sock, uint32_t addr, int port);

// slot_owner_threads, installed first if it does not exist yet; null when
// there is no memory for it.
std::atomic<uint32_t>* slot_owner_table();
