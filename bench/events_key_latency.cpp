// Key latency of an edit field: the time from a key posted to the window
// until the repaint it causes has been painted (paint_done back to 1 after
// the flush), for a short field and for a full 512-character field scrolled
// to its end, beside a baseline in the same run: the same key fetched
// straight from the key queue and the same field repainted, without the
// event layer. Prints median and 90th percentile of each, for two ways in
// which a key meets the layer: already queued when get_event is called (the
// key then also waits for what get_event does before it looks at the queue,
// the repaint of the caret's strip that each round of the field's handler
// asks for), and arriving while get_event waits, as a typist's keys do.
// Built with the stamped layers (events_key_steps), it also prints, for the
// typed keys, the median time of each step of a key since it was posted
// (support/step_stamps.h), for the event layer and for the baseline.
#include "bench/bench_timing.h"
#include "host/posting.h"
#include "host/zerud32_app.h"
#include "host/zerud32_form.h"
#include "support/step_stamps.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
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

#ifdef VELDRA_STEP_STAMPS
// Each step's times since the key was posted, by "name#n" (its n-th time).
using step_times = std::map<std::string, std::vector<double>>;
step_times layer_steps, baseline_steps;

int32_t stamps_before = 0;

void start_steps()
{
    stamps_before = step_stamps_recorded();
}

void collect_steps(step_times& into, double posted_at)
{
    std::map<int, int> seen;
    double ticks_per_ms = 1000.0 * step_stamp_ticks_per_us();
    for (int32_t i = stamps_before; i < step_stamps_recorded(); ++i) {
        step_stamp stamp = step_stamp_at(i);
        int step = static_cast<int>(stamp.step);
        std::string label = std::string(STAMP_STEP_NAMES[step]) + "#" + std::to_string(++seen[step]);
        into[label].push_back(static_cast<double>(stamp.counter) / ticks_per_ms - posted_at);
    }
}

double median_of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report_steps(const char* label)
{
    std::printf("%s: each step's median time since the key was posted (ms)\n", label);
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, times] : layer_steps)
        order.push_back({median_of(times), name});
    for (const auto& [name, times] : baseline_steps)
        if (layer_steps.count(name) == 0)
            order.push_back({median_of(times), name});
    std::sort(order.begin(), order.end());
    std::printf("  %-22s %16s %16s\n", "step", "get_event", "baseline");
    for (const auto& [at, name] : order) {
        auto cell = [&name](const step_times& steps) {
            auto found = steps.find(name);
            char text[32] = "               -";
            if (found != steps.end())
                std::snprintf(text, sizeof text, "%9.3f (%4zu)", median_of(found->second),
                              found->second.size());
            return std::string(text);
        };
        std::printf("  %-22s %16s %16s\n", name.c_str(), cell(layer_steps).c_str(),
                    cell(baseline_steps).c_str());
    }
    layer_steps.clear();
    baseline_steps.clear();
}
#define START_STEPS() start_steps()
#define COLLECT_STEPS(into, posted_at) collect_steps(into, posted_at)
#else
#define START_STEPS() ((void)0)
#define COLLECT_STEPS(into, posted_at) ((void)0)
#endif

void post(UINT message, WPARAM wparam)
{
    post_window_message_until_sent(host_window(), message, wparam, 1);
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

// Typing rounds alternate a character that types and Backspace.
void post_typing_key(int round)
{
    if (round % 2 == 0)
        post(WM_CHAR, 'x');
    else
        post(WM_KEYDOWN, VK_BACK);
}

// The second thread that posts a key a moment after the application thread
// began to wait for it. The application thread sets round and signals go;
// the poster stores posted_at before it posts, and the application thread
// reads it only after the key's paint.
constexpr DWORD ARRIVAL_DELAY_MS = 5;
struct key_poster {
    HANDLE go;
    std::atomic<int> round;
    std::atomic<double> posted_at;
};
key_poster poster = {};

DWORD WINAPI run_poster(void*)
{
    for (;;) {
        WaitForSingleObject(poster.go, INFINITE);
        Sleep(ARRIVAL_DELAY_MS);
        poster.posted_at.store(now_ms());
        post_typing_key(poster.round.load());
    }
}

void start_poster()
{
    poster.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CreateThread(nullptr, 0, run_poster, nullptr, 0, nullptr);
}

// Has the poster post the round's key once this thread waits for it.
void post_after_wait_begins(int round)
{
    poster.round.store(round);
    SetEvent(poster.go);
}

void focus_on(int32_t id)
{
    win_object* field = find_object(id);
    lock_scope guard(object_lock);
    top_screen->focus = field;
}

// Sends the round's key: queued at once, or (arriving) posted by the poster
// once this thread waits for it. Returns the time just before; key_sent_at
// gives the time a figure counts from: that one for a queued key, the
// poster's for an arriving one.
double send_key(int round, bool arriving)
{
    double before = now_ms();
    if (arriving)
        post_after_wait_begins(round);
    else
        post_typing_key(round);
    return before;
}

double key_sent_at(double sent, bool arriving)
{
    return arriving ? poster.posted_at.load() : sent;
}

// One key through the event layer: a character that types, then Backspace,
// alternately, each ending in a kind 1 event.
double typed_key_latency(int round, bool arriving)
{
    START_STEPS();
    double t0 = send_key(round, arriving);
    win_event event;
    get_event(&event);
    bool painted = flush_and_wait_for_paint();
    double t1 = now_ms();
    t0 = key_sent_at(t0, arriving);
    COLLECT_STEPS(layer_steps, t0);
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
double baseline_latency(int32_t id, int round, bool arriving)
{
    START_STEPS();
    double t0 = send_key(round, arriving);
    get_key();
    request_object_repaint(*find_object(id));
    flush_and_wait_for_paint();
    double t1 = now_ms();
    t0 = key_sent_at(t0, arriving);
    COLLECT_STEPS(baseline_steps, t0);
    return t1 - t0;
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
void measure_typing(const char* label, int32_t id, bool arriving)
{
    focus_on(id);
    std::vector<double> layer, baseline;
    for (int round = 0; round < WARM_UP + SAMPLES; ++round) {
        double t = typed_key_latency(round, arriving);
        double b = baseline_latency(id, round, arriving);
        if (round >= WARM_UP) {
            layer.push_back(t);
            baseline.push_back(b);
        }
    }
    std::string title = std::string(label) +
                        (arriving ? ", key arriving while get_event waits"
                                  : ", key queued before get_event");
    report(title.c_str(), layer, baseline);
#ifdef VELDRA_STEP_STAMPS
    report_steps(title.c_str());
#endif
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
    start_poster();
    for (bool arriving : {false, true})
        measure_typing("short field (15 characters) at the end of its content", SHORT_ID,
                       arriving);

    // 511 characters with the cursor after them: the field is scrolled to its
    // end, and typing and Backspace measure the visible part each time.
    edit_put(std::string(LONG_CAPACITY - 1, 'W').c_str(), LONG_ID);
    focus_on(LONG_ID);
    post(WM_KEYDOWN, VK_END);
    post(WM_KEYDOWN, VK_F12);
    win_event event;
    get_event(&event);
    for (bool arriving : {false, true})
        measure_typing("512-character field scrolled to its end", LONG_ID, arriving);

    focus_on(LONG_ID);
    std::vector<double> jump, baseline;
    for (int round = 0; round < WARM_UP + SAMPLES; ++round) {
        double t = jump_to_end_latency();
        double b = baseline_latency(LONG_ID, 0, false);
        if (round >= WARM_UP) {
            jump.push_back(t);
            baseline.push_back(b);
        }
    }
    report("End across a full 512-character field (the scrolling worst case)", jump, baseline);
    std::fflush(stdout);
    ExitProcess(0);
}
