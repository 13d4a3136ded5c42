// Connection soak: thousands of CS_connect/CS_close cycles through the real
// host runtime against open, refusing and silent loopback peers, and rounds
// that fill all 512 connection slots; thousands of attempts to an address
// without a route; and attempts to the silent remote test host whose waits span several
// periods while input arrives. Every result must be right, and afterwards the
// process holds as many handles as before, the next socket gets the same
// value (Wine hands out the lowest free one) and a fresh connection gets the
// first slot again.
//
// VELDRA_SOAK_CYCLES sets the number of cycles (default 4000, a few seconds);
// tools/soak.sh connection N runs it for N cycles outside CTest's time limit.
#include "net/net.h"

#include "host/key_codes.h"
#include "host/zerud32_wait.h"
#include "net/slot_numbers.h"
#include "support/support.h"
#include "tests/net/net_fixtures.h"
#include "tests/soak/process_figures.h"
#include "tests/harness/loop_input.h"
#include "tests/harness/text_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int DEFAULT_CYCLES = 4000;
constexpr int FULL_TABLE_ROUNDS = 2;
// One cycle in this many goes to the silent peer, with a time-out of 0.
constexpr int SILENT_EVERY = 25;
constexpr DWORD SETTLE_MS = 200;

const std::string REFUSED_LINE = "error in CS_connect() : TCP_status() returned -20009 !";
const std::string TIMEOUT_LINE = "error: connect timeout in CS_connect()";
const std::string NO_SLOT_LINE = "error -20006 in CS_connect()";

int soak_cycles()
{
    const char* text = std::getenv("VELDRA_SOAK_CYCLES");
    int cycles = text != nullptr ? std::atoi(text) : 0;
    return cycles > 0 ? cycles : DEFAULT_CYCLES;
}

uint32_t handle_count()
{
    uint32_t count = process_handle_count(GetCurrentProcess());
    EXPECT_GT(count, 0u);
    return count;
}

// Accepts and closes every connection the open peer completes, so that its
// accept queue never fills however many cycles run. Runs on a thread of its
// own; the test thread sets stop and wakes it with one last connection.
struct accepter {
    SOCKET listener;
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::thread thread;
    int port;
    accepter(SOCKET s, int p) : listener(s), port(p)
    {
        thread = std::thread([this] {
            while (!stop) {
                SOCKET peer = accept(listener, nullptr, nullptr);
                if (peer == INVALID_SOCKET)
                    return;
                closesocket(peer);
                ++accepted;
            }
        });
    }
    ~accepter()
    {
        stop = true;
        CS_close(CS_connect("127.0.0.1", port, 4));
        thread.join();
    }
    accepter(const accepter&) = delete;
    accepter& operator=(const accepter&) = delete;
};

// The trace log on a file of its own, large enough that no line of a long
// run rotates away.
struct soak_log {
    std::string path, backup;
    soak_log()
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        std::string stem = std::string(dir) + "veldra_soak_" + std::to_string(GetCurrentProcessId());
        path = stem + ".log";
        backup = stem + ".bak";
        EXPECT_EQ(log_open(path.c_str(), backup.c_str(), 1L << 30, 0, 0, 0), 1);
    }
    ~soak_log()
    {
        log_close();
        std::remove(path.c_str());
        std::remove(backup.c_str());
    }
};

// What a soak must leave as it found it: the process's handle count and the
// value the next socket gets; and where the log stood, so that the lines after
// it are the soak's own.
struct soak_start {
    uint32_t handles;
    SOCKET next_socket;
    std::size_t log_lines;
};

soak_start record_soak_start(const soak_log& log)
{
    Sleep(SETTLE_MS);
    soak_start start;
    start.handles = handle_count();
    start.next_socket = next_socket_value();
    start.log_lines = text_file_lines(log.path).size();
    return start;
}

// No handle, socket or connection slot left behind: a new connection gets the
// first handle again. Returns the handle count after the soak.
uint32_t expect_nothing_left_behind(const soak_start& start, const loopback_peer& open_peer)
{
    Sleep(SETTLE_MS);
    const uint32_t handles_after = handle_count();
    EXPECT_EQ(handles_after, start.handles);
    EXPECT_EQ(next_socket_value(), start.next_socket);
    int fresh = CS_connect("127.0.0.1", open_peer.port, 4);
    EXPECT_EQ(fresh, TCP_FIRST_HANDLE);
    EXPECT_EQ(CS_close(fresh), 0);
    return handles_after;
}

std::vector<std::string> lines_since(const soak_log& log, const soak_start& start)
{
    std::vector<std::string> lines = text_file_lines(log.path);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start.log_lines));
    return lines;
}

int count_of(const std::vector<std::string>& lines, const std::string& wanted)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line == wanted ? 1 : 0;
    return n;
}

TEST(ConnectionSoak, CyclesLeaveNoSocketHandleOrSlotBehind)
{
    const int cycles = soak_cycles();
    soak_log log;

    loopback_peer open_peer(peer_kind::open);
    loopback_peer refusing_peer(peer_kind::refusing);
    loopback_peer silent_peer(peer_kind::silent);
    accepter accepting(open_peer.sock, open_peer.port);

    // One of each first, so that what first use sets up (Winsock, the table
    // of slot owners) is in place before the counts are taken.
    CS_close(CS_connect("127.0.0.1", open_peer.port, 4));
    CS_connect("127.0.0.1", refusing_peer.port, 4);
    CS_connect("127.0.0.1", silent_peer.port, 0);
    const soak_start before = record_soak_start(log);
    // The count sees a connection's socket, so a leaked one would show.
    int extra = CS_connect("127.0.0.1", open_peer.port, 4);
    EXPECT_GT(handle_count(), before.handles);
    EXPECT_EQ(CS_close(extra), 0);

    DWORD start = GetTickCount();
    int opened = 0, refused = 0, silent = 0, wrong = 0;
    for (int i = 0; i < cycles; ++i) {
        if (i % SILENT_EVERY == SILENT_EVERY - 1) {
            ++silent;
            wrong += CS_connect("127.0.0.1", silent_peer.port, 0) == -1 ? 0 : 1;
        } else if (i % 2 == 0) {
            ++opened;
            int handle = CS_connect("127.0.0.1", open_peer.port, 4);
            // Every slot is free again, so the lowest is taken each time.
            wrong += handle == TCP_FIRST_HANDLE ? 0 : 1;
            wrong += CS_close(handle) == 0 ? 0 : 1;
        } else {
            ++refused;
            wrong += CS_connect("127.0.0.1", refusing_peer.port, 4) == -1 ? 0 : 1;
        }
        ASSERT_LT(wrong, 10) << "at cycle " << i;
    }
    EXPECT_EQ(wrong, 0);

    int full_table_misses = 0;
    for (int round = 0; round < FULL_TABLE_ROUNDS; ++round) {
        std::vector<int> handles;
        for (int i = 0; i < TCP_SLOT_COUNT; ++i)
            handles.push_back(CS_connect("127.0.0.1", open_peer.port, 4));
        for (int i = 0; i < TCP_SLOT_COUNT; ++i)
            full_table_misses +=
                handles[static_cast<std::size_t>(i)] == handle_of_connection_slot(i) ? 0 : 1;
        EXPECT_EQ(CS_connect("127.0.0.1", open_peer.port, 4), -1);
        // Closed from the middle outwards, so that slots free in no order.
        for (int i = 0; i < TCP_SLOT_COUNT; ++i) {
            int k = (i * 263) % TCP_SLOT_COUNT;
            EXPECT_EQ(CS_close(handles[static_cast<std::size_t>(k)]), 0) << k;
        }
    }
    EXPECT_EQ(full_table_misses, 0);
    DWORD elapsed = GetTickCount() - start;

    const uint32_t handles_after = expect_nothing_left_behind(before, open_peer);

    const std::vector<std::string> lines = lines_since(log, before);
    EXPECT_EQ(count_of(lines, REFUSED_LINE), refused);
    EXPECT_EQ(count_of(lines, TIMEOUT_LINE), silent);
    EXPECT_EQ(count_of(lines, NO_SLOT_LINE), FULL_TABLE_ROUNDS);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(refused + silent + FULL_TABLE_ROUNDS));

    std::printf("connection soak: %d cycles (%d open, %d refused, %d silent) and %d rounds of "
                "%d slots in %lu ms; handles %u before, %u after; %d connections accepted\n",
                cycles, opened, refused, silent, FULL_TABLE_ROUNDS, TCP_SLOT_COUNT,
                static_cast<unsigned long>(elapsed), before.handles, handles_after,
                accepting.accepted.load());
}

TEST(ConnectionSoak, AttemptsWithoutARouteLeaveNoSocketHandleOrSlotBehind)
{
    const int attempts = soak_cycles();
    const remote_test_host remote = remote_host();
    const char* host = remote.no_route_host.c_str();
    soak_log log;
    loopback_peer open_peer(peer_kind::open);
    CS_connect(host, remote.open_port, 4);
    const soak_start before = record_soak_start(log);

    DWORD start = GetTickCount();
    int wrong = 0;
    for (int i = 0; i < attempts; ++i) {
        wrong += CS_connect(host, remote.open_port, 4) == -1 ? 0 : 1;
        ASSERT_LT(wrong, 10) << "at attempt " << i;
    }
    DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(wrong, 0);

    const uint32_t handles_after = expect_nothing_left_behind(before, open_peer);
    const std::vector<std::string> lines = lines_since(log, before);
    EXPECT_EQ(count_of(lines, "error -20015 in CS_connect()"), attempts);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(attempts));
    std::printf("no-route soak: %d attempts in %lu ms; handles %u before, %u after\n", attempts,
                static_cast<unsigned long>(elapsed), before.handles, handles_after);
}

// Whether a WM_TIMER reaches the thread's queue within the time; a timer of
// a wait that was not stopped fires every period.
bool timer_fires_within(DWORD limit_ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < limit_ms) {
        MSG msg;
        if (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE))
            return true;
        Sleep(10);
    }
    return false;
}

TEST(ConnectionSoak, LongWaitsStopTheirTimersAndPutBackTheInputThatArrives)
{
    // Each attempt waits out three periods of 1000 ms against the silent
    // remote port while keys and mouse moves arrive.
    constexpr int ATTEMPTS = 2;
    constexpr int TIMEOUT_S = 3;
    constexpr int KEYS_PER_ATTEMPT = 12;
    constexpr DWORD KEY_GAP_MS = 200;
    const remote_test_host remote = remote_host();
    soak_log log;
    // The first attempt sets up what first use needs (the table of slot
    // owners, the thread library's and the wait's own handles); the count
    // is taken after it.
    uint32_t handles_before = 0;
    for (int attempt = 0; attempt <= ATTEMPTS; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt == 1) {
            Sleep(SETTLE_MS);
            handles_before = handle_count();
        }
        std::vector<int> typed;
        for (int k = 0; k < KEYS_PER_ATTEMPT; ++k)
            typed.push_back('a' + (attempt * KEYS_PER_ATTEMPT + k) % 26);
        std::thread typist([&typed] {
            for (int i = 0; i < KEYS_PER_ATTEMPT; ++i) {
                Sleep(KEY_GAP_MS);
                post_to_window(WM_CHAR, static_cast<WPARAM>(typed[static_cast<std::size_t>(i)]), 1);
                post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(10 + i, 20));
            }
        });
        DWORD start = GetTickCount();
        EXPECT_EQ(CS_connect(remote.host.c_str(), remote.silent_port, TIMEOUT_S), -1);
        DWORD elapsed = GetTickCount() - start;
        typist.join();
        EXPECT_GE(elapsed + 1, static_cast<DWORD>(TIMEOUT_S * 1000));
        EXPECT_LT(elapsed, static_cast<DWORD>(TIMEOUT_S * 1000 + 1000));
        // One wake of each kind is left for the next reader, however many
        // the wait took in.
        EXPECT_EQ(count_pending(WAKE_KEY), 1);
        EXPECT_EQ(count_pending(WAKE_MOUSE), 1);
        EXPECT_EQ(codes_before_marker(), typed);
        EXPECT_FALSE(timer_fires_within(1200)) << "a wait's timer is still running";
    }
    Sleep(SETTLE_MS);
    EXPECT_EQ(handle_count(), handles_before);
    std::vector<std::string> lines = text_file_lines(log.path);
    EXPECT_EQ(count_of(lines, "error: connect timeout in CS_connect()"), ATTEMPTS + 1);
}

} // namespace
