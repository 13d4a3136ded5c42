// The table of threads that receive the socket events of each message slot,
// installed on first use and never freed, and whether a thread awaits socket
// news: it is in the table or awaits a lookup.
#include "net/net_host.h"
#include "net/net_internal.h"
#include "support/checked_lock.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

std::atomic<std::atomic<uint32_t>*> slot_owner_threads{nullptr};

std::atomic<uint32_t>* slot_owner_table()
{
    std::atomic<uint32_t>* owners = slot_owner_threads.load();
    if (owners != nullptr)
        return owners;
    // Allocated outside the lock; a thread that loses the race frees its copy.
    // From the C heap: the C++ run-time's operator new would bring its
    // exception machinery (bad_alloc) into the program.
    void* memory = std::malloc(socket_slot_count * sizeof(std::atomic<uint32_t>));
    if (memory == nullptr)
        return nullptr;
    std::atomic<uint32_t>* fresh = static_cast<std::atomic<uint32_t>*>(memory);
    for (int i = 0; i < socket_slot_count; ++i)
        new (&fresh[i]) std::atomic<uint32_t>(0);
    {
        lock_scope guard(net_lock);
        owners = slot_owner_threads.load();
        if (owners == nullptr) {
            slot_owner_threads.store(fresh);
            return fresh;
        }
    }
    std::free(memory);
    return owners;
}

bool thread_awaits_socket_news(uint32_t thread_id)
{
    if (lookup_waiter_thread.load() == thread_id)
        return true;
    const std::atomic<uint32_t>* owners = slot_owner_threads.load();
    if (owners == nullptr)
        return false;
    for (int i = 0; i < socket_slot_count; ++i) {
        if (owners[i].load() == thread_id)
            return true;
    }
    return false;
}
