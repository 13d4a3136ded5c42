// Verdict latency over the links to the remote test host (about 20 ms and
// 200 ms round trip): CS_connect + CS_close to its open and refused ports,
// beside the floor, a bare non-blocking connect that waits for FD_CONNECT
// through WSAAsyncSelect to a window of its own thread, then closesocket.
// Rounds alternate between the two, so load affects both alike. Prints the
// medians, the ratio, and whether the layer is within 1.02 x floor + 2 ms.
// Then the part of the difference that is set-up and close alone: opening
// (socket, options, bind, connect started), enabling events and closing at
// once, beside the floor's socket, WSAAsyncSelect, connect and closesocket;
// the rest of the difference is the wait's wake-up path.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "bench/bench_timing.h"
#include "bench/bench_winsock.h"
#include "host/zerud32_app.h"
#include "net/net.h"
#include "net/tcp_slots.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT BARE_MESSAGE = WM_USER + 1;
constexpr double GOAL_FACTOR = 1.02;
constexpr double GOAL_SLACK_MS = 2.0;
constexpr int WARM_UP_ROUNDS = 2;

struct link_case {
    const char* name;
    const char* host_variable;
    const char* rtt_variable;
    int rounds;
};

const link_case links[] = {
    {"fast link", "VELDRA_REMOTE_FAST_HOST", "VELDRA_REMOTE_FAST_RTT_MS", 40},
    {"slow link", "VELDRA_REMOTE_HOST", "VELDRA_REMOTE_RTT_MS", 12},
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) {
        std::printf("%s is not set: run through tools/bench.sh\n", name);
        std::fflush(stdout);
        ExitProcess(1);
    }
    return value;
}

// The floor's window: a message-only window of this thread that receives
// the socket's FD_CONNECT.
HWND bare_window()
{
    static HWND window = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "bare_connect";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "bare_connect", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
    }();
    return window;
}

// True when the connection stood.
bool bare_connect_close(const std::string& host, int port)
{
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    HWND window = bare_window();
    WSAAsyncSelect(sock, window, BARE_MESSAGE, FD_CONNECT);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = inet_addr(host.c_str());
    addr.sin_port = htons(static_cast<u_short>(port));
    connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    bool connected = false;
    MSG msg;
    while (GetMessageA(&msg, window, BARE_MESSAGE, BARE_MESSAGE) > 0) {
        if (WSAGETSELECTEVENT(msg.lParam) == FD_CONNECT) {
            connected = WSAGETSELECTERROR(msg.lParam) == 0;
            break;
        }
    }
    closesocket(sock);
    return connected;
}

// True when the connection stood; *close_ms gets the time CS_close took.
bool layer_connect_close(const std::string& host, int port, double* close_ms)
{
    int handle = CS_connect(host.c_str(), port, 4);
    double t = now_ms();
    CS_close(handle);
    *close_ms = now_ms() - t;
    return handle >= 0;
}

void measure(const link_case& link, const char* port_name, int port, bool open)
{
    const std::string host = environment(link.host_variable);
    std::vector<double> bare, layer, closing;
    int unexpected = 0;
    for (int round = 0; round < WARM_UP_ROUNDS + link.rounds; ++round) {
        double close_ms = 0;
        double t0 = now_ms();
        bool bare_ok = bare_connect_close(host, port);
        double t1 = now_ms();
        bool layer_ok = layer_connect_close(host, port, &close_ms);
        double t2 = now_ms();
        unexpected += bare_ok != open || layer_ok != open ? 1 : 0;
        if (round >= WARM_UP_ROUNDS) {
            bare.push_back(t1 - t0);
            layer.push_back(t2 - t1);
            closing.push_back(close_ms);
        }
    }
    figures b = summarise(bare);
    figures l = summarise(layer);
    double goal = GOAL_FACTOR * b.median + GOAL_SLACK_MS;
    std::printf("%s (round trip %s ms measured at set-up), %s port, %d rounds\n", link.name,
                environment(link.rtt_variable).c_str(), port_name, link.rounds);
    std::printf("  bare connect, FD_CONNECT through WSAAsyncSelect  median %8.2f ms  p90 %8.2f ms\n",
                b.median, b.p90);
    std::printf("  CS_connect+CS_close                              median %8.2f ms  p90 %8.2f ms\n",
                l.median, l.p90);
    std::printf("  of which CS_close                                median %8.3f ms\n",
                summarise(closing).median);
    std::printf("  layer - floor %+.2f ms, ratio %.4f; goal <= %.2f ms: %s\n", l.median - b.median,
                l.median / b.median, goal, l.median <= goal ? "met" : "MISSED");
    if (unexpected != 0)
        std::printf("  rounds with an unexpected result: %d\n", unexpected);
    std::fflush(stdout);
}

double median_of(std::vector<double> samples)
{
    return summarise(std::move(samples)).median;
}

void measure_set_up(const std::string& host, int port)
{
    constexpr int SET_UP_ROUNDS = 200;
    std::vector<double> bare, layer;
    for (int round = 0; round < SET_UP_ROUNDS; ++round) {
        double t0 = now_ms();
        SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
        WSAAsyncSelect(sock, bare_window(), BARE_MESSAGE, FD_CONNECT);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = inet_addr(host.c_str());
        addr.sin_port = htons(static_cast<u_short>(port));
        connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        closesocket(sock);
        double t1 = now_ms();
        int handle = TCP_open_client(nullptr, 0, host.c_str(), port);
        TCP_enable_events(handle);
        TCP_status(handle);
        TCP_close(handle);
        double t2 = now_ms();
        bare.push_back(t1 - t0);
        layer.push_back(t2 - t1);
    }
    // Notifications of the closed sockets that were still queued.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    double b = median_of(bare), l = median_of(layer);
    std::printf("set-up and close alone, no wait, %d rounds (slow link, open port)\n", SET_UP_ROUNDS);
    std::printf("  bare socket+WSAAsyncSelect+connect+closesocket   median %8.3f ms\n", b);
    std::printf("  TCP_open_client+TCP_enable_events+TCP_status+TCP_close  median %8.3f ms"
                "  (%+.3f ms)\n", l, l - b);
    std::fflush(stdout);
}

} // namespace

int app_main(int, char**)
{
    start_winsock_or_exit();
    int open_port = std::atoi(environment("VELDRA_REMOTE_OPEN_PORT").c_str());
    int refused_port = std::atoi(environment("VELDRA_REMOTE_REFUSED_PORT").c_str());
    for (const link_case& link : links) {
        measure(link, "open", open_port, true);
        measure(link, "refused", refused_port, false);
    }
    measure_set_up(environment("VELDRA_REMOTE_HOST"), open_port);
    ExitProcess(0);
}
