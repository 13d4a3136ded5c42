// Watching a port: a test at once, then a new one 1 s after the previous one
// started (or at once when it took longer), until the user stops it; the
// count of what the rounds saw, and whether a round's verdict changed
// between open and closed. Plain values only; app_main drives it.
#pragma once

#include "app/detail_line.h"

#include <cstdint>

// A new round starts this long after the previous one started.
constexpr int32_t WATCH_PERIOD_MS = 1000;

struct watch_state {
    bool on;
    // Rounds that ended with a verdict, and of them open and closed.
    int32_t rounds;
    int32_t open;
    int32_t closed;
    // Whether a round runs, and when the last one started (tick count).
    bool in_round;
    uint32_t round_start;
    // The last round's VERDICT_OPEN or VERDICT_CLOSED; -1 before the first.
    int last_verdict;
};

void watch_begin(watch_state& watch);
// Milliseconds until the next round is due at tick now: 0 when it is.
int32_t watch_wait_ms(const watch_state& watch, uint32_t now);
// The number of the round that starts at tick now.
int32_t watch_round_started(watch_state& watch, uint32_t now);
// A round ended with the verdict (open or closed): true when it differs from
// the last round's, open to closed or back.
bool watch_round_ended(watch_state& watch, int verdict);
// "N tests: A open, B closed".
void watch_summary(char (&out)[DETAIL_TEXT_SIZE], const watch_state& watch);
