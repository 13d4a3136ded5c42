// Deadline arithmetic on the wrapping 32-bit millisecond tick count.
#include "net/deadline.h"

uint32_t deadline_after(uint32_t now, int seconds)
{
    int64_t ms = static_cast<int64_t>(seconds) * 1000;
    if (ms > static_cast<int64_t>(DEADLINE_LONGEST_MS))
        ms = DEADLINE_LONGEST_MS;
    // A large negative time-out would otherwise wrap to a deadline ahead.
    if (ms < 0)
        ms = 0;
    // Unsigned arithmetic: the wrap of the tick count is intended.
    return now + static_cast<uint32_t>(ms);
}

bool deadline_passed_at(uint32_t deadline, uint32_t now)
{
    return now - deadline < DEADLINE_PAST_WINDOW_MS;
}
