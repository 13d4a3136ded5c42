// The connection layer: what the other layers may call.
//
// Reading guide: CS_check_address validates a host text and
// CS_check_address_reason also says which rule refused it
// (address_resolution.cpp); CS_connect and CS_close are the blocking client
// calls with a time-out (client_connect.cpp), built on the TCP_ primitives
// over the table of 512 connection slots (tcp_slots.cpp). Socket events reach the owning thread
// through the host window and the GUI loop, which reads slot_owner_threads
// (slot_owners.cpp). Internal calls are in net_internal.h; the parts that are
// plain values (address text, deadlines, error codes, handle numbers) have
// headers of their own without the platform.
//
// Results: every failure is a negative code (below); the CS_ calls log it
// and give -1.
#pragma once

#include <atomic>
#include <cstdint>

// Message slots whose socket events reach the main window as
// SOCKET_MESSAGE_BASE + slot.
constexpr int socket_slot_count = 544;

// Thread id to wake for each message slot (0 = none). Null until the first
// connection asks for events; then allocated once and never freed. Entries
// are written by the thread that owns the connection and read by the GUI
// thread, each read and write indivisible.
extern std::atomic<std::atomic<uint32_t>*> slot_owner_threads;

// The highest port a connection takes (ports are 0..PORT_MAX).
constexpr int PORT_MAX = 65535;

// Result codes; a valid connection handle is 24269..24780, every negative
// value is one of these or a negated Winsock error number.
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

// 0 and the dotted form of the host's address in out (at least 16 bytes, may
// be host itself); -1 and "" when host is null, empty or only blanks, or does
// not resolve. An empty host is refused without a lookup.
int CS_check_address(const char* host, char* out);

// Which rule refused a host text.
constexpr int ADDRESS_ACCEPTED = 0;
// Null, empty or only blanks.
constexpr int ADDRESS_EMPTY = 1;
// Its last label is numeric, yet it is not four groups 0..255 that inet_addr
// reads ("192.168.", "1.2.3", "999.1.1.1", "192.168.1.08"): never looked up.
constexpr int ADDRESS_INCOMPLETE_NUMERIC = 2;
// A host name that the lookup did not resolve.
constexpr int ADDRESS_UNRESOLVED = 3;

// What CS_check_address_reason learnt besides the result.
struct address_reason {
    // ADDRESS_ACCEPTED or the rule that refused the text.
    int rule;
    // After a lookup that failed: the resolver's error (WSAGetLastError:
    // 11001 host not found, 11002 try again, 11003 no recovery, 11004 no
    // data), TCP_NO_WINSOCK when Winsock could not start, or 0 when the
    // resolver reported none (an answer without an IPv4 address). 0 when no
    // lookup failed.
    int lookup_error;
};

// CS_check_address, with the rule and the resolver's error in *reason.
int CS_check_address_reason(const char* host, char* out, address_reason* reason);

// A connected handle, or -1 after writing the reason to the trace log. Blocks
// the calling thread in wait_for_input for at most timeout_s seconds plus one
// second once the address is resolved and the socket exists.
int CS_connect(const char* host, int port, int timeout_s);
// 0, or -1 (logged) when the handle is not open.
int CS_close(int handle);

// A handle whose connection may still be in progress, or a negative code.
// local_host null: any local address; local_port 0: any port.
int TCP_open_client(const char* local_host, int local_port, const char* remote_host,
                    int remote_port);
// 0 connected, TCP_IN_PROGRESS, or the failure; never blocks.
int TCP_status(int handle);
// Every later event of the connection's socket wakes the calling thread with
// WAKE_SOCKET. Does nothing (and returns 0) while there is no host window.
int TCP_enable_events(int handle);
int TCP_close(int handle);
