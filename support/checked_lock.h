// A critical section that, in checked builds (LOCK_CHECKS defined, as for the
// test programs), records its owner and stops the process on misuse: entering
// a lock this thread already holds, leaving one it does not hold, or holding
// two of the system's locks at once (only a lock made with may_nest, the trace
// log's, may be taken while another is held).
//
// Reading guide: lock_init, then lock_enter/lock_leave or a lock_scope;
// lock_assert_held documents and checks that a caller took a lock.
#pragma once

#include <windows.h>

#include <atomic>

struct checked_lock {
    CRITICAL_SECTION section;
    // Written by the thread that enters, inside the section; read by any thread.
    std::atomic<DWORD> owner{0};
    bool may_nest = false;
};

void lock_init(checked_lock& lock, bool may_nest = false);
void lock_enter(checked_lock& lock);
void lock_leave(checked_lock& lock);
bool lock_held_by_caller(const checked_lock& lock);
void lock_assert_held(const checked_lock& lock, const char* what);

struct lock_scope {
    checked_lock& lock;
    explicit lock_scope(checked_lock& l) : lock(l) { lock_enter(lock); }
    ~lock_scope() { lock_leave(lock); }
    lock_scope(const lock_scope&) = delete;
    lock_scope& operator=(const lock_scope&) = delete;
};
