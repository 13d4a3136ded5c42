// The connection layer: what the application calls.
//
// Reading guide: CS_host_addresses gives a host text's addresses (or the
// rule that refused it) and CS_race races them on a port within a time-out
// (address_resolution.cpp, client_connect.cpp); the port checker calls these
// two, once each a press. CS_check_address and CS_connect are the older
// one-call forms built on them, CS_close closes what CS_race or CS_connect
// connected. The host's GUI loop reads the owners of the socket messages
// through net_host.h. Inside the layer: tcp_slots.h holds the TCP_
// primitives over the table of 512 connection slots and the layer's result
// codes, net_internal.h the calls between its files that need Winsock; the
// parts that are plain values (host texts, the race, deadlines, error
// mapping, handle numbers) have headers of their own without the platform.
//
// Results: the CS_ calls log every failed attempt and give -1; the address
// calls give 0 or -1.
#pragma once

#include "net/address_text.h"
#include "net/race.h"

#include <cstdint>

// The ports a connection takes to a peer.
constexpr int32_t PORT_MIN = 1;
constexpr int32_t PORT_MAX = 65535;

// Which rule refused a host text.
constexpr int ADDRESS_ACCEPTED = 0;
// Null, empty or only blanks.
constexpr int ADDRESS_EMPTY = 1;
// Its last label is numeric, yet it is not four groups 0..255 ("192.168.",
// "1.2.3", "999.1.1.1", "127.1"): never looked up.
constexpr int ADDRESS_INCOMPLETE_NUMERIC = 2;
// A host name that the lookup did not resolve, or that has no address.
constexpr int ADDRESS_UNRESOLVED = 3;
// "0.0.0.0" or "::": names no host.
constexpr int ADDRESS_UNSPECIFIED = 4;
// Taken for IPv6 (it has ':' or starts with '['), yet no IPv6 address.
constexpr int ADDRESS_INVALID_IPV6 = 5;
// A host with a port after it ("host:80", "[::1]:80"): no IPv6 address
// either, but the port belongs in its own field.
constexpr int ADDRESS_WITH_PORT = 6;

// What the address calls learnt besides the result.
struct address_reason {
    // ADDRESS_ACCEPTED or the rule that refused the text.
    int rule;
    // After a lookup that failed: the resolver's error (11001 host not
    // found, 11002 try again, 11003 no recovery, 11004 no data),
    // TCP_NO_WINSOCK (-20004, tcp_slots.h) when Winsock could not start, or
    // 0 when the resolver reported none (an answer without a usable
    // address). 0 when no lookup failed.
    int lookup_error;
};

// A host's addresses, in the lookup's order.
constexpr int HOST_ADDRESS_MAX = RACE_ADDRESS_MAX;
struct host_addresses {
    int count;
    host_address list[HOST_ADDRESS_MAX];
};

// 0 and at least one address: a literal is its own address, a name gives
// every IPv4 and IPv6 address of its lookup (at most HOST_ADDRESS_MAX);
// -1 and no address otherwise. *reason says which rule refused the text.
int CS_host_addresses(const char* host, host_addresses* out, address_reason* reason);

// Races the addresses on the port within timeout_ms (from now): a connected
// handle with events enabled for the calling thread, or -1 when no attempt
// connected. *race holds each attempt's outcome, in the order they were
// tried. Blocks the calling thread in wait_for_input; every failed attempt
// leaves its line in the trace log.
int CS_race(const host_addresses* addresses, int port, int32_t timeout_ms, race_state* race);

// 0 and the dotted form of the host's first IPv4 address in out (at least 16
// bytes, may be host itself); -1 and "" when the host is refused or has no
// IPv4 address (an IPv6 text would not fit).
int CS_check_address(const char* host, char* out);

// CS_race of the host's addresses with a time-out in seconds: a connected
// handle, or -1 after writing the reason to the trace log.
int CS_connect(const char* host, int port, int timeout_s);
// 0, or -1 (logged) when the handle is not open.
int CS_close(int handle);

// A lookup on a thread of its own, so that the calling thread's loop goes
// on reading input: it hears the answer as a socket wake (WAKE_SOCKET).
// One lookup at a time in the process.
struct host_lookup;
// Starts looking the host up; null when no thread could be started (the
// caller then looks it up at once with CS_host_addresses).
host_lookup* CS_lookup_start(const char* host);
// Once the lookup has ended: true, with its answer as CS_host_addresses
// gives it (*result 0 or -1) and the lookup freed; false while it runs.
bool CS_lookup_take(host_lookup* lookup, host_addresses* out, address_reason* reason,
                    int* result);
// Drops a running lookup: its answer, when it comes, is thrown away.
void CS_lookup_cancel(host_lookup* lookup);

// A race driven from the caller's own loop: started, then stepped after each
// socket wake and whenever the wait it asked for has passed, until it is
// over; then finished (the winner kept) or cancelled (every attempt closed).
// Every field is the calling thread's.
struct race_run {
    race_state race;
    host_addresses addresses;
    int port;
    // Each attempt's open handle, -1 for none.
    int handles[RACE_ADDRESS_MAX];
    uint32_t start_tick;
};
void CS_race_start(race_run* run, const host_addresses* addresses, int port, int32_t timeout_ms);
// Starts the attempts that are due and looks at the running ones: the
// milliseconds to wait for socket news before the next step, or -1 once the
// race is over.
int32_t CS_race_step(race_run* run);
// After the race: the winner's handle (connected, events enabled) or -1;
// every other attempt is closed, an attempt that the time-out ended logged.
int CS_race_finish(race_run* run);
// Ends the race at once: every running attempt is closed, cancelled.
void CS_race_cancel(race_run* run);
