// Deadlines on the 32-bit millisecond tick count, with the tick as an input
// (no platform), correct across the wrap of the count.
#pragma once

#include <cstdint>

// A deadline counts as passed while the tick lies at most this far beyond it
// (ten days); a larger difference means the subtraction wrapped and the tick
// is still before the deadline.
constexpr uint32_t DEADLINE_PAST_WINDOW_MS = 864000000u;

// The farthest a deadline can lie ahead and still count as ahead: a larger
// distance would read as up to ten days past (about 39.7 days).
constexpr uint32_t DEADLINE_LONGEST_MS = 0u - DEADLINE_PAST_WINDOW_MS;

// now + seconds * 1000, wrapping; a time-out longer than DEADLINE_LONGEST_MS
// gets that one, and zero or a negative one has passed at once.
uint32_t deadline_after(uint32_t now, int seconds);
// Whether the deadline has passed at tick now.
bool deadline_passed_at(uint32_t deadline, uint32_t now);
