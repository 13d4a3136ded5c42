// The connection layer: what the application calls.
//
// Reading guide: CS_check_address validates a host text and
// CS_check_address_reason also says which rule refused it
// (address_resolution.cpp); CS_connect and CS_close are the blocking client
// calls with a time-out (client_connect.cpp). The host's GUI loop reads the
// owners of the socket messages through net_host.h. Inside the layer:
// tcp_slots.h holds the TCP_ primitives over the table of 512 connection
// slots (tcp_slots.cpp) and the layer's result codes, net_internal.h the
// calls between its files that need Winsock; the parts that are plain values
// (address text, deadlines, error mapping, handle numbers) have headers of
// their own without the platform.
//
// Results: the CS_ calls log every failure and give -1; the address checks
// give 0 or -1.
#pragma once

// The highest port a connection takes (ports are 0..PORT_MAX).
constexpr int PORT_MAX = 65535;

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
    // data), TCP_NO_WINSOCK (-20004, tcp_slots.h) when Winsock could not
    // start, or 0 when the resolver reported none (an answer without an IPv4
    // address). 0 when no lookup failed.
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
