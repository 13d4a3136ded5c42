// Deadline arithmetic on the wrapping 32-bit millisecond tick count.
#include "net/deadline.h"

uint32_t deadline_after(uint32_t now, int seconds)
{
    // Unsigned arithmetic: a wrap is intended, an overflow impossible.
    return now + static_cast<uint32_t>(seconds) * 1000u;
}

int deadline_passed_at(uint32_t deadline, uint32_t now)
{
    return now - deadline < DEADLINE_PAST_WINDOW_MS ? 1 : 0;
}
