// The decisions of watching a port.
#include "app/watch.h"

#include "app/press_line.h"
#include "net/deadline.h"
#include "support/decimal_text.h"

#include <cstring>

void watch_begin(watch_state& watch)
{
    watch = watch_state{true, 0, 0, 0, false, 0, -1};
}

int32_t watch_wait_ms(const watch_state& watch, uint32_t now)
{
    if (watch.rounds == 0 && watch.last_verdict < 0 && !watch.in_round)
        return 0;
    int32_t since = elapsed_ms(watch.round_start, now);
    return since >= WATCH_PERIOD_MS ? 0 : WATCH_PERIOD_MS - since;
}

int32_t watch_round_started(watch_state& watch, uint32_t now)
{
    watch.in_round = true;
    watch.round_start = now;
    return watch.rounds + 1;
}

bool watch_round_ended(watch_state& watch, int verdict)
{
    watch.in_round = false;
    watch.rounds += 1;
    (verdict == VERDICT_OPEN ? watch.open : watch.closed) += 1;
    bool changed = watch.last_verdict >= 0 && watch.last_verdict != verdict;
    watch.last_verdict = verdict;
    return changed;
}

void watch_summary(char (&out)[DETAIL_TEXT_SIZE], const watch_state& watch)
{
    std::size_t n = write_decimal(out, watch.rounds, 1);
    std::strcpy(out + n, " tests: ");
    n += std::strlen(out + n);
    n += write_decimal(out + n, watch.open, 1);
    std::strcpy(out + n, " open, ");
    n += std::strlen(out + n);
    n += write_decimal(out + n, watch.closed, 1);
    std::strcpy(out + n, " closed");
}
