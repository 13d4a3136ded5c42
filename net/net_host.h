// What the host reads of the connection layer: who owns each socket-message
// slot, for the GUI loop to forward a socket message to the thread that owns
// its connection, and who awaits socket news, for the wait to keep a socket
// wake only for a thread that still awaits one.
#pragma once

#include "net/slot_numbers.h"

#include <atomic>
#include <cstdint>

// Message slots whose socket events reach the main window as
// SOCKET_MESSAGE_BASE + slot: the reserved ones, one per connection slot,
// and the reserved ones after them.
constexpr int socket_slot_count =
    TCP_FIRST_MESSAGE_SLOT + TCP_SLOT_COUNT + TCP_RESERVED_MESSAGE_SLOTS_AFTER;
static_assert(socket_slot_count == 544);

// Thread id to wake for each message slot (0 = none). Null until the first
// connection asks for events; then allocated once and never freed. Entries
// are written by the thread that owns the connection and read by the GUI
// thread, each read and write indivisible.
extern std::atomic<std::atomic<uint32_t>*> slot_owner_threads;
// Whether the thread awaits socket news: it owns a socket-message slot (has
// a connection whose events it receives) or awaits the answer of a lookup
// running on a thread of its own (host_lookup.cpp). Any thread.
bool thread_awaits_socket_news(uint32_t thread_id);
