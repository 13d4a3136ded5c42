// The race of addresses on plain values: the order of trying, when each
// attempt starts, what an outcome does and when the race is over. No
// platform: also built natively.
#include "net/race.h"

#include "net/socket_errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint8_t V4 = 4;
constexpr uint8_t V6 = 6;

// The addresses' indexes in the order the race tries them.
std::vector<int> order_of(const std::vector<uint8_t>& families)
{
    // address is an index into families, so the result shows how the race reordered the caller's
    // list.
    race_state race;
    race_begin(race, families.data(), static_cast<int>(families.size()), 4000);
    std::vector<int> order;
    for (int i = 0; i < race.count; ++i)
        order.push_back(race.attempts[i].address);
    return order;
}

TEST(Race, FamiliesAlternateFromTheFirstAddressesFamily)
{
    // In the third case the V6 addresses are 0, 1, 2 and the V4 ones 3, 4. Taken in turns from V6
    // they give 0, 3, 1, 4, and the V6 address left over, 2, comes last. Within a family the given
    // order is kept.
    const struct {
        std::vector<uint8_t> families;
        std::vector<int> order;
    } cases[] = {
        {{V6, V4}, {0, 1}},
        {{V4, V6}, {0, 1}},
        {{V6, V6, V6, V4, V4}, {0, 3, 1, 4, 2}},
        {{V4, V4, V6}, {0, 2, 1}},
        {{V4, V4, V4}, {0, 1, 2}},
        {{V6}, {0}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(order_of(c.families), c.order);
}

TEST(Race, MoreThanTwentyAddressesAreCutToTwenty)
{
    std::vector<uint8_t> families(25, V4);
    race_state race;
    race_begin(race, families.data(), 25, 4000);
    EXPECT_EQ(race.count, RACE_ADDRESS_MAX);
}

TEST(Race, NextAttemptStartsAfterTheStaggerOrAtOnceWhenAllFailed)
{
    // The families already alternate, so attempt i is also address i here.
    const uint8_t families[] = {V6, V4, V6};
    race_state race;
    race_begin(race, families, 3, 4000);

    // race_next only says what to do at the given time. The caller reports a start through
    // race_started and an outcome through race_ended, each with its own time, so the whole test
    // runs on made-up clock values.
    race_step step = race_next(race, 0);
    ASSERT_EQ(step.kind, RACE_START);
    EXPECT_EQ(step.attempt, 0);
    race_started(race, 0, 0);
    // While the first runs: wait for the stagger.
    step = race_next(race, 10);
    EXPECT_EQ(step.kind, RACE_WAIT);
    EXPECT_EQ(step.until_ms, 250);
    step = race_next(race, 249);
    EXPECT_EQ(step.kind, RACE_WAIT);
    step = race_next(race, 250);
    ASSERT_EQ(step.kind, RACE_START);
    EXPECT_EQ(step.attempt, 1);
    // Started 2 ms after it was due. The next stagger counts from this real start, 252 + 250 =
    // 502, and not from 250.
    race_started(race, 1, 252);
    // Both fail: the third starts at once, not at 502.
    race_ended(race, 0, ATTEMPT_REFUSED, WSA_CONNECTION_REFUSED, 260);
    // One failure is not enough to skip the stagger, as attempt 1 is still running.
    EXPECT_EQ(race_next(race, 261).kind, RACE_WAIT);
    race_ended(race, 1, ATTEMPT_UNREACHABLE, WSA_NETWORK_UNREACHABLE, 270);
    step = race_next(race, 271);
    ASSERT_EQ(step.kind, RACE_START);
    EXPECT_EQ(step.attempt, 2);
    race_started(race, 2, 271);
    // The last one running: the wait is for the time-out only.
    step = race_next(race, 300);
    EXPECT_EQ(step.kind, RACE_WAIT);
    EXPECT_EQ(step.until_ms, 4000);
    race_ended(race, 2, ATTEMPT_REFUSED, WSA_CONNECTION_REFUSED, 280);
    EXPECT_TRUE(race.over);
    EXPECT_EQ(race.winner, -1);
    EXPECT_EQ(race_next(race, 281).kind, RACE_OVER);

    // ms is the attempt's own duration, not the race's clock: 260 - 0 for the first, 270 - 252 =
    // 18 for the second.
    EXPECT_EQ(race.attempts[0].ms, 260);
    EXPECT_EQ(race.attempts[1].started_ms, 252);
    EXPECT_EQ(race.attempts[1].ms, 18);
    EXPECT_EQ(race.attempts[1].error, WSA_NETWORK_UNREACHABLE);
}

TEST(Race, FirstToConnectWinsAndTheOthersAreCancelled)
{
    const uint8_t families[] = {V6, V4, V6, V4};
    race_state race;
    race_begin(race, families, 4, 4000);
    race_started(race, 0, 0);
    race_started(race, 1, 250);
    race_ended(race, 1, ATTEMPT_OPEN, 0, 300);
    EXPECT_TRUE(race.over);
    EXPECT_EQ(race.winner, 1);
    EXPECT_EQ(race.attempts[0].outcome, ATTEMPT_CANCELLED);
    // A cancelled attempt is timed up to the moment the winner connected: 300 - 0 = 300, against
    // 300 - 250 = 50 for the winner itself.
    EXPECT_EQ(race.attempts[0].ms, 300);
    EXPECT_EQ(race.attempts[1].outcome, ATTEMPT_OPEN);
    EXPECT_EQ(race.attempts[1].ms, 50);
    EXPECT_EQ(race.attempts[2].outcome, ATTEMPT_NOT_TRIED);
    // A started_ms of -1 marks an attempt that never began, as 0 is a valid start time.
    EXPECT_EQ(race.attempts[2].started_ms, -1);
    EXPECT_EQ(race_next(race, 301).kind, RACE_OVER);
    // A late outcome of a cancelled attempt changes nothing.
    race_ended(race, 0, ATTEMPT_OPEN, 0, 310);
    EXPECT_EQ(race.winner, 1);
    EXPECT_EQ(race.attempts[0].outcome, ATTEMPT_CANCELLED);
}

TEST(Race, TimeOutEndsEveryRunningAttemptWithNoAnswer)
{
    std::vector<uint8_t> families(20, V4);
    race_state race;
    race_begin(race, families.data(), 20, 4000);
    // Silent addresses: one start every 250 ms up to the bound.
    int32_t now = 0;
    int started = 0;
    // The clock moves only on RACE_WAIT, by jumping to until_ms. After a start the race is asked
    // again at the same time, and must now answer with a wait. Once the bound is reached, the wait
    // runs to the time-out, 4000, which ends the loop.
    while (now < 4000) {
        race_step step = race_next(race, now);
        if (step.kind == RACE_START) {
            race_started(race, step.attempt, now);
            ++started;
            continue;
        }
        ASSERT_EQ(step.kind, RACE_WAIT);
        now = step.until_ms;
    }
    EXPECT_EQ(started, RACE_RUNNING_MAX);
    EXPECT_EQ(race.attempts[RACE_RUNNING_MAX - 1].started_ms,
              (RACE_RUNNING_MAX - 1) * RACE_STAGGER_MS);
    // No race_ended is called in this test: it is this look at 4000 that closes the running
    // attempts and fills in their outcomes.
    EXPECT_EQ(race_next(race, 4000).kind, RACE_OVER);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        if (i < RACE_RUNNING_MAX) {
            EXPECT_EQ(race.attempts[i].outcome, ATTEMPT_NO_ANSWER);
            // Each duration runs from the attempt's own start to the time-out, so the attempt
            // started at 250 lasted 3750 ms.
            EXPECT_EQ(race.attempts[i].started_ms + race.attempts[i].ms, 4000);
        } else {
            EXPECT_EQ(race.attempts[i].outcome, ATTEMPT_NOT_TRIED);
        }
    }
}

TEST(Race, AtTheBoundAStartWaitsForAnEnd)
{
    // Two addresses more than may run at once, so some are still untried when the bound is
    // reached. The long time-out keeps the race from ending during the test.
    std::vector<uint8_t> families(RACE_RUNNING_MAX + 2, V6);
    race_state race;
    race_begin(race, families.data(), RACE_RUNNING_MAX + 2, 60000);
    for (int i = 0; i < RACE_RUNNING_MAX; ++i)
        race_started(race, i, i * RACE_STAGGER_MS);
    // The stagger after the last start has passed by 5000, so the bound alone holds back the next
    // attempt, and the only time left to wait for is the time-out.
    race_step step = race_next(race, 5000);
    EXPECT_EQ(step.kind, RACE_WAIT);
    EXPECT_EQ(step.until_ms, 60000);
    // Any end frees a place, not just that of the oldest attempt. The next untried address in
    // order then starts at once, because its stagger is long past.
    race_ended(race, 3, ATTEMPT_NO_ANSWER, WSA_TIMED_OUT, 5001);
    step = race_next(race, 5002);
    ASSERT_EQ(step.kind, RACE_START);
    EXPECT_EQ(step.attempt, RACE_RUNNING_MAX);
}

TEST(Race, ZeroTimeOutAndNoAddresses)
{
    const uint8_t families[] = {V4};
    race_state race;
    race_begin(race, families, 1, 0);
    // The first attempt still starts, and is over at the first look after.
    race_step step = race_next(race, 0);
    ASSERT_EQ(step.kind, RACE_START);
    race_started(race, 0, 0);
    // Asked at the same time as the start, yet the race is over: the time-out counts as reached
    // when the elapsed time equals it, here 0 and 0.
    EXPECT_EQ(race_next(race, 0).kind, RACE_OVER);
    EXPECT_EQ(race.attempts[0].outcome, ATTEMPT_NO_ANSWER);

    race_begin(race, families, 0, 4000);
    EXPECT_TRUE(race.over);
    EXPECT_EQ(race_next(race, 0).kind, RACE_OVER);
}

TEST(Race, OutcomesOfWinsockErrors)
{
    // Unreachable and down, for a network or a host, share one outcome. An unavailable address is
    // not among them and counts as a plain error.
    const struct {
        int error;
        int outcome;
    } cases[] = {
        {WSA_CONNECTION_REFUSED, ATTEMPT_REFUSED},   {WSA_TIMED_OUT, ATTEMPT_NO_ANSWER},
        {WSA_NETWORK_UNREACHABLE, ATTEMPT_UNREACHABLE}, {WSA_HOST_UNREACHABLE, ATTEMPT_UNREACHABLE},
        {WSA_NETWORK_DOWN, ATTEMPT_UNREACHABLE},     {WSA_HOST_DOWN, ATTEMPT_UNREACHABLE},
        {WSA_ADDRESS_NOT_AVAILABLE, ATTEMPT_ERROR},  {10022, ATTEMPT_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attempt_outcome_of_error(c.error), c.outcome) << c.error;
}

} // namespace
