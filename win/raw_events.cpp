// fetch_raw_event: the one place where the form layer waits for input. It
// compares the mouse state with what it reported last and derives presses,
// drags and releases, then looks at the wheel, the window size and the key
// queue, in that order. The GUI loop keeps every press until it is reported,
// so that a click whose button is up again before this thread looks, or that
// came while the application was busy between two fetches, still counts, in
// order and before the keys already queued. The cursor has its normal shape
// while the fetch waits and the wait shape from its return until the next
// fetch.
#include "host/zerud32_form.h"
#include "win/event_internal.h"
#include "win/event_rules.h"
#include "win/model.h"
#include "win/win_internal.h"

#include <atomic>
#include <cstdint>

int last_wheel_steps = 0;

namespace {

// App only.
mouse_memory reported_mouse = {};
// App only: get_event_timed's deadline on the tick count, while it waits.
bool deadline_set = false;
uint32_t deadline_tick = 0;

int busy_return(int code)
{
    set_busy_cursor(1);
    return code;
}

// The raw code the mouse gives now, 0 for none; a press it reports leaves
// the queue. Only this thread takes presses, so the oldest one is still the
// one looked at.
int mouse_code()
{
    mouse_sample sample = {};
    get_mouse_sample(&sample);
    mouse_report_result report = mouse_report(reported_mouse, sample);
    if (report.press_taken)
        take_mouse_press();
    return report.code;
}

bool mouse_buttons_down()
{
    int left = 0, middle = 0, right = 0;
    get_mouse_buttons(&left, &middle, &right);
    return left != 0 || right != 0;
}

} // namespace

void wait_for_mouse_buttons_up()
{
    while (mouse_buttons_down())
        wait_for_input(WAIT_MOUSE, 0);
}

// Every screen, not only the top one: a button pressed just before a nested
// screen was created stays visible below it.
void release_pressed_buttons()
{
    auto for_each_pressed = [](auto&& act) {
        for (win_screen* screen = top_screen; screen != nullptr; screen = screen->next) {
            for_each_ring_object(*screen, [&](win_object& object) {
                if (object.kind == OBJ_BUTTON &&
                    std::atomic_ref<int32_t>(object.pressed).load() != 0)
                    act(*screen, object);
            });
        }
    };
    bool any = false;
    for_each_pressed([&any](win_screen&, win_object&) { any = true; });
    if (!any)
        return;
    wait_for_mouse_buttons_up();
    for_each_pressed([](win_screen& screen, win_object& button) {
        std::atomic_ref<int32_t>(button.pressed).store(0);
        request_screen_object_repaint(screen, button);
    });
    flush_repaints();
}

void last_reported_position(int32_t* x, int32_t* y)
{
    *x = reported_mouse.x;
    *y = reported_mouse.y;
}

int fetch_raw_event()
{
    set_busy_cursor(0);
    flush_repaints();
    release_pressed_buttons();
    for (;;) {
        int code = mouse_code();
        if (code == RAW_PRESS_LEFT || code == RAW_PRESS_RIGHT)
            last_wheel_steps = 0;
        if (code != 0)
            return busy_return(code);
        int steps = 0;
        take_wheel_steps(&steps);
        if (steps != 0) {
            last_wheel_steps = steps;
            return busy_return(RAW_WHEEL);
        }
        if (take_size_changed())
            return busy_return(RAW_RESIZED);
        if (key_available())
            return busy_return(get_key());
        if (!deadline_set) {
            wait_for_input(WAIT_KEY | WAIT_MOUSE, 0);
            continue;
        }
        // The application goes on with its work in the background: the
        // cursor keeps its normal shape.
        int32_t left = static_cast<int32_t>(deadline_tick - GetTickCount());
        if (left <= 0)
            return RAW_DEADLINE;
        if (wait_for_input(WAIT_KEY | WAIT_MOUSE | WAIT_SOCKET | WAIT_TIMER, left) & WAIT_SOCKET)
            return RAW_DEADLINE;
    }
}

void set_fetch_deadline(uint32_t tick)
{
    deadline_set = true;
    deadline_tick = tick;
}

void clear_fetch_deadline()
{
    deadline_set = false;
}
