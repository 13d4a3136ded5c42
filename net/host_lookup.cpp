// A host's lookup on a thread of its own: a name server that never answers
// holds getaddrinfo for about 10 s, and the caller's loop must go on reading
// input meanwhile. The caller hears the answer as a socket wake, which its
// waits keep for it while lookup_waiter_thread names it; a dropped lookup's
// answer is thrown away when it comes.
//
// A thread rather than GetAddrInfoEx with an OVERLAPPED: that form exists
// only from Windows 8 on, and the tool runs on Windows 7 too.
#include "net/net.h"

#include "host/zerud32_net.h"
#include "net/net_internal.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

std::atomic<uint32_t> lookup_waiter_thread{0};

// host, waiter: written by the caller before the thread starts. addresses,
// reason, result: written by the lookup thread before it sets done, read by
// the caller only after it saw done. The last of the two to let go (a
// reference each) frees the record.
struct host_lookup {
    char* host;
    uint32_t waiter;
    host_addresses addresses;
    address_reason reason;
    int result;
    std::atomic<int> done;
    std::atomic<int> cancelled;
    std::atomic<int> references;
};

namespace {

void let_go(host_lookup* lookup)
{
    if (lookup->references.fetch_sub(1) != 1)
        return;
    std::free(lookup->host);
    lookup->~host_lookup();
    std::free(lookup);
}

DWORD WINAPI lookup_thread(void* parameter)
{
    auto* lookup = static_cast<host_lookup*>(parameter);
    lookup->result = CS_host_addresses(lookup->host, &lookup->addresses, &lookup->reason);
    lookup->done.store(1);
    // A full queue refuses the post for a moment; the caller that dropped
    // the lookup wants no news.
    while (lookup->cancelled.load() == 0 &&
           !PostThreadMessageA(lookup->waiter, WAKE_SOCKET, 0, 0))
        Sleep(0);
    let_go(lookup);
    return 0;
}

} // namespace

host_lookup* CS_lookup_start(const char* host)
{
    // From the C heap: the C++ run-time's operator new would bring its
    // exception machinery into the program.
    void* memory = std::malloc(sizeof(host_lookup));
    std::size_t size = std::strlen(host) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (memory == nullptr || copy == nullptr) {
        std::free(memory);
        std::free(copy);
        return nullptr;
    }
    std::memcpy(copy, host, size);
    auto* lookup = new (memory) host_lookup{copy, GetCurrentThreadId(), {}, {}, -1, {0}, {0}, {2}};
    // The waits keep a socket wake for this thread from now on.
    lookup_waiter_thread.store(lookup->waiter);
    HANDLE thread = CreateThread(nullptr, 0, lookup_thread, lookup, 0, nullptr);
    if (thread == nullptr) {
        lookup_waiter_thread.store(0);
        lookup->references.store(1);
        let_go(lookup);
        return nullptr;
    }
    CloseHandle(thread);
    return lookup;
}

bool CS_lookup_take(host_lookup* lookup, host_addresses* out, address_reason* reason, int* result)
{
    if (lookup->done.load() == 0)
        return false;
    *out = lookup->addresses;
    *reason = lookup->reason;
    *result = lookup->result;
    lookup_waiter_thread.store(0);
    let_go(lookup);
    return true;
}

void CS_lookup_cancel(host_lookup* lookup)
{
    lookup->cancelled.store(1);
    lookup_waiter_thread.store(0);
    let_go(lookup);
}
