// The connection layer's calls between its own files.
//
// Results: 0, or a negative code of tcp_slots.h (the address calls: -1 or
// such a code).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/address_text.h"
#include "support/checked_lock.h"

#include <atomic>
#include <cstdint>

// Guards slot claims and the installation of slot_owner_threads. Initialised
// by the first init_winsock; usable by any caller that init_winsock gave 0.
extern checked_lock net_lock;

// 0 once Winsock 2.2 is started for the process, TCP_NO_WINSOCK when its
// start-up failed (now or before). Safe from any thread.
int init_winsock();

// The first address of a host text (a literal, or the lookup's first
// answer), of the family when it is not 0, in *address; or -1 and
// *address untouched.
int resolve_host_address(const char* text, uint8_t family, host_address* address);

// The system's socket address of an address and port; returns its length.
int socket_address_of(const host_address& address, int port, sockaddr_storage* out);

// A non-blocking (and, for SOCK_STREAM, keep-alive) socket of the family
// (ADDRESS_FAMILY_V4 or _V6) in *out, or a negative code.
int create_socket(uint8_t family, int type, SOCKET* out);
// Binds to the address and port (address null: any address of the socket's
// family).
int bind_socket(SOCKET sock, uint8_t family, const host_address* address, int port);

// slot_owner_threads, installed first if it does not exist yet; null when
// there is no memory for it.
std::atomic<uint32_t>* slot_owner_table();

// The thread that awaits the answer of a lookup running on a thread of its
// own (0 = none): written by that thread when it starts and drops the
// lookup, read by any thread's wait.
extern std::atomic<uint32_t> lookup_waiter_thread;
