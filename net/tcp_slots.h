// The primitives on connection handles over the table of connection slots,
// on which CS_connect and CS_close are built, and the connection layer's
// result codes (no platform).
//
// Results: 0 or a handle, else one of the codes below or a negated Winsock
// error number.
#pragma once

#include "net/address_text.h"

#include <cstdint>

// Result codes; a valid connection handle is 24269..24780 (slot_numbers.h),
// every negative value is one of these or a negated Winsock error number.
constexpr int TCP_OK = 0;
constexpr int TCP_IN_PROGRESS = -20000;
// Remote host missing, or a host text that does not resolve.
constexpr int TCP_BAD_HOST = -20002;
constexpr int TCP_ADDRESS_IN_USE = -20003;
constexpr int TCP_NO_WINSOCK = -20004;
constexpr int TCP_NO_FREE_SLOT = -20006;
constexpr int TCP_BAD_HANDLE = -20007;
constexpr int TCP_CONNECT_FAILED = -20009;
// select reported the socket ready but in neither of its sets.
constexpr int TCP_NOT_READY = -20011;
// connect refused the addresses; also a port outside 0..PORT_MAX.
constexpr int TCP_BAD_ADDRESSES = -20014;
constexpr int TCP_UNREACHABLE = -20015;
constexpr int TCP_NO_MEMORY = -20019;

// A handle whose connection may still be in progress, or a negative code.
// local_host null: any local address; local_port 0: any port. Each host text
// stands for its first address (the remote's first of the local one's
// family, when a local host is given).
int TCP_open_client(const char* local_host, int local_port, const char* remote_host,
                    int remote_port);
// The same for addresses (local null: any address of the remote's family).
// When connect itself fails, *connect_error gets its positive Winsock error
// (else 0).
int TCP_open_address(const host_address* local, int local_port, const host_address& remote,
                     int remote_port, int32_t* connect_error);
// 0 connected, TCP_IN_PROGRESS, or the failure; never blocks.
int TCP_status(int handle);
// Every later event of the connection's socket wakes the calling thread with
// WAKE_SOCKET. Does nothing (and returns 0) while there is no host window.
int TCP_enable_events(int handle);
// The positive Winsock error of a connection attempt that failed (as the
// socket reports it), 0 when there is none, or TCP_BAD_HANDLE.
int TCP_connect_error(int handle);
int TCP_close(int handle);
