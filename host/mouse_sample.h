// A mouse press, and the mouse as the application thread reads it in one
// look (get_mouse_sample). No windows.h: the event layer's platform-free
// rules and their native tests take it too.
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
