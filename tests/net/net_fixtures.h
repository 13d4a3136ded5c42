// Loopback peers and a captured trace log for the connection layer's tests.
// The peers are built with plain Winsock in the test program itself.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <string>
#include <vector>

// An open peer: a listener on 127.0.0.1 that completes connections (nothing
// accepts them; the backlog holds more than the 512 slots).
// A refusing peer: a socket bound to a loopback port without listening, which
// keeps the port from being reused while connections to it are refused.
// A silent peer: a listener with backlog 0 whose accept queue is kept full by
// connects that are never accepted; later attempts get no answer.
enum class peer_kind { open, refusing, silent };

// Each peer is on 127.0.0.1 (AF_INET) or ::1 (AF_INET6), at a free port or
// at the port given, so that the two families can answer one port apart.
struct loopback_peer {
    SOCKET sock = INVALID_SOCKET;
    int port = 0;
    std::vector<SOCKET> fillers;
    explicit loopback_peer(peer_kind kind, int family = AF_INET, int at_port = 0);
    ~loopback_peer();
    loopback_peer(const loopback_peer&) = delete;
    loopback_peer& operator=(const loopback_peer&) = delete;
};

// A peer of the kind and family at a port that is free for the other family
// too, so that a second peer can take it there: the tests of the sessions
// beside share the network, and may hold that port.
std::unique_ptr<loopback_peer> peer_at_a_shared_port(peer_kind kind, int family,
                                                     int other_family);

// The remote test host that the test environment sets up behind a slow link
// (tools/remote-host.sh), as its environment variables give it: the host, the
// link's measured round trip, its three ports, and an address with no route.
struct remote_test_host {
    std::string host, no_route_host;
    unsigned rtt_ms = 0;
    int open_port = 0, refused_port = 0, silent_port = 0;
};
// Fails the test (and gives empty values) when the variables are missing.
remote_test_host remote_host();

// Starts Winsock for the test's own sockets (once per process).
void start_test_winsock();

// The value the next socket of the process gets: Wine gives the lowest free
// handle, so a leaked socket changes it.
SOCKET next_socket_value();

// Opens the trace log on a file of its own for this process; lines() reads
// what was written so far.
struct captured_log {
    std::string path, backup;
    captured_log();
    ~captured_log();
    std::vector<std::string> lines() const;
};

// Takes WAKE_SOCKET messages from the calling thread's queue for up to
// limit_ms; true when at least one arrived.
bool socket_wake_arrives(unsigned limit_ms);
