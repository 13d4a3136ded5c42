// Loopback peers, the captured trace log and the socket-wake check of the
// connection layer's tests.
#include "tests/net/net_fixtures.h"

#include "host/zerud32_wait.h"
#include "support/support.h"
#include "tests/harness/text_file.h"
#include "tests/net/loopback_sockets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int FILLER_CONNECTS = 3;
// Winsock 1.1's SOMAXCONN is only 5.
constexpr int OPEN_BACKLOG = 1024;
constexpr long FILLER_WAIT_S = 5;

SOCKET bound_loopback_socket(int family, int* port)
{
    // The checks here are EXPECT and not ASSERT because a function that returns a value cannot use
    // ASSERT.
    SOCKET sock = socket(family, SOCK_STREAM, 0);
    EXPECT_NE(sock, INVALID_SOCKET);
    EXPECT_EQ(bind_loopback_port(sock, port, family), 0);
    return sock;
}

// True when a non-blocking connect has succeeded within the limit. A time-out (0) and a failed
// select (-1) both give false. Winsock ignores the first argument of select.
bool becomes_writable(SOCKET sock, long seconds)
{
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(sock, &writable);
    timeval limit = {seconds, 0};
    return select(0, nullptr, &writable, nullptr, &limit) == 1;
}

std::string environment_text(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        ADD_FAILURE() << name << " is not set: run the tests through ./test";
        return "";
    }
    return value;
}

// atoi gives 0 for text that does not start with a number, so such a value passes without a
// failure of its own here.
int environment_number(const char* name)
{
    return std::atoi(environment_text(name).c_str());
}

} // namespace

remote_test_host remote_host()
{
    remote_test_host remote;
    remote.host = environment_text("VELDRA_REMOTE_HOST");
    remote.no_route_host = environment_text("VELDRA_NO_ROUTE_HOST");
    remote.rtt_ms = static_cast<unsigned>(environment_number("VELDRA_REMOTE_RTT_MS"));
    remote.open_port = environment_number("VELDRA_REMOTE_OPEN_PORT");
    remote.refused_port = environment_number("VELDRA_REMOTE_REFUSED_PORT");
    remote.silent_port = environment_number("VELDRA_REMOTE_SILENT_PORT");
    return remote;
}

void start_test_winsock()
{
    // The static's initializer runs once, so WSAStartup is called a single time however many tests
    // and peers ask. The result is kept: if the start failed, each later call fails its test too.
    static bool started = [] {
        WSADATA data;
        return WSAStartup(0x0202, &data) == 0;
    }();
    ASSERT_TRUE(started);
}

// port enters as the port asked for and leaves as the one bound, so with at_port 0 it is the
// system's choice.
loopback_peer::loopback_peer(peer_kind kind, int family, int at_port) : port(at_port)
{
    start_test_winsock();
    sock = bound_loopback_socket(family, &port);
    if (kind == peer_kind::refusing)
        return;
    EXPECT_EQ(listen(sock, kind == peer_kind::silent ? 0 : OPEN_BACKLOG), 0);
    if (kind != peer_kind::silent)
        return;
    // The fillers stay open in the vector until the destructor, since closing them could make room
    // in the queue and end the silence.
    for (int i = 0; i < FILLER_CONNECTS; ++i)
        fillers.push_back(start_loopback_connect(port, family));
    // The first one fills the queue; the others' attempts already go unanswered.
    EXPECT_TRUE(becomes_writable(fillers[0], FILLER_WAIT_S));
}

loopback_peer::~loopback_peer()
{
    for (SOCKET filler : fillers)
        closesocket(filler);
    closesocket(sock);
}

std::unique_ptr<loopback_peer> peer_at_a_shared_port(peer_kind kind, int family,
                                                     int other_family)
{
    // The peer takes a port first, then a probe of the other family tries the same number. If that
    // bind fails, the peer is destroyed at the end of the round and the next round starts with a
    // new one. The probe is closed before the return, which leaves the port to the second peer.
    for (;;) {
        auto peer = std::make_unique<loopback_peer>(kind, family);
        SOCKET probe = socket(other_family, SOCK_STREAM, 0);
        int port = peer->port;
        bool free = bind_loopback_port(probe, &port, other_family) == 0;
        closesocket(probe);
        if (free)
            return peer;
    }
}

SOCKET next_socket_value()
{
    start_test_winsock();
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    // Closed at once, so the handle value is free again and asking does not change the next
    // answer.
    closesocket(sock);
    return sock;
}

captured_log::captured_log()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // The process id keeps test processes that run side by side apart. Two captured_log objects
    // alive in one process would share the same files.
    std::string stem = std::string(dir) + "veldra_net_" + std::to_string(GetCurrentProcessId());
    path = stem + ".log";
    backup = stem + ".bak";
    EXPECT_EQ(log_open(path.c_str(), backup.c_str(), 1 << 20, 0, 0, 0), 1);
}

captured_log::~captured_log()
{
    // The log is closed before the files are removed, as Windows normally refuses to delete a file
    // that is still open.
    log_close();
    std::remove(path.c_str());
    std::remove(backup.c_str());
}

std::vector<std::string> captured_log::lines() const
{
    return text_file_lines(path);
}

bool socket_wake_arrives(unsigned limit_ms)
{
    constexpr DWORD STEP_MS = 5;
    bool arrived = false;
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The window handle -1 selects messages posted to the thread itself and not to a window.
        // The loop takes all that are waiting, so none is left over to satisfy a later call.
        while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WAKE_SOCKET, WAKE_SOCKET, PM_REMOVE))
            arrived = true;
        // The queue is looked at before the clock, so even a limit of 0 gets one look. The
        // unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        if (arrived || GetTickCount() - start >= limit_ms)
            return arrived;
        Sleep(STEP_MS);
    }
}
