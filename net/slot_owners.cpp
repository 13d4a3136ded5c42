// The table of threads that receive the socket events of each message slot,
// installed on first use and never freed.
#include "net/net_internal.h"

#include "net/net.h"

#include <new>

std::atomic<std::atomic<uint32_t>*> slot_owner_threads{nullptr};

std::atomic<uint32_t>* slot_owner_table()
{
    std::atomic<uint32_t>* owners = slot_owner_threads.load();
    if (owners != nullptr)
        return owners;
    // Allocated outside the lock; a thread that loses the race frees its copy.
    std::atomic<uint32_t>* fresh = new (std::nothrow) std::atomic<uint32_t>[socket_slot_count]();
    if (fresh == nullptr)
        return nullptr;
    {
        lock_scope guard(net_lock);
        owners = slot_owner_threads.load();
        if (owners == nullptr) {
            slot_owner_threads.store(fresh);
            return fresh;
        }
    }
    delete[] fresh;
    return owners;
}
