// Time on the 32-bit millisecond tick count, with the tick as an input (no
// platform): how long since a start, correct across the wrap of the count,
// and time-outs in whole seconds as milliseconds.
#pragma once

#include <cstdint>

// The longest time-out in milliseconds: an elapsed time past it would no
// longer be told from one before the start (about 24.8 days).
constexpr int32_t TIMEOUT_LONGEST_MS = INT32_MAX;

// Milliseconds from the tick start to the tick now, across the wrap of the
// count (a start up to 49.7 days back); at most TIMEOUT_LONGEST_MS.
int32_t elapsed_ms(uint32_t start, uint32_t now);

// seconds * 1000; a time-out longer than TIMEOUT_LONGEST_MS gets that one,
// and a negative one is 0 (over at once).
int32_t timeout_ms_of_seconds(int seconds);
