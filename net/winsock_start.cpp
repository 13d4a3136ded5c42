// Once-per-process start-up of Winsock 2.2 and of net_lock. The first caller
// (decided by an atomic increment) starts the service; the others spin with
// Sleep(0) until it has, and all get the same answer.
#include "net/net_internal.h"

#include "net/tcp_slots.h"
#include "support/checked_lock.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

checked_lock net_lock;

namespace {

constexpr WORD WINSOCK_VERSION_2_2 = 0x0202;

// 0 not started, 1 started, -1 start-up failed. Written once by the first
// caller, after net_lock is initialised; read by every caller.
std::atomic<int32_t> winsock_state{0};
// Each caller that finds Winsock not yet started increments this counter;
// the one whose increment takes it from -1 to 0 was first, and starts it.
std::atomic<int32_t> startup_counter{-1};

} // namespace

int init_winsock()
{
    int32_t state = winsock_state.load();
    if (state == 1)
        return 0;
    // A failure is final; answering it here also keeps the counter from ever
    // wrapping back to the first caller's value.
    if (state == -1)
        return TCP_NO_WINSOCK;
    if (startup_counter.fetch_add(1) == -1) {
        lock_init(net_lock);
        WSADATA data;
        if (WSAStartup(WINSOCK_VERSION_2_2, &data) != 0) {
            winsock_state.store(-1);
            return TCP_NO_WINSOCK;
        }
        winsock_state.store(1);
        return 0;
    }
    while ((state = winsock_state.load()) == 0)
        Sleep(0);
    return state < 0 ? TCP_NO_WINSOCK : 0;
}
