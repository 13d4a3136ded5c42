// The mouse presses that the GUI loop keeps for the application thread: the
// queue of those that wait. Host-internal (the GUI loop appends, the
// application thread's input calls take); what the application thread reads
// of them is in mouse_sample.h. No windows.h: the native tests take it too.
//
// Reading guide: a press is a button going down while neither the left nor
// the right button was down. The GUI loop appends each one to a
// mouse_press_queue; the raw fetch reports them oldest first and takes each
// one it reported, so that presses made while the application is busy are
// acted on later, in order, and before the keys queued before them unless
// another press came first.
#pragma once

#include "host/mouse_sample.h"

#include <cstdint>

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
