// Time stamps of the steps of one press and of one key, for the step-by-step
// benchmarks (bench/press_steps.py, bench/events_key_steps). STEP_STAMP(name)
// and STEP_STAMP_IF(condition, name)
// compile to nothing unless VELDRA_STEP_STAMPS is defined, which only the
// benchmarks' variant of the layers is: the shipped program holds no stamp.
//
// Reading guide: the steps in the order in which one press, then one key,
// passes them; step_stamps.cpp records them with the performance counter and
// the calling thread.
#pragma once

#include <cstdint>

enum class stamp_step : uint8_t {
    // A press of the button, on the way to its verdict.
    release_seen,        // GUI loop: the button's release message
    mouse_wake_taken,    // wait_for_input: WAKE_MOUSE consumed
    press_event,         // get_event returns the button's press
    socket_opened,       // socket created and configured
    socket_bound,        // bind done
    connect_started,     // connect returned (in progress or done)
    events_enabled,      // WSAAsyncSelect of the connection's events done
    socket_message_seen, // GUI loop: a socket message of the window
    socket_wake_taken,   // wait_for_input: WAKE_SOCKET consumed
    status_polled,       // TCP_status's select returned
    close_done,          // the connection's socket closed
    // Start-up, on the way to the first painted form.
    process_started,     // WinMain entered
    gui_thread_started,  // the GUI thread runs
    window_created,      // the main window exists
    app_started,         // app_main is called
    window_shown,        // ShowWindow of the main window returned
    // A key, on the way to its repaint.
    key_message_seen,    // GUI loop: a key-down or character message
    key_wake_posted,     // post_key posted WAKE_KEY
    key_wake_taken,      // wait_for_input: WAKE_KEY consumed
    edit_applied,        // the edit field's handler changed its content
    // Both.
    repaint_requested,   // flush_repaints handed a rectangle to Windows
    paint_done,          // the painter finished a WM_PAINT and sent its pixels
    count
};

constexpr const char* STAMP_STEP_NAMES[] = {
    "release_seen", "mouse_wake_taken", "press_event", "socket_opened", "socket_bound",
    "connect_started", "events_enabled", "socket_message_seen", "socket_wake_taken",
    "status_polled", "close_done", "process_started", "gui_thread_started", "window_created",
    "app_started", "window_shown", "key_message_seen", "key_wake_posted",
    "key_wake_taken", "edit_applied", "repaint_requested", "paint_done"};
static_assert(sizeof STAMP_STEP_NAMES / sizeof STAMP_STEP_NAMES[0] ==
              static_cast<int>(stamp_step::count));

#ifdef VELDRA_STEP_STAMPS

struct step_stamp {
    stamp_step step;
    uint32_t thread_id;
    int64_t counter; // performance counter ticks
};

// Any thread. Each stamp takes the next entry of a fixed ring.
void record_step(stamp_step step);
// How many stamps were recorded so far, and one of the last STEP_STAMP_RING.
constexpr int32_t STEP_STAMP_RING = 1 << 16;
int32_t step_stamps_recorded();
step_stamp step_stamp_at(int32_t index);
// Performance counter ticks per microsecond.
double step_stamp_ticks_per_us();

#define STEP_STAMP(name) record_step(stamp_step::name)
#define STEP_STAMP_IF(condition, name) \
    do {                               \
        if (condition)                 \
            STEP_STAMP(name);          \
    } while (false)
#else
// Nothing, not even the condition, is compiled into the shipped program.
#define STEP_STAMP(name) ((void)0)
#define STEP_STAMP_IF(condition, name) ((void)0)
#endif
