// CS_connect over the slow link to the remote test host: a verdict arrives
// one round trip after the start, through the socket's wake and not at the
// next periodic wake of the wait; a silent port times out; an address with no
// route fails at once and leaves nothing behind; a time-out of 0 ends at the
// first status still in progress.
#include "net/net.h"

#include "net/slot_numbers.h"
#include "net/tcp_slots.h"
#include "tests/net/net_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// A verdict must come within this much of the round trip; the wait's period
// is 1000 ms, so one that waited for it shows.
constexpr unsigned VERDICT_SLACK_MS = 150;
// GetTickCount counts whole milliseconds: an interval can read 1 ms short.
constexpr unsigned TICK_MS = 1;
constexpr int ATTEMPTS = 3;

TEST(RemoteConnect, OpenAndRefusedPortsEndAfterOneRoundTrip)
{
    const remote_test_host remote = remote_host();
    ASSERT_GT(remote.rtt_ms, 100u) << "the link is not the slow one";
    struct port_case {
        int port;
        bool opens;
        lines logged;
    };
    const port_case cases[] = {
        {remote.open_port, true, {}},
        {remote.refused_port, false, {"error in CS_connect() : TCP_status() returned -20009 !",
                                      "error -20007 in CS_close()"}},
    };
    for (const port_case& c : cases) {
        for (int i = 0; i < ATTEMPTS; ++i) {
            SCOPED_TRACE("port " + std::to_string(c.port) + ", attempt " + std::to_string(i));
            captured_log log;
            DWORD start = GetTickCount();
            int handle = CS_connect(remote.host.c_str(), c.port, 4);
            DWORD elapsed = GetTickCount() - start;
            EXPECT_EQ(handle >= 0, c.opens);
            EXPECT_EQ(CS_close(handle), c.opens ? 0 : -1);
            EXPECT_GE(elapsed + TICK_MS, remote.rtt_ms);
            EXPECT_LT(elapsed, remote.rtt_ms + VERDICT_SLACK_MS);
            EXPECT_EQ(log.lines(), c.logged);
        }
    }
}

TEST(RemoteConnect, SilentPortTimesOutAfterFourToFiveSeconds)
{
    const remote_test_host remote = remote_host();
    captured_log log;
    DWORD start = GetTickCount();
    EXPECT_EQ(CS_connect(remote.host.c_str(), remote.silent_port, 4), -1);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed + TICK_MS, 4000u);
    EXPECT_LE(elapsed, 5000u);
    EXPECT_EQ(log.lines(), lines{"error: connect timeout in CS_connect()"});
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE) << "the handle was not closed";
}

TEST(RemoteConnect, AddressWithoutARouteFailsAtOnceLeavingNoSocketOrSlot)
{
    const remote_test_host remote = remote_host();
    // Opened first: the log's file takes a handle value too.
    captured_log log;
    const SOCKET socket_before = next_socket_value();
    DWORD start = GetTickCount();
    EXPECT_EQ(TCP_open_client(nullptr, 0, remote.no_route_host.c_str(), remote.open_port),
              TCP_UNREACHABLE);
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE) << "the slot was left claimed";
    EXPECT_EQ(next_socket_value(), socket_before) << "the socket was left open";

    EXPECT_EQ(CS_connect(remote.no_route_host.c_str(), remote.open_port, 4), -1);
    // Not even one period of the wait.
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(log.lines(), lines{"error -20015 in CS_connect()"});
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE);
    EXPECT_EQ(next_socket_value(), socket_before);
}

TEST(RemoteConnect, ZeroTimeOutEndsAtTheFirstStatusInProgress)
{
    // Over the link no connection stands at the first status, so even the
    // open port gives the time-out, without waiting for the answer.
    const remote_test_host remote = remote_host();
    captured_log log;
    DWORD start = GetTickCount();
    EXPECT_EQ(CS_connect(remote.host.c_str(), remote.open_port, 0), -1);
    EXPECT_LT(GetTickCount() - start, remote.rtt_ms);
    EXPECT_EQ(log.lines(), lines{"error: connect timeout in CS_connect()"});
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE);
}

} // namespace
