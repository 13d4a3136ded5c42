// What the host reads of the connection layer: who owns each socket-message
// slot, for the GUI loop to forward a socket message to the thread that owns
// its connection and for the wait to keep a socket wake only for a thread
// that still owns one.
#pragma once

#include <atomic>
#include <cstdint>

// Message slots whose socket events reach the main window as
// SOCKET_MESSAGE_BASE + slot.
constexpr int socket_slot_count = 544;

// Thread id to wake for each message slot (0 = none). Null until the first
// connection asks for events; then allocated once and never freed. Entries
// are written by the thread that owns the connection and read by the GUI
// thread, each read and write indivisible.
extern std::atomic<std::atomic<uint32_t>*> slot_owner_threads;
// Whether the thread owns a socket-message slot, that is, has a connection
// whose events it receives. Any thread.
bool thread_owns_socket_slot(uint32_t thread_id);
