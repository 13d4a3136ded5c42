// Critical sections with owner checks in checked builds.
#include "support/checked_lock.h"

#include <cstdio>
#include <cstdlib>

namespace {

#ifdef LOCK_CHECKS
// Number of non-nesting locks the current thread holds (0 or 1).
thread_local int held_plain_locks = 0;

[[noreturn]] void lock_misuse(const char* what)
{
    std::fprintf(stderr, "lock misuse: %s (thread %lu)\n", what,
                 static_cast<unsigned long>(GetCurrentThreadId()));
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}
#endif

} // namespace

void lock_init(checked_lock& lock, bool may_nest)
{
    InitializeCriticalSection(&lock.section);
    lock.owner.store(0);
    lock.may_nest = may_nest;
}

void lock_enter(checked_lock& lock)
{
#ifdef LOCK_CHECKS
    // Both checks run before the wait, so misuse stops the process instead of deadlocking. A
    // critical section lets its owner in again, and the inner leave would then zero owner with the
    // section still held.
    if (lock_held_by_caller(lock))
        lock_misuse("lock entered again by its owner");
    if (!lock.may_nest && held_plain_locks > 0)
        lock_misuse("two locks held at once");
#endif
    EnterCriticalSection(&lock.section);
    lock.owner.store(GetCurrentThreadId());
#ifdef LOCK_CHECKS
    if (!lock.may_nest)
        ++held_plain_locks;
#endif
}

void lock_leave(checked_lock& lock)
{
#ifdef LOCK_CHECKS
    if (!lock_held_by_caller(lock))
        lock_misuse("lock left by a thread that does not hold it");
    if (!lock.may_nest)
        --held_plain_locks;
#endif
    // Cleared while still inside the section: once it is left, another thread may have stored its
    // id, which a late 0 would wipe out.
    lock.owner.store(0);
    LeaveCriticalSection(&lock.section);
}

bool lock_held_by_caller(const checked_lock& lock)
{
    // Needs no lock: only the calling thread stores its own id in owner, and 0, the free state, is
    // no thread's id.
    return lock.owner.load() == GetCurrentThreadId();
}

void lock_assert_held(const checked_lock& lock, const char* what)
{
#ifdef LOCK_CHECKS
    if (!lock_held_by_caller(lock))
        lock_misuse(what);
#else
    (void)lock;
    (void)what;
#endif
}
