// The baselines of the end-to-end benchmark (app_e2e.py): the least a Win32
// program does to show a painted window (class, window, message loop, one
// FillRect per paint), and, started as "minimal_window HOST PORT", the least
// a window program does to answer a click with a connection's verdict: at
// the release of the left button it starts a bare non-blocking connect whose
// FD_CONNECT comes through WSAAsyncSelect, then paints the verdict with a
// count, so that each answer changes the pixels, where the tool paints its
// result line. Built with BARE_WINDOW, it is only the first: the baseline of
// the program size benchmark (exe_size.py), the window without the connect.
// Started as "minimal_window HOST PORT same", it makes the Winsock calls that
// the tool makes for a press, in the tool's order (a non-blocking keep-alive
// socket, bind, connect, the connection's four events, a status poll at once
// and after each socket message, the events cancelled before the close), on
// its one thread: what those calls cost apart from the tool's threads.
// Built with VELDRA_STEP_STAMPS (minimal_window_stamped), it time-stamps its
// steps as the tool does, for press_steps.py.
#if !BARE_WINDOW
#include <winsock2.h>
#include <ws2tcpip.h>
#endif
#include <windows.h>

#include "support/step_stamps.h"

#if !BARE_WINDOW
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace {

#if !BARE_WINDOW

constexpr UINT SOCKET_MESSAGE = WM_USER + 1;
// Where the tool shows its result, in client coordinates.
constexpr RECT VERDICT_RECT = {90, 72, 290, 88};

char target_host[64];
int target_port = 0;
bool same_calls = false;
SOCKET attempt = INVALID_SOCKET;
int verdicts = 0;
char verdict[64] = "";

void show_verdict(HWND window, bool open);

// The tool's status poll: a zero time-out select; true when it decided.
bool poll_verdict(HWND window)
{
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(attempt, &writable);
    FD_SET(attempt, &failed);
    timeval poll = {0, 0};
    int ready = select(0, nullptr, &writable, &failed, &poll);
    STEP_STAMP(status_polled);
    if (ready == 0)
        return false;
    show_verdict(window, ready > 0 && FD_ISSET(attempt, &writable));
    return true;
}

// Starts the non-blocking connect of the attempt to the target, both ways.
void connect_to_target()
{
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = inet_addr(target_host);
    addr.sin_port = htons(static_cast<u_short>(target_port));
    connect(attempt, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    STEP_STAMP(connect_started);
}

void start_tool_calls(HWND window)
{
    attempt = socket(AF_INET, SOCK_STREAM, 0);
    u_long non_blocking = 1;
    ioctlsocket(attempt, FIONBIO, &non_blocking);
    int keep_alive = 1;
    setsockopt(attempt, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&keep_alive),
               sizeof keep_alive);
    STEP_STAMP(socket_opened);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    bind(attempt, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    STEP_STAMP(socket_bound);
    connect_to_target();
    WSAAsyncSelect(attempt, window, SOCKET_MESSAGE, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
    STEP_STAMP(events_enabled);
    poll_verdict(window);
}

void start_connect(HWND window)
{
    if (same_calls) {
        start_tool_calls(window);
        return;
    }
    attempt = socket(AF_INET, SOCK_STREAM, 0);
    STEP_STAMP(socket_opened);
    WSAAsyncSelect(attempt, window, SOCKET_MESSAGE, FD_CONNECT);
    STEP_STAMP(events_enabled);
    connect_to_target();
}

void show_verdict(HWND window, bool open)
{
    if (same_calls)
        WSAAsyncSelect(attempt, window, 0, 0);
    closesocket(attempt);
    STEP_STAMP(close_done);
    attempt = INVALID_SOCKET;
    std::snprintf(verdict, sizeof verdict, "%s %d", open ? "PORT OUVERT" : "PORT FERME", ++verdicts);
    InvalidateRect(window, &VERDICT_RECT, FALSE);
    STEP_STAMP(repaint_requested);
}
#endif

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH grey = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
        FillRect(dc, &paint.rcPaint, grey);
        DeleteObject(grey);
#if !BARE_WINDOW
        if (verdict[0] != '\0') {
            SetBkMode(dc, TRANSPARENT);
            TextOutA(dc, VERDICT_RECT.left, VERDICT_RECT.top, verdict,
                     static_cast<int>(std::strlen(verdict)));
        }
#endif
        EndPaint(window, &paint);
        STEP_STAMP(paint_done);
        return 0;
    }
#if !BARE_WINDOW
    if (message == WM_LBUTTONUP && target_port != 0 && attempt == INVALID_SOCKET) {
        STEP_STAMP(release_seen);
        start_connect(window);
        return 0;
    }
    if (message == SOCKET_MESSAGE && same_calls) {
        STEP_STAMP(socket_message_seen);
        if (static_cast<SOCKET>(wparam) == attempt && attempt != INVALID_SOCKET)
            poll_verdict(window);
        return 0;
    }
    if (message == SOCKET_MESSAGE && WSAGETSELECTEVENT(lparam) == FD_CONNECT &&
        static_cast<SOCKET>(wparam) == attempt) {
        STEP_STAMP(socket_message_seen);
        show_verdict(window, WSAGETSELECTERROR(lparam) == 0);
        return 0;
    }
#endif
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show)
{
    STEP_STAMP(process_started);
    int x = 100, y = 100;
    const char* caption = "minimal window";
#if BARE_WINDOW
    (void)command_line;
#else
    char mode[8] = "";
    if (std::sscanf(command_line, "%63s %d %7s", target_host, &target_port, mode) >= 2) {
        same_calls = std::strcmp(mode, "same") == 0;
        // Below the tool's window, which sits at (100, 100), side by side.
        x = same_calls ? 330 : 10;
        y = 300;
        if (same_calls)
            caption = "minimal window, the tool's calls";
        WSADATA data;
        WSAStartup(0x0202, &data);
    }
#endif
    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The class name the suite's probe looks for.
    wc.lpszClassName = "C";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "C", caption, WS_OVERLAPPEDWINDOW, x, y, 308, 137,
                                  nullptr, nullptr, instance, nullptr);
    STEP_STAMP(window_created);
    ShowWindow(window, show);
    STEP_STAMP(window_shown);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
