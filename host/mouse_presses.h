// The presses of one mouse button that the GUI loop has counted, as the
// application thread reads them. No windows.h: the event layer's platform-free
// rules take it too.
#pragma once

#include <cstdint>

struct mouse_press_count {
    // Presses since start-up; wraps, compared only for equality.
    uint32_t count;
    // Client coordinates where the last counted press went down.
    int32_t x, y;
};
