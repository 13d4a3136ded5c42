// The mouse presses that the GUI loop keeps for the application thread, and
// the mouse as the application thread reads it in one look. No windows.h: the
// event layer's platform-free rules and their native tests take it too.
//
// Reading guide: a press is a button going down while neither the left nor
// the right button was down. The GUI loop appends each one to a
// mouse_press_queue; the raw fetch reports them oldest first and takes each
// one it reported, so that presses made while the application is busy are
// acted on later, in order, and before the keys queued before them unless
// another press came first.
#pragma once

#include <cstdint>

struct mouse_press {
    // 1 for the right button, 0 for the left.
    int32_t right;
    // Client coordinates where the button went down.
    int32_t x, y;
    // 1 when other presses were waiting as it went down: then it keeps its
    // place behind the keys_before codes that the key queue had taken in by
    // then, so that keys typed between two waiting presses are not thrown
    // at the object of the second. A press that found none waiting goes
    // before the keys already queued.
    int32_t waits_for_keys;
    uint32_t keys_before;
};

// Presses that wait for the application, up to this many; a press that finds
// the queue full is dropped and counted. Separate from the key queue's codes.
constexpr int32_t MOUSE_PRESS_QUEUE_SIZE = 16;

struct mouse_press_queue {
    // A ring: the oldest press is at first, count presses follow it.
    mouse_press presses[MOUSE_PRESS_QUEUE_SIZE];
    int32_t first;
    int32_t count;
    // Presses dropped because the queue was full; wraps.
    uint32_t dropped;
};

// Appends the press; false (and counted as dropped) when the queue is full.
bool queue_mouse_press(mouse_press_queue& queue, const mouse_press& press);
// The oldest press; the queue must not be empty.
const mouse_press& oldest_mouse_press(const mouse_press_queue& queue);
// Removes the oldest press, if there is one.
void drop_oldest_mouse_press(mouse_press_queue& queue);

// The mouse as one look sees it: buttons and pointer at the last mouse
// message, the presses that wait and the oldest of them (zero when none),
// and how many codes the application has taken from the key queue.
struct mouse_sample {
    int32_t left, right;
    int32_t x, y;
    int32_t queued_presses;
    mouse_press oldest_press;
    uint32_t keys_taken;
};
