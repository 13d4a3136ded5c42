// The table of 512 TCP client connection slots and the primitives on
// connection handles: open (TCP_open_client), poll (TCP_status), have events
// delivered (TCP_enable_events) and close (TCP_close).
#include "net/tcp_slots.h"

#include "host/zerud32_net.h"
#include "net/net.h"
#include "net/net_host.h"
#include "net/net_internal.h"
#include "net/slot_numbers.h"
#include "net/socket_errors.h"
#include "support/checked_lock.h"
#include "support/step_stamps.h"


#include <atomic>
#include <cstdint>

static_assert(message_slot_of_connection(TCP_SLOT_COUNT - 1) < socket_slot_count);

namespace {

constexpr long CONNECTION_EVENTS = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;

// in_use is claimed under net_lock by the opening thread (looked at without
// the lock first) and cleared by the thread that closes the handle; any thread
// may read it. connected and sock are written and read only by the thread that
// owns the handle, while in_use is 1.
struct tcp_slot {
    std::atomic<uint8_t> in_use;
    uint8_t connected;
    SOCKET sock;
};

tcp_slot tcp_slots[TCP_SLOT_COUNT];

// The lowest free connection slot, now in use, or -1 when all are taken. The
// lock is taken only at a slot that looked free.
int claim_free_connection_slot()
{
    for (int i = 0; i < TCP_SLOT_COUNT; ++i) {
        if (tcp_slots[i].in_use.load() != 0)
            continue;
        lock_scope guard(net_lock);
        if (tcp_slots[i].in_use.load() == 0) {
            tcp_slots[i].in_use.store(1);
            return i;
        }
    }
    return -1;
}

// The connection slot of a handle of an open connection, else -1.
int open_connection_slot_of(int handle)
{
    int connection_slot = connection_slot_of_handle(handle);
    if (connection_slot < 0 || tcp_slots[connection_slot].in_use.load() == 0)
        return -1;
    return connection_slot;
}

bool is_port(int port)
{
    return port >= 0 && port <= PORT_MAX;
}

// Starts the non-blocking connect and records whether it already stands;
// returns 0 or the error code of a connect that failed at once, with its
// Winsock error in *error.
int start_connection(tcp_slot& entry, SOCKET sock, const host_address& remote, int remote_port,
                     int32_t* error)
{
    sockaddr_storage address;
    int length = socket_address_of(remote, remote_port, &address);
    int connected = connect(sock, reinterpret_cast<const sockaddr*>(&address), length);
    STEP_STAMP(connect_started);
    if (connected == 0) {
        entry.connected = 1;
        return 0;
    }
    int failure = WSAGetLastError();
    if (failure != WSAEWOULDBLOCK) {
        *error = failure;
        return connect_error_code(failure);
    }
    entry.connected = 0;
    return 0;
}

} // namespace

int TCP_open_client(const char* local_host, int local_port, const char* remote_host,
                    int remote_port)
{
    host_address local = {};
    if (local_host != nullptr && resolve_host_address(local_host, 0, &local) != 0)
        return TCP_BAD_HOST;
    // With a local address, the remote host's first address of its family.
    host_address remote = {};
    if (remote_host == nullptr ||
        resolve_host_address(remote_host, local_host != nullptr ? local.family : 0, &remote) != 0)
        return TCP_BAD_HOST;
    int32_t error = 0;
    return TCP_open_address(local_host != nullptr ? &local : nullptr, local_port, remote,
                            remote_port, &error);
}

int TCP_open_address(const host_address* local, int local_port, const host_address& remote,
                     int remote_port, int32_t* connect_error)
{
    *connect_error = 0;
    // Winsock would keep only the low 16 bits and reach another port.
    if (!is_port(local_port) || !is_port(remote_port))
        return TCP_BAD_ADDRESSES;
    if (local != nullptr && local->family != remote.family)
        return TCP_BAD_ADDRESSES;

    SOCKET sock = INVALID_SOCKET;
    int result = create_socket(remote.family, SOCK_STREAM, &sock);
    STEP_STAMP(socket_opened);
    if (result < 0)
        return result;
    int connection_slot = claim_free_connection_slot();
    if (connection_slot < 0) {
        closesocket(sock);
        return TCP_NO_FREE_SLOT;
    }
    tcp_slot& entry = tcp_slots[connection_slot];
    result = bind_socket(sock, remote.family, local, local_port);
    STEP_STAMP(socket_bound);
    if (result == 0)
        result = start_connection(entry, sock, remote, remote_port, connect_error);
    if (result != 0) {
        entry.in_use.store(0);
        closesocket(sock);
        return result;
    }
    entry.sock = sock;
    return handle_of_connection_slot(connection_slot);
}

int TCP_status(int handle)
{
    int connection_slot = open_connection_slot_of(handle);
    if (connection_slot < 0)
        return TCP_BAD_HANDLE;
    tcp_slot& entry = tcp_slots[connection_slot];
    if (entry.connected)
        return 0;

    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(entry.sock, &writable);
    FD_SET(entry.sock, &failed);
    timeval poll = {0, 0};
    // select's first argument (elsewhere the highest descriptor + 1) is
    // ignored by Winsock; it is given as such all the same.
    int ready = select(static_cast<int>(entry.sock + 1), nullptr, &writable, &failed, &poll);
    STEP_STAMP(status_polled);
    if (ready == SOCKET_ERROR)
        return map_socket_error(WSAGetLastError());
    if (ready == 0)
        return TCP_IN_PROGRESS;
    if (FD_ISSET(entry.sock, &writable)) {
        entry.connected = 1;
        return 0;
    }
    return FD_ISSET(entry.sock, &failed) ? TCP_CONNECT_FAILED : TCP_NOT_READY;
}

int TCP_enable_events(int handle)
{
    int connection_slot = open_connection_slot_of(handle);
    if (connection_slot < 0)
        return TCP_BAD_HANDLE;
    HWND window = host_window();
    if (window == nullptr)
        return 0;
    // Gives the thread a message queue, so that the GUI thread's posts to it
    // can succeed.
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    std::atomic<uint32_t>* owners = slot_owner_table();
    if (owners == nullptr)
        return TCP_NO_MEMORY;
    int message_slot = message_slot_of_connection(connection_slot);
    owners[message_slot].store(GetCurrentThreadId());
    if (WSAAsyncSelect(tcp_slots[connection_slot].sock, window, SOCKET_MESSAGE_BASE + message_slot,
                       CONNECTION_EVENTS) != 0)
        return map_socket_error(WSAGetLastError());
    STEP_STAMP(events_enabled);
    return 0;
}

int TCP_connect_error(int handle)
{
    int connection_slot = open_connection_slot_of(handle);
    if (connection_slot < 0)
        return TCP_BAD_HANDLE;
    int32_t error = 0;
    int length = sizeof error;
    if (getsockopt(tcp_slots[connection_slot].sock, SOL_SOCKET, SO_ERROR,
                   reinterpret_cast<char*>(&error), &length) != 0)
        return WSAGetLastError();
    return error;
}

int TCP_close(int handle)
{
    int connection_slot = open_connection_slot_of(handle);
    if (connection_slot < 0)
        return TCP_BAD_HANDLE;
    tcp_slot& entry = tcp_slots[connection_slot];
    std::atomic<uint32_t>* owners = slot_owner_threads.load();
    if (owners != nullptr) {
        // Cleared first: a retrying forward of the GUI thread for this
        // message slot stops at once.
        owners[message_slot_of_connection(connection_slot)].store(0);
        WSAAsyncSelect(entry.sock, host_window(), 0, 0);
    }
    closesocket(entry.sock);
    STEP_STAMP(close_done);
    entry.in_use.store(0);
    return 0;
}
