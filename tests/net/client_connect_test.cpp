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
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// Logged once for each address still unanswered when the time-out ends the race: one silent
// address gives one line, two silent addresses give two.
const std::string TIMEOUT_LINE = "error: connect timeout in CS_connect()";
const std::string CLOSE_ERROR_LINE = "error -20007 in CS_close()";
// Logged for each refused attempt, also when another address of the same host then connects, so a
// successful CS_connect can leave this line behind.
const std::string REFUSED_LINE = "error in CS_connect() : TCP_status() returned -20009 !";

TEST(CsConnect, OpenPortGivesAConnectedHandleWithEventsEnabled)
{
    captured_log log;
    loopback_peer peer(peer_kind::open);
    // localhost's first address is ::1, where nothing listens: that attempt
    // is refused, and 127.0.0.1 then gets the slot it freed.
    const char* hosts[] = {"127.0.0.1", "localhost"};
    for (const char* host : hosts) {
        int handle = CS_connect(host, peer.port, 4);
        EXPECT_EQ(handle, TCP_FIRST_HANDLE) << host;
        EXPECT_EQ(TCP_status(handle), 0);
        // The owner table is reached through an atomic pointer, which is checked for null before
        // it is indexed. The slot holds the id of the thread that called CS_connect while the
        // handle is open, and 0 again once CS_close has returned.
        std::atomic<uint32_t>* owners = slot_owner_threads.load();
        ASSERT_NE(owners, nullptr);
        EXPECT_EQ(owners[TCP_FIRST_MESSAGE_SLOT].load(), GetCurrentThreadId());
        EXPECT_EQ(CS_close(handle), 0);
        EXPECT_EQ(owners[TCP_FIRST_MESSAGE_SLOT].load(), 0u);
    }
    EXPECT_EQ(log.lines(), lines{REFUSED_LINE});
}

TEST(CsClose, HandleThatIsNotOpen)
{
    captured_log log;
    loopback_peer peer(peer_kind::open);
    int handle = CS_connect("127.0.0.1", peer.port, 4);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(CS_close(handle), 0);
    // A handle already closed, then one value below the valid range and one just above it. Each
    // returns -1 and logs one line; the first, successful close logs nothing, which makes three
    // lines.
    EXPECT_EQ(CS_close(handle), -1);
    EXPECT_EQ(CS_close(-1), -1);
    EXPECT_EQ(CS_close(TCP_LAST_HANDLE + 1), -1);
    EXPECT_EQ(log.lines(), (lines{CLOSE_ERROR_LINE, CLOSE_ERROR_LINE, CLOSE_ERROR_LINE}));
}

TEST(CsConnect, RefusedPortFailsBeforeTheTimeOut)
{
    captured_log log;
    loopback_peer peer(peer_kind::refusing);
    // The unsigned difference of two tick counts stays right even if the counter wraps in between.
    // CS_connect takes its time-out in seconds, so 4 allows 4000 ms, and a refusal has to end the
    // call sooner.
    DWORD start = GetTickCount();
    EXPECT_EQ(CS_connect("127.0.0.1", peer.port, 4), -1);
    EXPECT_LT(GetTickCount() - start, 4000u);
    EXPECT_EQ(log.lines(), lines{"error in CS_connect() : TCP_status() returned -20009 !"});
    // The failed attempt's connection slot is free again.
    loopback_peer open(peer_kind::open);
    // A slot kept by the failed attempt would push this handle past TCP_FIRST_HANDLE.
    int handle = TCP_open_client(nullptr, 0, "127.0.0.1", open.port);
    EXPECT_EQ(handle, TCP_FIRST_HANDLE);
    TCP_close(handle);
}

TEST(CsConnect, HostsThatDoNotResolveFailAtOnce)
{
    captured_log log;
    loopback_peer peer(peer_kind::open);
    const std::string long_name = std::string(70000, 'h') + ".invalid";
    // Four ways to have no address: no text at all, a name the lookup does not find, an unfinished
    // numeric address, and a name of 70008 characters. All end with the same result and the same
    // log line.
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
    // The call may not give up early, and may overrun its 4000 ms by 50 ms at most.
    EXPECT_GE(elapsed, 4000u);
    EXPECT_LE(elapsed, 4050u);
    EXPECT_EQ(log.lines(), lines{TIMEOUT_LINE});
    // The caller only gets -1 and so has no handle to close; CS_connect itself must close the
    // attempt it gives up.
    EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE) << "the handle was not closed";
}

TEST(CsConnect, ZeroTimeOutEndsAtTheFirstStatusInProgress)
{
    captured_log log;
    loopback_peer peer(peer_kind::silent);
    DWORD start = GetTickCount();
    // With 0 seconds the attempt is still made, but the first check that finds it unfinished
    // counts as the time-out and is logged as one.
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
    // The 300 ms delay puts the key and the second connection inside the two seconds that the main
    // thread spends in CS_connect.
    std::thread helper([&] {
        Sleep(300);
        post_to_window(WM_CHAR, 'k', 1);
        int handle = TCP_open_client(nullptr, 0, "127.0.0.1", open.port);
        EXPECT_EQ(TCP_enable_events(handle), 0);
        helper_woken.store(socket_wake_arrives(5000));
        TCP_close(handle);
    });
    EXPECT_EQ(CS_connect("127.0.0.1", silent.port, 2), -1);
    // Read before the join on purpose: after it, a wake that arrived only once CS_connect had
    // returned would count as well.
    bool woken_during_wait = helper_woken.load();
    helper.join();
    EXPECT_TRUE(woken_during_wait);
    ASSERT_TRUE(key_available()) << "the key typed during the wait is lost";
    EXPECT_EQ(get_key(), 'k');
}

// The race of a host's addresses, on ::1 and 127.0.0.1 at one port.
struct raced {
    int handle;
    race_state race;
    DWORD ms;
};

raced race_host(const char* host, int port, int32_t timeout_ms = 4000)
{
    host_addresses addresses;
    address_reason reason;
    // EXPECT and not ASSERT, because a fatal googletest assertion can only be used in a function
    // that returns void.
    EXPECT_EQ(CS_host_addresses(host, &addresses, &reason), 0) << host;
    raced r{};
    // The clock starts after the lookup, so the limits on ms cover the race alone. CS_race takes
    // its time-out in milliseconds, unlike CS_connect.
    DWORD start = GetTickCount();
    r.handle = CS_race(&addresses, port, timeout_ms, &r.race);
    r.ms = GetTickCount() - start;
    return r;
}

std::vector<int> outcomes_of(const race_state& race)
{
    std::vector<int> outcomes;
    // Attempts stand in the order they are tried, which need not be the order of the address list;
    // each attempt names its address by index.
    for (int i = 0; i < race.count; ++i)
        outcomes.push_back(race.attempts[i].outcome);
    return outcomes;
}

TEST(CsRace, Ipv6LiteralsOpenAndRefused)
{
    captured_log log;
    loopback_peer open(peer_kind::open, AF_INET6);
    loopback_peer refusing(peer_kind::refusing, AF_INET6);
    // Every spelling must get TCP_FIRST_HANDLE again, so both the closed connection and the
    // refused one of the round before must have freed their slots.
    for (const char* host : {"::1", "[::1]", "0:0:0:0:0:0:0:1"}) {
        int handle = CS_connect(host, open.port, 4);
        EXPECT_EQ(handle, TCP_FIRST_HANDLE) << host;
        EXPECT_EQ(CS_close(handle), 0);
        EXPECT_EQ(CS_connect(host, refusing.port, 4), -1) << host;
    }
    EXPECT_EQ(log.lines(), (lines{REFUSED_LINE, REFUSED_LINE, REFUSED_LINE}));
    // A v4-mapped literal is its IPv4 address, on an IPv4 socket.
    loopback_peer open4(peer_kind::open);
    int handle = CS_connect("::ffff:127.0.0.1", open4.port, 4);
    EXPECT_EQ(handle, TCP_FIRST_HANDLE);
    CS_close(handle);
}

TEST(CsRace, OneFamilyRefusesTheOtherConnectsAtOnce)
{
    captured_log log;
    // Either family open, the other refusing, at the same port.
    for (int open_family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(open_family);
        const int other = open_family == AF_INET ? AF_INET6 : AF_INET;
        // A race uses one port for all addresses of the host, so both peers have to sit on the
        // same number, one in each family.
        auto open = peer_at_a_shared_port(peer_kind::open, open_family, other);
        loopback_peer refusing(peer_kind::refusing, other, open->port);
        raced r = race_host("dual.veldra.test", open->port);
        EXPECT_GE(r.handle, TCP_FIRST_HANDLE);
        CS_close(r.handle);
        // ::1 is tried first; a refusal starts the next attempt at once.
        if (open_family == AF_INET)
            EXPECT_EQ(outcomes_of(r.race), (std::vector<int>{ATTEMPT_REFUSED, ATTEMPT_OPEN}));
        else
            EXPECT_EQ(outcomes_of(r.race), (std::vector<int>{ATTEMPT_OPEN, ATTEMPT_NOT_TRIED}));
        // Staying under the stagger shows that the refusal itself started the second attempt, not
        // the timer.
        EXPECT_LT(r.ms, static_cast<DWORD>(RACE_STAGGER_MS));
    }
    EXPECT_EQ(log.lines(), lines{REFUSED_LINE});
}

TEST(CsRace, SilentFirstAddressLosesToTheSecondAfterTheStagger)
{
    captured_log log;
    for (int silent_family : {AF_INET6, AF_INET}) {
        SCOPED_TRACE(silent_family);
        const int other = silent_family == AF_INET6 ? AF_INET : AF_INET6;
        auto silent = peer_at_a_shared_port(peer_kind::silent, silent_family, other);
        loopback_peer open(peer_kind::open, other, silent->port);
        raced r = race_host("dual.veldra.test", silent->port);
        EXPECT_GE(r.handle, TCP_FIRST_HANDLE);
        CS_close(r.handle);
        if (silent_family == AF_INET) {
            // ::1 answers first: 127.0.0.1 is never tried.
            EXPECT_EQ(outcomes_of(r.race), (std::vector<int>{ATTEMPT_OPEN, ATTEMPT_NOT_TRIED}));
            EXPECT_LT(r.ms, static_cast<DWORD>(RACE_STAGGER_MS));
            continue;
        }
        EXPECT_EQ(outcomes_of(r.race), (std::vector<int>{ATTEMPT_CANCELLED, ATTEMPT_OPEN}));
        // started_ms counts from the start of the race. The silent first attempt holds the second
        // back for the full stagger, and 50 ms are allowed for lateness.
        EXPECT_GE(r.race.attempts[1].started_ms, RACE_STAGGER_MS);
        EXPECT_LT(r.race.attempts[1].started_ms, RACE_STAGGER_MS + 50);
        EXPECT_LT(r.ms, static_cast<DWORD>(RACE_STAGGER_MS + 100));
        // Nothing of the cancelled attempt is left open.
        EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE), TCP_BAD_HANDLE);
        // Both attempts were under way at the same time and held a slot each, so two handles are
        // checked.
        EXPECT_EQ(TCP_status(TCP_FIRST_HANDLE + 1), TCP_BAD_HANDLE);
    }
    // A cancelled attempt is no failure.
    EXPECT_EQ(log.lines(), lines{});
}

TEST(CsRace, EveryAddressRefusedOrSilent)
{
    captured_log log;
    {
        auto refusing6 = peer_at_a_shared_port(peer_kind::refusing, AF_INET6, AF_INET);
        loopback_peer refusing4(peer_kind::refusing, AF_INET, refusing6->port);
        raced r = race_host("dual.veldra.test", refusing6->port);
        EXPECT_EQ(r.handle, -1);
        EXPECT_EQ(outcomes_of(r.race), (std::vector<int>{ATTEMPT_REFUSED, ATTEMPT_REFUSED}));
        EXPECT_LT(r.ms, 100u);
        EXPECT_EQ(log.lines(), (lines{REFUSED_LINE, REFUSED_LINE}));
    }
    auto silent6 = peer_at_a_shared_port(peer_kind::silent, AF_INET6, AF_INET);
    loopback_peer silent4(peer_kind::silent, AF_INET, silent6->port);
    raced r = race_host("dual.veldra.test", silent6->port);
    EXPECT_EQ(r.handle, -1);
    EXPECT_EQ(outcomes_of(r.race), (std::vector<int>{ATTEMPT_NO_ANSWER, ATTEMPT_NO_ANSWER}));
    // The time-out covers the whole race, not each attempt.
    EXPECT_GE(r.ms, 4000u);
    EXPECT_LE(r.ms, 4050u);
    EXPECT_GE(r.race.attempts[1].started_ms, RACE_STAGGER_MS);
    EXPECT_LT(r.race.attempts[1].started_ms, RACE_STAGGER_MS + 50);
    // The log runs on through both halves of the test: the two refusals of the first half come
    // before the two time-outs of the second.
    EXPECT_EQ(log.lines(), (lines{REFUSED_LINE, REFUSED_LINE, TIMEOUT_LINE, TIMEOUT_LINE}));
    for (int h = TCP_FIRST_HANDLE; h < TCP_FIRST_HANDLE + 4; ++h)
        EXPECT_EQ(TCP_status(h), TCP_BAD_HANDLE) << "an attempt left open";
}

// many.veldra.test has ten IPv4 and ten IPv6 addresses, all on this host;
// only the last one tried listens.
TEST(CsRace, TwentyAddressesAllTriedInTurn)
{
    captured_log log;
    host_addresses addresses;
    address_reason reason;
    ASSERT_EQ(CS_host_addresses("many.veldra.test", &addresses, &reason), 0);
    ASSERT_EQ(addresses.count, 20);
    race_state order;
    uint8_t families[RACE_ADDRESS_MAX];
    for (int i = 0; i < 20; ++i)
        families[i] = addresses.list[i].family;
    // race_begin works out the order from the families alone, without connecting. Given the same
    // families, CS_race must choose the same order, so attempts[19] names the address that the
    // listener below has to take.
    race_begin(order, families, 20, 4000);
    const host_address& last = addresses.list[order.attempts[19].address];

    start_test_winsock();
    SOCKET listener = socket(last.family == ADDRESS_FAMILY_V6 ? AF_INET6 : AF_INET,
                             SOCK_STREAM, 0);
    sockaddr_storage local = {};
    int length = 0;
    if (last.family == ADDRESS_FAMILY_V6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
        v6->sin6_family = AF_INET6;
        // The bytes are already in network order and are copied as they are. Binding to this one
        // address, not to the wildcard, leaves the other nineteen refusing.
        std::memcpy(&v6->sin6_addr, last.bytes, 16);
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
        v4->sin_family = AF_INET;
        std::memcpy(&v4->sin_addr, last.bytes, 4);
        length = sizeof *v4;
    }
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&local), length), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    // The port was left at 0, so bind picked a free one, which is read back here.
    getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
    // The port directly follows the family in both sockaddr_in and sockaddr_in6, so this reads it
    // for either family.
    const int port = ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);

    race_state race;
    DWORD start = GetTickCount();
    int handle = CS_race(&addresses, port, 4000, &race);
    DWORD ms = GetTickCount() - start;
    EXPECT_GE(handle, TCP_FIRST_HANDLE);
    CS_close(handle);
    closesocket(listener);
    // The winner is an index into the attempts, not into the address list.
    EXPECT_EQ(race.winner, 19);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(race.attempts[i].outcome, ATTEMPT_REFUSED) << i;
    // Each refusal starts the next at once: far from 19 staggers.
    EXPECT_LT(ms, 1000u);
    EXPECT_EQ(log.lines().size(), 19u);
}

TEST(CsRace, AddressesWithoutARouteAreUnreachableAtOnce)
{
    captured_log log;
    remote_test_host remote = remote_host();
    host_addresses addresses{};
    address_reason reason;
    ASSERT_EQ(CS_host_addresses(remote.no_route_host.c_str(), &addresses, &reason), 0);
    raced r{};
    DWORD start = GetTickCount();
    r.handle = CS_race(&addresses, remote.open_port, 4000, &r.race);
    EXPECT_EQ(r.handle, -1);
    // The only address fails when it is tried, so the race ends without using its 4000 ms.
    EXPECT_LT(GetTickCount() - start, 100u);
    EXPECT_EQ(outcomes_of(r.race), std::vector<int>{ATTEMPT_UNREACHABLE});
    // The attempt keeps its own error number, while the log line carries -20015 and has another
    // form than the line for a refusal.
    EXPECT_EQ(r.race.attempts[0].error, 10051);
    EXPECT_EQ(log.lines(), lines{"error -20015 in CS_connect()"});
}

} // namespace
