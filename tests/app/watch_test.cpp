// Watching on plain values: when rounds are due, the counts, the change
// between open and closed, and the summary.
#include "app/watch.h"

#include "app/press_line.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Watch, RoundsOneSecondApartOrAtOnceWhenLate)
{
    watch_state watch;
    watch_begin(watch);
    // The first round at once, whatever the tick.
    EXPECT_EQ(watch_wait_ms(watch, 0xFFFFFF00u), 0);
    EXPECT_EQ(watch_round_started(watch, 0xFFFFFF00u), 1);
    watch_round_ended(watch, VERDICT_OPEN);
    // 1 s after the start, across the wrap of the tick count.
    EXPECT_EQ(watch_wait_ms(watch, 0xFFFFFF00u + 100u), 900);
    EXPECT_EQ(watch_wait_ms(watch, 0xFFFFFF00u + 999u), 1);
    EXPECT_EQ(watch_wait_ms(watch, 0xFFFFFF00u + 1000u), 0);
    EXPECT_EQ(watch_round_started(watch, 0xFFFFFF00u + 1000u), 2);
    // A round that took 4 s: the next one at once.
    watch_round_ended(watch, VERDICT_CLOSED);
    EXPECT_EQ(watch_wait_ms(watch, 0xFFFFFF00u + 5000u), 0);
}

TEST(Watch, CountsChangesAndSummary)
{
    watch_state watch;
    watch_begin(watch);
    char out[DETAIL_TEXT_SIZE];
    watch_summary(out, watch);
    EXPECT_STREQ(out, "0 tests: 0 open, 0 closed");
    const struct {
        int verdict;
        bool changed;
    } rounds[] = {{VERDICT_CLOSED, false}, {VERDICT_CLOSED, false}, {VERDICT_OPEN, true},
                  {VERDICT_OPEN, false},   {VERDICT_CLOSED, true}};
    uint32_t now = 0;
    for (const auto& r : rounds) {
        watch_round_started(watch, now);
        EXPECT_EQ(watch_round_ended(watch, r.verdict), r.changed);
        now += 1000;
    }
    watch_summary(out, watch);
    EXPECT_STREQ(out, "5 tests: 2 open, 3 closed");
}

} // namespace
