// CS_connect and CS_close against open, refusing and silent loopback peers:
// results, trace-log lines, the time-out, and a window loop that keeps
// working while the application thread waits.
#include "net/net.h"

#include "host/zerud32_form.h"
#include "net/net_host.h"
#include "net/slot_numbers.h"
#include "net/tcp_slots.h"
#include "tests/harness/loop_input.h"
#include "tests/net/net_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using lines = std::vector<std::string>;

const std::string TIMEOUT_LINE = "error: connect timeout in CS_connect()";
const std::string CLOSE_ERROR_LINE = "error -20007 in CS_close()";

TEST(CsConnect, OpenPortGivesAConnectedHandleWithEventsEnabled)
{
    captured_log log;
    loopback_peer peer(peer_kind::open);
    const char* hosts[] = {"127.0.0.1", "localhost"};
    for (const char* host : hosts) {
        int handle = CS_connect(host, peer.port, 4);
        EXPECT_EQ(handle, TCP_FIRST_HANDLE) << host;
        EXPECT_EQ(TCP_status(handle), 0);
        std::atomic<uint32_t>* owners = slot_owner_threads.load();
        ASSERT_NE(owners, nullptr);
        EXPECT_EQ(owners[TCP_FIRST_MESSAGE_SLOT].load(), GetCurrentThreadId());
        EXPECT_EQ(CS_close(handle), 0);
        EXPECT_EQ(owners[TCP_FIRST_MESSAGE_SLOT].load(), 0u);
    }
    EXPECT_EQ(log.lines(), lines{});
}

TEST(CsClose, HandleThatIsNotOpen)
{
    captured_log log;
    loopback_peer peer(peer_kind::open);
    int handle = CS_connect("127.0.0.1", peer.port, 4);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(CS_close(handle), 0);
    EXPECT_EQ(CS_close(handle), -1);
    EXPECT_EQ(CS_close(-1), -1);
    EXPECT_EQ(CS_close(TCP_LAST_HANDLE + 1), -1);
    EXPECT_EQ(log.lines(), (lines{CLOSE_ERROR_LINE, CLOSE_ERROR_LINE, CLOSE_ERROR_LINE}));
}

TEST(CsConnect, RefusedPortFailsBeforeTheTimeOut)
{
    captured_log log;
    loopback_peer peer(peer_kind::refusing);
    DWORD start = GetTickCount();
    EXPECT_EQ(CS_connect("127.0.0.1", peer.port, 4), -1);
    EXPECT_LT(GetTickCount() - start, 4000u);
    EXPECT_EQ(log.lines(), lines{"error in CS_connect() : TCP_status() returned -20009 !"});
    // The failed attempt's connection slot is free again.
    loopback_peer open(peer_kind::open);
    int handle = TCP_open_client(nullptr, 0, "127.0.0.1", open.port);
    EXPECT_EQ(handle, TCP_FIRST_HANDLE);
    TCP_close(handle);
}

TEST(CsConnect, HostsThatDoNotResolveFailAtOnce)
{
    captured_log log;
    loopback_peer peer(peer_kind::open);
    const std::string long_name = std::string(70000, 'h') + ".invalid";
    const char* hosts[] = {nullptr, "nowhere.invalid", "192.168.", long_name.c_str()};
    for (const char* host : hosts)
        EXPECT_EQ(CS_connect(host, peer.port, 4), -1);
    const std::string line = "error -20002 in CS_connect()";
    EXPECT_EQ(log.lines(), (lines{line, line, line, line}));
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE) << "no slot left behind";
}

TEST(CsConnect, SilentPeerTimesOutAfterFourToFiveSeconds)
{
    captured_log log;
    loopback_peer peer(peer_kind::silent);
    DWORD start = GetTickCount();
    EXPECT_EQ(CS_connect("127.0.0.1", peer.port, 4), -1);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 4000u);
    EXPECT_LE(elapsed, 5250u);
    EXPECT_EQ(log.lines(), lines{TIMEOUT_LINE});
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE) << "the handle was not closed";
}

TEST(CsConnect, ZeroTimeOutEndsAtTheFirstStatusInProgress)
{
    captured_log log;
    loopback_peer peer(peer_kind::silent);
    DWORD start = GetTickCount();
    EXPECT_EQ(CS_connect("127.0.0.1", peer.port, 0), -1);
    // No wait period was started.
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(log.lines(), lines{TIMEOUT_LINE});
}

TEST(CsConnect, WaitKeepsTheWindowLoopWorking)
{
    loopback_peer silent(peer_kind::silent);
    loopback_peer open(peer_kind::open);
    // Meanwhile a key is typed, and another thread's connection gets its
    // socket events through the GUI loop's forwarding.
    std::atomic<bool> helper_woken{false};
    std::thread helper([&] {
        Sleep(300);
        post_to_window(WM_CHAR, 'k', 1);
        int handle = TCP_open_client(nullptr, 0, "127.0.0.1", open.port);
        EXPECT_EQ(TCP_enable_events(handle), 0);
        helper_woken.store(socket_wake_arrives(5000));
        TCP_close(handle);
    });
    EXPECT_EQ(CS_connect("127.0.0.1", silent.port, 2), -1);
    bool woken_during_wait = helper_woken.load();
    helper.join();
    EXPECT_TRUE(woken_during_wait);
    ASSERT_TRUE(key_available()) << "the key typed during the wait is lost";
    EXPECT_EQ(get_key(), 'k');
}

} // namespace
