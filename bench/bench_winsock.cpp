#include "bench/bench_winsock.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>

void start_winsock_or_exit()
{
    WSADATA data;
    if (WSAStartup(0x0202, &data) != 0) {
        std::printf("Winsock does not start\n");
        std::fflush(stdout);
        ExitProcess(1);
    }
}
