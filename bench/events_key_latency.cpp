// Key latency of an edit field: the time from a key posted to the window
// until the repaint it causes has been painted (paint_done back to 1 after
// the flush), for a short field and for a full 512-character field scrolled
// to its end, beside a baseline in the same run: the same key fetched
// straight from the key queue and the same field repainted, without the
// event layer. Prints median and 90th percentile of each.
#include "bench/bench_timing.h"
#include "host/zerud32.h"
#include "win/win.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both even, so that half the keys type and half are Backspace.
constexpr int SAMPLES = 300;
constexpr int WARM_UP = 20;
constexpr DWORD PAINT_LIMIT_MS = 5000;
constexpr int32_t SHORT_ID = 100;
constexpr int32_t LONG_ID = 101;
constexpr int32_t LONG_CAPACITY = 512;

void post(UINT message, WPARAM wparam)
{
    while (!PostMessageA(host_window(), message, wparam, 1))
        Sleep(0);
}

// Hands the repaint requests to Windows, as the next get_event would, and
// waits for the paint. False when no paint came.
bool flush_and_wait_for_paint()
{
    flush_repaints();
    DWORD start = GetTickCount();
    while (paint_done.load() == 0) {
        if (GetTickCount() - start >= PAINT_LIMIT_MS)
            return false;
        Sleep(0);
    }
    return true;
}

void focus_on(int32_t id)
{
    win_object* field = find_object(id);
    lock_scope guard(object_lock);
    top_screen->focus = field;
}

// One key through the event layer: a character that types, then Backspace,
// alternately, each ending in a kind 1 event.
double typed_key_latency(int round)
{
    double t0 = now_ms();
    if (round % 2 == 0)
        post(WM_CHAR, 'x');
    else
        post(WM_KEYDOWN, VK_BACK);
    win_event event;
    get_event(&event);
    bool painted = flush_and_wait_for_paint();
    double t1 = now_ms();
    if (event.kind != EVENT_EDIT_CHANGED || !painted)
        std::printf("  unexpected: event kind %d, painted %d\n", event.kind, painted ? 1 : 0);
    return t1 - t0;
}

// End from the first column of the full field: the field scrolls across
// its whole content, one measurement per column. F12 ends the handler's loop.
double jump_to_end_latency()
{
    edit_put(std::string(LONG_CAPACITY, 'W').c_str(), LONG_ID);
    flush_and_wait_for_paint();
    double t0 = now_ms();
    post(WM_KEYDOWN, VK_END);
    post(WM_KEYDOWN, VK_F12);
    win_event event;
    get_event(&event);
    bool painted = flush_and_wait_for_paint();
    double t1 = now_ms();
    if (event.kind != EVENT_KEY || find_object(LONG_ID)->edit.scroll == 0 || !painted)
        std::printf("  unexpected: event kind %d, painted %d\n", event.kind, painted ? 1 : 0);
    return t1 - t0;
}

// The floor: the same key fetched from the key queue and the field
// repainted, without editing or measuring.
double baseline_latency(int32_t id, int round)
{
    double t0 = now_ms();
    if (round % 2 == 0)
        post(WM_CHAR, 'x');
    else
        post(WM_KEYDOWN, VK_BACK);
    get_key();
    request_object_repaint(*find_object(id));
    flush_and_wait_for_paint();
    return now_ms() - t0;
}

void report(const char* label, const std::vector<double>& layer,
            const std::vector<double>& baseline)
{
    figures l = summarise(layer);
    figures b = summarise(baseline);
    std::printf("%s, %d keys\n", label, SAMPLES);
    std::printf("  baseline key+repaint  median %.3f ms  p90 %.3f ms\n", b.median, b.p90);
    std::printf("  get_event+repaint     median %.3f ms  p90 %.3f ms\n", l.median, l.p90);
    std::printf("  ratio                 median %.2f     p90 %.2f\n", l.median / b.median,
                l.p90 / b.p90);
}

// Typed keys into a field, with the baseline measured alternately.
void measure_typing(const char* label, int32_t id)
{
    focus_on(id);
    std::vector<double> layer, baseline;
    for (int round = 0; round < WARM_UP + SAMPLES; ++round) {
        double t = typed_key_latency(round);
        double b = baseline_latency(id, round);
        if (round >= WARM_UP) {
            layer.push_back(t);
            baseline.push_back(b);
        }
    }
    report(label, layer, baseline);
}

} // namespace

int app_main(int, char**)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    get_border_sizes(&left, &top, &right, &bottom);
    create_screen(100, 100, left + right + 300, top + bottom + 110, "key latency");
    create_edit(10, 10, 150, 20, 15, SHORT_ID);
    create_edit(10, 40, 150, 20, LONG_CAPACITY, LONG_ID);
    SetCursorPos(630, 470);
    show_main_window();
    take_size_changed();
    flush_and_wait_for_paint();

    edit_put("192.168.1.", SHORT_ID);
    {
        win_object* field = find_object(SHORT_ID);
        lock_scope guard(object_lock);
        field->edit.cursor = field->edit.length;
    }
    measure_typing("short field (15 characters) at the end of its content", SHORT_ID);

    // 511 characters with the cursor after them: the field is scrolled to its
    // end, and typing and Backspace measure the visible part each time.
    edit_put(std::string(LONG_CAPACITY - 1, 'W').c_str(), LONG_ID);
    focus_on(LONG_ID);
    post(WM_KEYDOWN, VK_END);
    post(WM_KEYDOWN, VK_F12);
    win_event event;
    get_event(&event);
    measure_typing("512-character field scrolled to its end", LONG_ID);

    focus_on(LONG_ID);
    std::vector<double> jump, baseline;
    for (int round = 0; round < WARM_UP + SAMPLES; ++round) {
        double t = jump_to_end_latency();
        double b = baseline_latency(LONG_ID, 0);
        if (round >= WARM_UP) {
            jump.push_back(t);
            baseline.push_back(b);
        }
    }
    report("End across a full 512-character field (the scrolling worst case)", jump, baseline);
    std::fflush(stdout);
    ExitProcess(0);
}
