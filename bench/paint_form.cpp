// Cost of painting the port-checker form: one full paint of the client area
// and the repaint of one edit field, beside a single FillRect of the whole
// client area as the floor. Measured twice: paint_window itself on the GUI
// thread (clipped to the update rectangle as BeginPaint clips), also with the
// focus on the button, where the caret is hidden rather than made afresh; and
// the whole path of InvalidateRect + UpdateWindow from the application
// thread, beside a repaint of one pixel as that path's floor. Prints median
// and 90th percentile of each.
#include "app/form_layout.h"
#include "bench/bench_timing.h"
#include "host/zerud32_app.h"
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_host.h"
#include "win/win_internal.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int ROUNDS = 2000;
constexpr int WARM_UP_ROUNDS = 50;
constexpr RECT CLIENT = {0, 0, PORT_FORM_CLIENT_WIDTH, PORT_FORM_CLIENT_HEIGHT};
constexpr RECT object_rect(const form_object_layout& object)
{
    return {object.x, object.y, object.x + object.width, object.y + object.height};
}
constexpr RECT ADDRESS_FIELD_RECT = object_rect(port_form_object(ADDRESS_FIELD));
constexpr RECT ONE_PIXEL = {PORT_FORM_CLIENT_WIDTH - 1, PORT_FORM_CLIENT_HEIGHT - 1,
                            PORT_FORM_CLIENT_WIDTH, PORT_FORM_CLIENT_HEIGHT};
constexpr UINT MEASURE_MESSAGE = WM_APP + 1;

struct gui_samples {
    std::vector<double> fill, full, field;
    bool full_only;
};

// paint_window as the window procedure calls it; the device context is
// clipped to the update rectangle, as BeginPaint's is.
double timed_paint(HDC dc, const RECT& update)
{
    double t0 = now_us();
    HRGN clip = CreateRectRgnIndirect(&update);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    PAINTSTRUCT paint = {};
    paint.hdc = dc;
    paint.rcPaint = update;
    {
        lock_scope guard(object_lock);
        paint_window(dc, paint);
    }
    GdiFlush();
    return now_us() - t0;
}

void measure_on_gui_thread(gui_samples& samples)
{
    HDC dc = GetDC(host_window());
    HBRUSH brush = CreateSolidBrush(face_color);
    for (int round = 0; round < WARM_UP_ROUNDS + ROUNDS; ++round) {
        SelectClipRgn(dc, nullptr);
        double t0 = now_us();
        FillRect(dc, &CLIENT, brush);
        GdiFlush();
        double fill = now_us() - t0;
        double full = timed_paint(dc, CLIENT);
        double field = samples.full_only ? 0 : timed_paint(dc, ADDRESS_FIELD_RECT);
        if (round >= WARM_UP_ROUNDS) {
            samples.fill.push_back(fill);
            samples.full.push_back(full);
            samples.field.push_back(field);
        }
    }
    DeleteObject(brush);
    ReleaseDC(host_window(), dc);
}

gui_samples* pending_samples = nullptr;

LRESULT CALLBACK measure_hook(int code, WPARAM wparam, LPARAM lparam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->message == MEASURE_MESSAGE && pending_samples != nullptr)
        measure_on_gui_thread(*pending_samples);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// InvalidateRect + UpdateWindow: WM_PAINT is sent to the GUI thread and
// handled before UpdateWindow returns.
double timed_window_repaint(const RECT& update)
{
    double t0 = now_us();
    InvalidateRect(host_window(), &update, FALSE);
    UpdateWindow(host_window());
    return now_us() - t0;
}

// The paints on the GUI thread, with the focus on the address field and then
// on the button.
void measure_paints(gui_samples& field_focus_samples, gui_samples& button_focus_samples)
{
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, measure_hook, nullptr,
                                   GetWindowThreadProcessId(host_window(), nullptr));
    pending_samples = &field_focus_samples;
    SendMessageA(host_window(), MEASURE_MESSAGE, 0, 0);
    win_object* field_focus = top_screen->focus;
    {
        lock_scope guard(object_lock);
        top_screen->focus = find_object(TEST_BUTTON);
    }
    pending_samples = &button_focus_samples;
    SendMessageA(host_window(), MEASURE_MESSAGE, 0, 0);
    {
        lock_scope guard(object_lock);
        top_screen->focus = field_focus;
    }
    UnhookWindowsHookEx(hook);
    pending_samples = nullptr;
}

struct path_samples {
    std::vector<double> floor, full, field;
};

path_samples measure_repaint_path()
{
    path_samples path;
    for (int round = 0; round < WARM_UP_ROUNDS + ROUNDS; ++round) {
        double one = timed_window_repaint(ONE_PIXEL);
        double full = timed_window_repaint(CLIENT);
        double field = timed_window_repaint(ADDRESS_FIELD_RECT);
        if (round >= WARM_UP_ROUNDS) {
            path.floor.push_back(one);
            path.full.push_back(full);
            path.field.push_back(field);
        }
    }
    return path;
}

void print(const char* label, const figures& f, const figures& floor)
{
    std::printf("  %-34s median %8.1f us  p90 %8.1f us  (x%.1f of the floor)\n", label,
                f.median, f.p90, f.median / floor.median);
}

void report(const gui_samples& samples, const gui_samples& button_focus,
            const path_samples& path)
{
    figures fill = summarise(samples.fill);
    std::printf("paint_window on the GUI thread, port-checker form %d x %d, %d rounds\n",
                PORT_FORM_CLIENT_WIDTH, PORT_FORM_CLIENT_HEIGHT, ROUNDS);
    print("FillRect of the client area (floor)", fill, fill);
    print("full paint", summarise(samples.full), fill);
    print("repaint of the address field", summarise(samples.field), fill);
    print("full paint, focus on the button", summarise(button_focus.full), fill);
    figures one = summarise(path.floor);
    std::printf("InvalidateRect + UpdateWindow from the application thread, %d rounds\n", ROUNDS);
    print("repaint of one pixel (floor)", one, one);
    print("full paint", summarise(path.full), one);
    print("repaint of the address field", summarise(path.field), one);
}

} // namespace

int app_main(int, char**)
{
    build_port_form();
    show_main_window();
    flush_repaints();
    while (paint_done.load() != 1)
        Sleep(1);
    gui_samples samples = {}, button_focus = {};
    button_focus.full_only = true;
    measure_paints(samples, button_focus);
    path_samples path = measure_repaint_path();
    report(samples, button_focus, path);
    std::fflush(stdout);
    ExitProcess(0);
}
