// Latency of CS_connect + CS_close to an open and to a refused loopback port,
// beside a bare non-blocking connect + select + closesocket to the same ports,
// measured alternately in one process. Prints median and 90th percentile of
// each and the ratio layer / bare.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "bench/bench_timing.h"
#include "bench/bench_winsock.h"
#include "host/zerud32_app.h"
#include "net/net.h"
#include "tests/net/loopback_sockets.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ROUNDS = 400;
constexpr int WARM_UP_ROUNDS = 20;
constexpr int BACKLOG = 64;
constexpr long BARE_SELECT_LIMIT_S = 10;

// Bound to a loopback port; listening only for the open port.
SOCKET make_peer(bool listening, int* port)
{
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    bind_loopback_port(sock, port);
    if (listening)
        listen(sock, BACKLOG);
    return sock;
}

// The baseline: what any non-blocking client must do at the least.
bool bare_connect_close(int port)
{
    SOCKET sock = start_loopback_connect(port);
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(sock, &writable);
    FD_SET(sock, &failed);
    timeval limit = {BARE_SELECT_LIMIT_S, 0};
    select(0, nullptr, &writable, &failed, &limit);
    bool connected = FD_ISSET(sock, &writable) != 0;
    closesocket(sock);
    return connected;
}

bool layer_connect_close(int port)
{
    int handle = CS_connect("127.0.0.1", port, 4);
    CS_close(handle);
    return handle >= 0;
}

// Takes the connection that a round left in the listener's queue, outside the
// timed part, so that the queue never fills.
void drain(SOCKET listener)
{
    SOCKET accepted = accept(listener, nullptr, nullptr);
    if (accepted != INVALID_SOCKET)
        closesocket(accepted);
}

void measure(const char* label, int port, bool open, SOCKET listener)
{
    std::vector<double> bare, layer;
    int unexpected = 0;
    for (int round = 0; round < WARM_UP_ROUNDS + ROUNDS; ++round) {
        double t0 = now_ms();
        bool bare_ok = bare_connect_close(port);
        double t1 = now_ms();
        if (open)
            drain(listener);
        double t2 = now_ms();
        bool layer_ok = layer_connect_close(port);
        double t3 = now_ms();
        if (open)
            drain(listener);
        if (bare_ok != open || layer_ok != open)
            ++unexpected;
        if (round >= WARM_UP_ROUNDS) {
            bare.push_back(t1 - t0);
            layer.push_back(t3 - t2);
        }
    }
    figures b = summarise(bare);
    figures l = summarise(layer);
    std::printf("%s port, %d rounds%s\n", label, ROUNDS,
                unexpected != 0 ? " (some rounds gave an unexpected result)" : "");
    std::printf("  bare connect+select+closesocket  median %.3f ms  p90 %.3f ms\n", b.median,
                b.p90);
    std::printf("  CS_connect+CS_close              median %.3f ms  p90 %.3f ms\n", l.median,
                l.p90);
    std::printf("  ratio layer/bare                 median %.2f     p90 %.2f\n",
                l.median / b.median, l.p90 / b.p90);
    if (unexpected != 0)
        std::printf("  unexpected results: %d\n", unexpected);
}

} // namespace

int app_main(int, char**)
{
    start_winsock_or_exit();
    int open_port = 0, refused_port = 0;
    SOCKET listener = make_peer(true, &open_port);
    SOCKET refuser = make_peer(false, &refused_port);
    measure("open", open_port, true, listener);
    measure("refused", refused_port, false, listener);
    closesocket(listener);
    closesocket(refuser);
    std::fflush(stdout);
    ExitProcess(0);
}
