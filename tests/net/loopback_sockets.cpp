/*
 * Builds the loopback address of either family inside one sockaddr_storage, and the bind and
 * connect helpers pass it to Winsock with the length that fits the family. Neither helper starts
 * Winsock, so a caller must have done that first, and the caller owns the sockets.
 */
#include "tests/net/loopback_sockets.h"

#include <cstring>

sockaddr_storage loopback_address(int family, int port, int* length)
{
    sockaddr_storage storage;
    std::memset(&storage, 0, sizeof storage);
    if (family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_loopback;
        v6->sin6_port = htons(static_cast<u_short>(port));
        *length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        v4->sin_port = htons(static_cast<u_short>(port));
        *length = sizeof *v4;
    }
    return storage;
}

int bind_loopback_port(SOCKET sock, int* port, int family)
{
    int length = 0;
    sockaddr_storage addr = loopback_address(family, *port, &length);
    int result = bind(sock, reinterpret_cast<const sockaddr*>(&addr), length);
    // Read back from the socket, because a bind to port 0 leaves the choice of port to the system.
    getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length);
    *port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return result;
}

SOCKET start_loopback_connect(int port, int family)
{
    SOCKET sock = socket(family, SOCK_STREAM, 0);
    u_long non_blocking = 1;
    // Set before connect, so that connect returns at once with the attempt still running instead
    // of blocking until there is an answer.
    ioctlsocket(sock, FIONBIO, &non_blocking);
    int length = 0;
    sockaddr_storage addr = loopback_address(family, port, &length);
    connect(sock, reinterpret_cast<const sockaddr*>(&addr), length);
    return sock;
}
