#include "tests/net/loopback_sockets.h"

sockaddr_in loopback_address(int port)
{
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = inet_addr("127.0.0.1");
    addr.sin_port = htons(static_cast<u_short>(port));
    return addr;
}

int bind_loopback_port(SOCKET sock, int* port)
{
    sockaddr_in addr = loopback_address(0);
    int result = bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    int length = sizeof addr;
    // Port 0 left the choice to bind, so the real number has to be read back.
    getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length);
    *port = ntohs(addr.sin_port);
    return result;
}

SOCKET start_loopback_connect(int port)
{
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    u_long non_blocking = 1;
    // Set before connect, which would otherwise block until the peer answers.
    ioctlsocket(sock, FIONBIO, &non_blocking);
    sockaddr_in addr = loopback_address(port);
    connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    return sock;
}
