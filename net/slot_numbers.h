// Connection handles, connection slot indexes and the message slots they use
// (no platform).
#pragma once

constexpr int TCP_SLOT_COUNT = 512;
constexpr int TCP_FIRST_HANDLE = 24269;
constexpr int TCP_LAST_HANDLE = TCP_FIRST_HANDLE + TCP_SLOT_COUNT - 1;
// Message slots 0..15 and the 16 after the connections' are reserved.
constexpr int TCP_FIRST_MESSAGE_SLOT = 16;
constexpr int TCP_RESERVED_MESSAGE_SLOTS_AFTER = 16;

// The connection slot of a handle in 24269..24780, else -1 (no arithmetic on a
// handle outside the range, so INT_MIN is safe).
constexpr int connection_slot_of_handle(int handle)
{
    if (handle < TCP_FIRST_HANDLE || handle > TCP_LAST_HANDLE)
        return -1;
    return handle - TCP_FIRST_HANDLE;
}

constexpr int handle_of_connection_slot(int connection_slot)
{
    return TCP_FIRST_HANDLE + connection_slot;
}

constexpr int message_slot_of_connection(int connection_slot)
{
    return TCP_FIRST_MESSAGE_SLOT + connection_slot;
}
