// Elapsed time on the wrapping 32-bit millisecond tick count.
#include "net/deadline.h"

int32_t elapsed_ms(uint32_t start, uint32_t now)
{
    // Unsigned arithmetic: the wrap of the tick count is intended.
    uint32_t elapsed = now - start;
    return elapsed > static_cast<uint32_t>(TIMEOUT_LONGEST_MS) ? TIMEOUT_LONGEST_MS
                                                                : static_cast<int32_t>(elapsed);
}

int32_t timeout_ms_of_seconds(int seconds)
{
    int64_t ms = static_cast<int64_t>(seconds) * 1000;
    if (ms > TIMEOUT_LONGEST_MS)
        return TIMEOUT_LONGEST_MS;
    return ms < 0 ? 0 : static_cast<int32_t>(ms);
}
