// The channels from the GUI thread to the application thread: the key queue,
// the mouse state with its waiting presses, the window geometry, and the
// wake counters.
#include "host/host_state.h"
#include "host/mouse_presses.h"
#include "host/posting.h"

#include "support/step_stamps.h"

#include <atomic>
#include <cstdint>

// Key codes pass through a ring with atomic indices, while mouse state, presses and geometry are
// copied in and out under mouse_lock. The GUI thread stores its data first and then posts a wake,
// but only if the posted and taken counters match, so repeated input does not flood the message
// queue. wait_for_input evens the counters when it consumes the wake it was asked for.
host_state_record host_state;
checked_lock object_lock;
checked_lock key_queue_lock;
checked_lock mouse_lock;

key_queue_record key_queue;
std::atomic<uint32_t> key_wakes_posted{0};
std::atomic<uint32_t> key_wakes_taken{0};
std::atomic<uint8_t> mouse_wakes_posted{0};
std::atomic<uint8_t> mouse_wakes_taken{0};

mouse_state_record mouse_state;
window_geometry_record window_geometry;

HWND host_window() { return host_state.window; }

void post_thread_message_until_sent(DWORD thread_id, UINT message)
{
    while (!PostThreadMessageA(thread_id, message, 0, 0))
        Sleep(0);
}

void post_window_message_until_sent(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    while (!PostMessageA(window, message, wparam, lparam))
        Sleep(0);
}

void post_key(int code)
{
    {
        lock_scope guard(key_queue_lock);
        int write = key_queue.write_index.load();
        // With write at 31, next is 0; if read_index is 0 too, the ring holds 31 codes and counts
        // as full, because equal indices must go on meaning empty.
        int next = write + 1 == KEY_QUEUE_SIZE ? 0 : write + 1;
        // A full queue drops the code, without a wake.
        if (next == key_queue.read_index.load())
            return;
        // The code is stored before the index moves past it.
        key_queue.codes[write].store(code);
        key_queue.write_index.store(next);
        key_queue.stored.fetch_add(1);
    }
    if (key_wakes_posted.load() == key_wakes_taken.load()) {
        // Counted before posting: the receiver copies this counter into key_wakes_taken, so a wake
        // that arrived ahead of its count would leave the pair unequal and suppress later wakes.
        key_wakes_posted.fetch_add(1);
        post_thread_message_until_sent(host_state.app_thread_id, WAKE_KEY);
        STEP_STAMP(key_wake_posted);
    }
}

void post_mouse_wake()
{
    if (mouse_wakes_posted.load() == mouse_wakes_taken.load()) {
        mouse_wakes_posted.fetch_add(1);
        post_thread_message_until_sent(host_state.app_thread_id, WAKE_MOUSE);
    }
}

int key_available()
{
    return key_queue.write_index.load() != key_queue.read_index.load() ? 1 : 0;
}

int get_key()
{
    // A loop, since wait_for_input can return without a key, for instance while the window is
    // null.
    while (key_queue.write_index.load() == key_queue.read_index.load())
        wait_for_input(WAIT_KEY, 0);
    int read = key_queue.read_index.load();
    int code = key_queue.codes[read].load();
    // Moving the index frees the slot for post_key to overwrite, so the code is read first.
    key_queue.read_index.store(read + 1 == KEY_QUEUE_SIZE ? 0 : read + 1);
    key_queue.taken.fetch_add(1);
    return code;
}

void get_mouse_buttons(int* left, int* middle, int* right)
{
    lock_scope guard(mouse_lock);
    *left = mouse_state.left;
    *middle = mouse_state.middle;
    *right = mouse_state.right;
}

void get_mouse_position(int* x, int* y)
{
    lock_scope guard(mouse_lock);
    *x = mouse_state.x;
    *y = mouse_state.y;
}

void keep_mouse_press(bool right, int16_t x, int16_t y)
{
    lock_assert_held(mouse_lock, "keep_mouse_press() needs mouse_lock");
    mouse_press_queue& presses = mouse_state.presses;
    // With one press waiting and 5 codes stored, the new press gets waits_for_keys 1 and
    // keys_before 5; with none waiting the first is 0.
    queue_mouse_press(presses, {right ? 1 : 0, x, y, presses.count != 0 ? 1 : 0,
                                key_queue.stored.load()});
}

void get_mouse_sample(mouse_sample* sample)
{
    lock_scope guard(mouse_lock);
    const mouse_press_queue& presses = mouse_state.presses;
    sample->left = mouse_state.left;
    sample->right = mouse_state.right;
    sample->x = mouse_state.x;
    sample->y = mouse_state.y;
    sample->queued_presses = presses.count;
    // oldest_mouse_press must not be asked on an empty ring, hence the zeroed press.
    sample->oldest_press = presses.count != 0 ? oldest_mouse_press(presses) : mouse_press{};
    sample->keys_taken = key_queue.taken.load();
}

void take_mouse_press()
{
    // New presses join at the tail, so the oldest is still the one the last get_mouse_sample
    // reported.
    lock_scope guard(mouse_lock);
    drop_oldest_mouse_press(mouse_state.presses);
}

void take_wheel_steps(int* steps)
{
    // Reading and zeroing under one hold keeps notches added in between from being lost.
    lock_scope guard(mouse_lock);
    *steps = mouse_state.wheel_notches;
    mouse_state.wheel_notches = 0;
}

void get_window_geometry(int* left, int* top, int* width, int* height)
{
    lock_scope guard(mouse_lock);
    *left = window_geometry.left;
    *top = window_geometry.top;
    *width = window_geometry.width;
    *height = window_geometry.height;
}

bool take_size_changed()
{
    lock_scope guard(mouse_lock);
    // Read and cleared under one hold, so a change is reported once and one arriving later sets
    // the flag anew.
    bool changed = window_geometry.size_changed;
    window_geometry.size_changed = false;
    return changed;
}
