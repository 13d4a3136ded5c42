// Creating and binding the sockets of the connection slots: non-blocking,
// keep-alive for streams, and no other option; socket addresses of both
// families.
#include "net/net_internal.h"

#include "net/socket_errors.h"

#include <cstdint>
#include <cstring>

// Prepares sockets for the connection slots and turns a host_address and port into the form
// Winsock takes. create_socket starts Winsock if needed and sets the options before handing the
// socket out; bind_socket then builds the local address through socket_address_of. The asserts tie
// the platform-free error numbers to Winsock's own, so a mismatch stops the build.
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

int socket_address_of(const host_address& address, int port, sockaddr_storage* out)
{
    // Clears the fields not set below, such as the IPv6 flow label and scope id.
    std::memset(out, 0, sizeof *out);
    if (address.family == ADDRESS_FAMILY_V6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(out);
        v6->sin6_family = AF_INET6;
        // The cast keeps only the low 16 bits, so 65536 would become 0; TCP_open_address checks
        // the range beforehand.
        v6->sin6_port = htons(static_cast<u_short>(port));
        std::memcpy(&v6->sin6_addr, address.bytes, sizeof v6->sin6_addr);
        return sizeof *v6;
    }
    auto* v4 = reinterpret_cast<sockaddr_in*>(out);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<u_short>(port));
    std::memcpy(&v4->sin_addr, address.bytes, sizeof v4->sin_addr);
    return sizeof *v4;
}

int create_socket(uint8_t family, int type, SOCKET* out)
{
    int started = init_winsock();
    if (started < 0)
        return started;
    SOCKET sock = socket(family == ADDRESS_FAMILY_V6 ? AF_INET6 : AF_INET, type, 0);
    if (sock == INVALID_SOCKET)
        return map_socket_error(WSAGetLastError());
    int result = set_socket_options(sock, type);
    if (result != 0) {
        // The socket is still owned here, and the error was read before closesocket could replace
        // it; *out stays untouched.
        closesocket(sock);
        return result;
    }
    *out = sock;
    return 0;
}

int bind_socket(SOCKET sock, uint8_t family, const host_address* address, int port)
{
    host_address any = {};
    any.family = family;
    sockaddr_storage local;
    int length = socket_address_of(address != nullptr ? *address : any, port, &local);
    if (bind(sock, reinterpret_cast<const sockaddr*>(&local), length) != 0)
        return bind_error_code(WSAGetLastError());
    return 0;
}
