// The host runtime's process-wide state, shared by the files of host/ only.
//
// Threads: "app" is the application thread (the process's main thread), "GUI"
// the thread that owns the window. Each field says who writes it and when the
// other thread may read it.
//
// Results: create_main_window gives 1 or 0, gui_message_loop the quit code.
#pragma once

#include "host/mouse_presses.h"
#include "host/zerud32_app.h"
#include "host/zerud32_caret.h"
#include "host/zerud32_form.h"
#include "host/zerud32_net.h"

#include <atomic>
#include <cstdint>

// The host's messages to its own window, both parameters 0, numbered on
// after the wakes (zerud32_wait.h). RESET_KEY_STATE: the window got the
// focus, the GUI loop clears its modifier flags. GIVE_BACK_SIZE: the window
// asks for its own place and size again (window_proc.cpp). ASK_ATTENTION:
// the window flashes until it is in front (ask_for_attention).
constexpr UINT RESET_KEY_STATE = WAKE_KEY + 3;
constexpr UINT GIVE_BACK_SIZE = WAKE_KEY + 4;
constexpr UINT ASK_ATTENTION = WAKE_KEY + 5;

struct host_state_record {
    // Written by app before the GUI thread starts; read by both afterwards.
    HINSTANCE instance = nullptr;
    int show_command;
    HANDLE startup_semaphore;
    DWORD app_thread_id;
    // Written by GUI before it releases the start-up semaphore; read-only after.
    HWND window;
    HCURSOR arrow_cursor;
    HCURSOR wait_cursor;
    // App only.
    int shown;
    // Starts as a value that equals no real cursor, so the first call applies.
    HCURSOR applied_cursor = reinterpret_cast<HCURSOR>(~static_cast<uintptr_t>(0));
    // GUI only. The caret that show_caret_at last made (its size), and whether
    // the window has the keyboard focus, so that the focus has not hidden it.
    int caret_visible;
    int caret_width;
    int caret_height;
    int focused;
    // Written by app (set_window_sizes) and read by GUI, both under mouse_lock.
    int fixed_width;
    int fixed_height;
    // Written by app (set_exit_code) before app_main returns; read by GUI at
    // the WM_DESTROY that the return posts, and only for that one.
    std::atomic<int> exit_code{0};
    std::atomic<int> destroyed_by_return{0};
};

extern host_state_record host_state;

// Key queue: the GUI thread writes codes and the write index under
// key_queue_lock; the application thread reads without the lock and alone
// writes the read index. Holds at most KEY_QUEUE_SIZE - 1 codes.
constexpr int KEY_QUEUE_SIZE = 32;
struct key_queue_record {
    std::atomic<int> codes[KEY_QUEUE_SIZE];
    std::atomic<int> write_index;
    std::atomic<int> read_index;
    // Codes stored (GUI, with the write index) and taken (app, with the read
    // index) since start-up; they wrap. A waiting mouse press is placed
    // among the keys by them.
    std::atomic<uint32_t> stored;
    std::atomic<uint32_t> taken;
};
extern key_queue_record key_queue;
extern checked_lock key_queue_lock;

// Wake counters, compared only for equality; a new wake is posted only when a
// pair is equal. key_wakes_posted: GUI (post_key). key_wakes_taken: app.
// mouse_wakes_posted: GUI. mouse_wakes_taken: app, and GUI on focus gain.
extern std::atomic<uint32_t> key_wakes_posted;
extern std::atomic<uint32_t> key_wakes_taken;
extern std::atomic<uint8_t> mouse_wakes_posted;
extern std::atomic<uint8_t> mouse_wakes_taken;

// Mouse state and window geometry, written by GUI and read by app (which also
// empties the wheel notches and takes the presses it reported), all only
// under mouse_lock.
struct mouse_state_record {
    int16_t x, y;
    uint16_t left, middle, right;
    int16_t wheel_notches;
    // Every press, kept until the application takes it, so that a click
    // whose release comes before the application looks, or that comes while
    // it is busy, is still acted on. GUI appends (keep_mouse_press); app
    // takes the oldest (take_mouse_press).
    mouse_press_queue presses;
};
struct window_geometry_record {
    int32_t left, top, width, height;
    bool size_changed;
};
extern mouse_state_record mouse_state;
extern window_geometry_record window_geometry;
extern checked_lock mouse_lock;

// GUI thread.
int gui_message_loop();
int create_main_window();
void post_key(int code);
// Posts WAKE_MOUSE unless one is still pending.
void post_mouse_wake();
// Appends a press to mouse_state's queue; the caller holds mouse_lock.
// GUI thread: it alone stores key codes, so the count it reads is exact.
void keep_mouse_press(bool right, int16_t x, int16_t y);
LRESULT CALLBACK host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The executable's name as the start-up uses it (argv[0], the caption, the
// descriptor reservation): "" when it is 260 bytes or longer.
constexpr int MODULE_PATH_SIZE = 260;
struct module_path_text {
    char text[MODULE_PATH_SIZE];
};
module_path_text read_module_path();

// Application thread, at start-up.
void split_command_line(const char* text, int* argc, char*** argv);
void reserve_std_descriptors();
