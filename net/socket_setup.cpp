// Creating and binding the sockets of the connection slots: non-blocking,
// keep-alive for streams, and no other option.
#include "net/net_internal.h"

#include "net/socket_errors.h"

#include <cstdint>

// Creates and binds IPv4 sockets, giving 0 on success and a negative code on failure.
// create_socket starts Winsock, makes the socket and has set_socket_options configure it;
// bind_socket then gives it a local address. The assertions tie the constants that the error
// mapping compares against to Winsock's own.
static_assert(WSA_DESTINATION_REQUIRED == WSAEDESTADDRREQ);
static_assert(WSA_ADDRESS_IN_USE == WSAEADDRINUSE);
static_assert(WSA_ADDRESS_NOT_AVAILABLE == WSAEADDRNOTAVAIL);
static_assert(WSA_NETWORK_DOWN == WSAENETDOWN);
static_assert(WSA_NETWORK_UNREACHABLE == WSAENETUNREACH);
static_assert(WSA_TIMED_OUT == WSAETIMEDOUT);
static_assert(WSA_CONNECTION_REFUSED == WSAECONNREFUSED);
static_assert(WSA_HOST_DOWN == WSAEHOSTDOWN);
static_assert(WSA_HOST_UNREACHABLE == WSAEHOSTUNREACH);

namespace {

int set_socket_options(SOCKET sock, int type)
{
    u_long non_blocking = 1;
    if (ioctlsocket(sock, FIONBIO, &non_blocking) != 0)
        return map_socket_error(WSAGetLastError());
    if (type == SOCK_STREAM) {
        int32_t keep_alive = 1;
        if (setsockopt(sock, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&keep_alive),
                       sizeof keep_alive) != 0)
            return map_socket_error(WSAGetLastError());
    }
    return 0;
}

} // namespace

int create_socket(int type, SOCKET* out)
{
    int started = init_winsock();
    if (started < 0)
        return started;
    SOCKET sock = socket(AF_INET, type, 0);
    if (sock == INVALID_SOCKET)
        return map_socket_error(WSAGetLastError());
    int result = set_socket_options(sock, type);
    if (result != 0) {
        // The error is already in result, so closing cannot overwrite it; *out stays untouched,
        // which leaves the caller nothing to close.
        closesocket(sock);
        return result;
    }
    *out = sock;
    return 0;
}

int bind_socket(SOCKET sock, uint32_t addr, int port)
{
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    // port comes in host order and is swapped here, addr must already be in network order. The
    // cast keeps 16 bits: 65537 would bind port 1.
    local.sin_port = htons(static_cast<u_short>(port));
    local.sin_addr.s_addr = addr;
    if (bind(sock, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return bind_error_code(WSAGetLastError());
    return 0;
}
