// The table of 512 connection slots and the primitives on handles: claims and
// reuse, bad handles, failed opens that leave nothing behind, the status
// sequences of open and refusing peers, and socket events through the window.
#include "net/tcp_slots.h"

#include "host/zerud32_net.h"
#include "net/net_host.h"
#include "net/slot_numbers.h"
#include "tests/net/net_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr unsigned WAKE_LIMIT_MS = 5000;
// The polls are at least about a millisecond apart, so a handle gets some seconds to leave
// TCP_IN_PROGRESS before the sequence is cut off.
constexpr int STATUS_POLLS = 5000;

uint32_t owner_of_message_slot(int message_slot)
{
    // The table pointer can still be null, which counts as no owner. So does 0 in an entry, since
    // no Windows thread has the id 0.
    std::atomic<uint32_t>* owners = slot_owner_threads.load();
    return owners == nullptr ? 0 : owners[message_slot].load();
}

// The statuses until the first one that is not TCP_IN_PROGRESS, then a few more.
std::vector<int> status_sequence(int handle)
{
    std::vector<int> statuses;
    for (int i = 0; i < STATUS_POLLS; ++i) {
        int status = TCP_status(handle);
        statuses.push_back(status);
        if (status != TCP_IN_PROGRESS)
            break;
        Sleep(1);
    }
    // These calls show that the final status is stable and not reported just once. With the status
    // that ended the loop they make the six that expect_progress_then asks for.
    for (int i = 0; i < 5; ++i)
        statuses.push_back(TCP_status(handle));
    return statuses;
}

// Zero or more TCP_IN_PROGRESS, then only final.
void expect_progress_then(const std::vector<int>& statuses, int final)
{
    // The leading statuses in progress may be none at all, as a loopback connect can finish before
    // the first call. After them, a return to TCP_IN_PROGRESS fails the test like any other wrong
    // status.
    std::size_t first = 0;
    while (first < statuses.size() && statuses[first] == TCP_IN_PROGRESS)
        ++first;
    ASSERT_LT(first, statuses.size()) << "never left TCP_IN_PROGRESS";
    ASSERT_GE(statuses.size() - first, 6u);
    for (std::size_t i = first; i < statuses.size(); ++i)
        EXPECT_EQ(statuses[i], final) << "status " << i;
}

TEST(SlotTable, AllSlotsThenNoFreeSlotAndLowestFreedReused)
{
    loopback_peer peer(peer_kind::open);
    std::vector<int> handles;
    // Handles must come out consecutive, slot i giving TCP_FIRST_HANDLE + i. All connections stay
    // open, so no slot is free after the loop.
    for (int i = 0; i < TCP_SLOT_COUNT; ++i) {
        int handle = TCP_open_client(nullptr, 0, "127.0.0.1", peer.port);
        ASSERT_EQ(handle, TCP_FIRST_HANDLE + i);
        handles.push_back(handle);
    }
    // Taken while all the slots hold their sockets, so that the comparison below sees only what
    // the refused open did.
    SOCKET next = next_socket_value();
    EXPECT_EQ(TCP_open_client(nullptr, 0, "127.0.0.1", peer.port), TCP_NO_FREE_SLOT);
    EXPECT_EQ(next_socket_value(), next) << "the refused open left a socket behind";

    // The last handle's events come as message 36527, which the GUI loop
    // forwards to the owner of message slot 527.
    EXPECT_EQ(TCP_enable_events(TCP_LAST_HANDLE), 0);
    // Message slots run 16 ahead of connection slots, so the last connection, 511, has message
    // slot 511 + 16 = 527.
    EXPECT_EQ(owner_of_message_slot(527), GetCurrentThreadId());
    // The connection may have completed long before its events were enabled, and a wake is
    // expected all the same.
    EXPECT_TRUE(socket_wake_arrives(WAKE_LIMIT_MS));

    // Slot 300 is freed before slot 37, yet 37 must be handed out first: the choice goes by the
    // lowest number, not by which was freed first.
    EXPECT_EQ(TCP_close(TCP_FIRST_HANDLE + 300), 0);
    EXPECT_EQ(TCP_close(TCP_FIRST_HANDLE + 37), 0);
    EXPECT_EQ(TCP_open_client(nullptr, 0, "127.0.0.1", peer.port), TCP_FIRST_HANDLE + 37);
    EXPECT_EQ(TCP_open_client(nullptr, 0, "127.0.0.1", peer.port), TCP_FIRST_HANDLE + 300);
    EXPECT_EQ(TCP_open_client(nullptr, 0, "127.0.0.1", peer.port), TCP_NO_FREE_SLOT);

    EXPECT_EQ(TCP_close(TCP_LAST_HANDLE), 0);
    EXPECT_EQ(owner_of_message_slot(527), 0u);
    // The two reopened connections have the same handle numbers as before, so the list still
    // covers them. The last handle is already closed, and closing it again only returns
    // TCP_BAD_HANDLE.
    for (int handle : handles)
        TCP_close(handle);
}

TEST(SlotTable, BadHandlesForEveryPrimitive)
{
    loopback_peer peer(peer_kind::open);
    int handle = TCP_open_client(nullptr, 0, "127.0.0.1", peer.port);
    ASSERT_EQ(handle, TCP_FIRST_HANDLE);
    EXPECT_EQ(TCP_close(handle), 0);

    // 24268 and 24781 lie just outside the range of handles. The closed handle and
    // TCP_FIRST_HANDLE + 1 lie inside it but have no open connection, so a range check alone would
    // let them through.
    const int bad[] = {24268, 24781, -1, 0, INT_MIN, INT_MAX, TCP_BAD_HANDLE, handle,
                       TCP_FIRST_HANDLE + 1};
    for (int h : bad) {
        EXPECT_EQ(TCP_status(h), TCP_BAD_HANDLE) << h;
        EXPECT_EQ(TCP_enable_events(h), TCP_BAD_HANDLE) << h;
        EXPECT_EQ(TCP_close(h), TCP_BAD_HANDLE) << h;
    }
}

TEST(SlotTable, FailedOpensLeaveNoSocketAndNoSlot)
{
    loopback_peer peer(peer_kind::open);
    loopback_peer taken(peer_kind::refusing);
    // Far longer than a DNS name may be. It is a variable of its own because the table keeps just
    // the pointer, which must stay valid through the loop.
    const std::string long_name = std::string(70000, 'n') + ".invalid";
    struct open_case {
        const char* local_host;
        int local_port;
        const char* remote_host;
        int remote_port;
        int expected;
    };
    // taken holds its port by being bound, which is enough to make a local bind there fail. A port
    // of peer.port + 65536 would become peer.port again if cut to 16 bits, so it must be refused
    // by its range and not connect by accident.
    const open_case cases[] = {
        {nullptr, 0, nullptr, peer.port, TCP_BAD_HOST},
        {nullptr, 0, "nowhere.invalid", peer.port, TCP_BAD_HOST},
        {nullptr, 0, long_name.c_str(), peer.port, TCP_BAD_HOST},
        {"nowhere.invalid", 0, "127.0.0.1", peer.port, TCP_BAD_HOST},
        {"127.0.0.1", taken.port, "127.0.0.1", peer.port, TCP_ADDRESS_IN_USE},
        {nullptr, 0, "127.0.0.1", peer.port + 65536, TCP_BAD_ADDRESSES},
        {nullptr, 0, "127.0.0.1", -1, TCP_BAD_ADDRESSES},
        {nullptr, 70000, "127.0.0.1", peer.port, TCP_BAD_ADDRESSES},
    };
    SOCKET next = next_socket_value();
    for (const open_case& c : cases) {
        EXPECT_EQ(TCP_open_client(c.local_host, c.local_port, c.remote_host, c.remote_port),
                  c.expected)
            << "case " << &c - cases;
        // Checked after each case and not once at the end, so a leaked socket is reported with the
        // index of the case that left it.
        EXPECT_EQ(next_socket_value(), next) << "case " << &c - cases;
    }
    // Every slot is still free: the next open gets the first one.
    int handle = TCP_open_client("127.0.0.1", 0, "localhost", peer.port);
    EXPECT_EQ(handle, TCP_FIRST_HANDLE);
    TCP_close(handle);
}

TEST(TcpStatus, OpenPeerInProgressThenConnected)
{
    loopback_peer peer(peer_kind::open);
    int handle = TCP_open_client(nullptr, 0, "127.0.0.1", peer.port);
    ASSERT_GE(handle, TCP_FIRST_HANDLE);
    expect_progress_then(status_sequence(handle), 0);
    EXPECT_EQ(TCP_close(handle), 0);
    EXPECT_EQ(TCP_close(handle), TCP_BAD_HANDLE);
}

TEST(TcpStatus, RefusingPeerInProgressThenFailedOnEveryCall)
{
    loopback_peer peer(peer_kind::refusing);
    int handle = TCP_open_client(nullptr, 0, "127.0.0.1", peer.port);
    ASSERT_GE(handle, TCP_FIRST_HANDLE);
    // A failed connection keeps its slot: the status repeats the failure until the handle is
    // closed, and that close still succeeds with 0.
    expect_progress_then(status_sequence(handle), TCP_CONNECT_FAILED);
    EXPECT_EQ(TCP_close(handle), 0);
}

TEST(SocketEvents, FirstHandleWakesItsOwnerThroughMessage36016)
{
    loopback_peer peer(peer_kind::open);
    int handle = TCP_open_client(nullptr, 0, "127.0.0.1", peer.port);
    // The message numbers below hold for the first slot only, so another handle ends the test
    // here.
    ASSERT_EQ(handle, TCP_FIRST_HANDLE);
    ASSERT_EQ(TCP_enable_events(handle), 0);
    // Only message slot 16 has an owner, so only message 36016 can wake us.
    for (int s = 0; s < socket_slot_count; ++s)
        EXPECT_EQ(owner_of_message_slot(s), s == 16 ? GetCurrentThreadId() : 0u) << s;
    EXPECT_TRUE(socket_wake_arrives(WAKE_LIMIT_MS));
    EXPECT_EQ(TCP_close(handle), 0);
    // Closing must clear the owner, or messages for this slot would still be forwarded to a thread
    // that no longer has the connection.
    EXPECT_EQ(owner_of_message_slot(16), 0u);
}

TEST(SlotNumbers, HandlesAndMessageNumbers)
{
    const int outside[] = {24268, 24781, -1, 0, INT_MIN, INT_MAX, TCP_BAD_HANDLE};
    for (int handle : outside)
        EXPECT_EQ(connection_slot_of_handle(handle), -1) << handle;
    EXPECT_EQ(connection_slot_of_handle(24269), 0);
    EXPECT_EQ(connection_slot_of_handle(24780), 511);
    // The whole chain from handle to message: 24269 is connection slot 0, message slot 16 and so
    // message 36016. For the last handle it is 24780 - 24269 = 511, then 527, then 36527.
    EXPECT_EQ(SOCKET_MESSAGE_BASE + message_slot_of_connection(connection_slot_of_handle(24269)),
              36016u);
    EXPECT_EQ(SOCKET_MESSAGE_BASE + message_slot_of_connection(connection_slot_of_handle(24780)),
              36527u);
}

} // namespace
