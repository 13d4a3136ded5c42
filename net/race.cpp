// The decisions of the race of addresses.
#include "net/race.h"

#include "net/socket_errors.h"

namespace {

// Keeps the whole state of one race in a race_state that the caller owns and passes to every call.
// race_begin fixes the order of trying; the driver then asks race_next what to do, reports starts
// through race_started and ends through race_ended, and asks again until it gets RACE_OVER.
// Nothing here locks or reads a clock, so calls on one race must not overlap and their now_ms must
// share one time base.
void finish(race_attempt& attempt, int outcome, int32_t error, int32_t now_ms)
{
    attempt.outcome = static_cast<int8_t>(outcome);
    attempt.error = error;
    attempt.ms = now_ms - attempt.started_ms;
}

// Ends every running attempt with the outcome.
void end_running(race_state& race, int outcome, int32_t now_ms)
{
    for (int i = 0; i < race.count; ++i)
        if (race.attempts[i].outcome == ATTEMPT_RUNNING)
            finish(race.attempts[i], outcome, 0, now_ms);
    // finish leaves the count alone, so it is settled here once for all of them.
    race.running = 0;
}

} // namespace

int attempt_outcome_of_error(int error)
{
    switch (error) {
    case WSA_CONNECTION_REFUSED:
        return ATTEMPT_REFUSED;
    case WSA_TIMED_OUT:
        return ATTEMPT_NO_ANSWER;
    case WSA_NETWORK_DOWN:
    case WSA_NETWORK_UNREACHABLE:
    case WSA_HOST_DOWN:
    case WSA_HOST_UNREACHABLE:
        return ATTEMPT_UNREACHABLE;
    default:
        return ATTEMPT_ERROR;
    }
}

void race_begin(race_state& race, const uint8_t* families, int count, int32_t timeout_ms)
{
    if (count < 0)
        count = 0;
    if (count > RACE_ADDRESS_MAX)
        count = RACE_ADDRESS_MAX;
    race = race_state{};
    race.count = count;
    race.winner = -1;
    race.timeout_ms = timeout_ms;
    race.over = count == 0;
    // Alternate the families: take the first address of the family whose
    // turn it is, or of the other family once one has run out.
    bool taken[RACE_ADDRESS_MAX] = {};
    // For families 6, 6, 6, 4 the order becomes 0, 3, 1, 2: the last turn belongs to family 4,
    // which has run out, so the second search takes what is left.
    uint8_t turn = count > 0 ? families[0] : 0;
    for (int n = 0; n < count; ++n) {
        int pick = -1;
        for (int i = 0; i < count && pick < 0; ++i)
            if (!taken[i] && families[i] == turn)
                pick = i;
        for (int i = 0; i < count && pick < 0; ++i)
            if (!taken[i])
                pick = i;
        // pick is a valid index here, since only n of the count addresses are taken so far.
        taken[pick] = true;
        race.attempts[n] = race_attempt{static_cast<int8_t>(pick), ATTEMPT_NOT_TRIED, 0, -1, -1};
        // The other family's turn comes next, whatever this one was.
        for (int i = 0; i < count; ++i)
            if (families[i] != families[pick]) {
                turn = families[i];
                break;
            }
    }
}

race_step race_next(race_state& race, int32_t now_ms)
{
    // The first attempt starts even at a time-out of 0, so that a connection
    // that stands at once is still found.
    if (!race.over && race.next > 0 && now_ms >= race.timeout_ms) {
        end_running(race, ATTEMPT_NO_ANSWER, now_ms);
        race.over = true;
    }
    if (race.over)
        return race_step{RACE_OVER, -1, 0};
    bool more = race.next < race.count;
    if (more && race.running < RACE_RUNNING_MAX &&
        (race.running == 0 || now_ms - race.last_start_ms >= RACE_STAGGER_MS))
        return race_step{RACE_START, race.next, 0};
    // With the last start at 500 and a time-out of 600, the stagger would end at 750, so the wait
    // ends at 600. At RACE_RUNNING_MAX only the time-out limits it.
    int32_t until = race.timeout_ms;
    if (more && race.running < RACE_RUNNING_MAX && race.last_start_ms + RACE_STAGGER_MS < until)
        until = race.last_start_ms + RACE_STAGGER_MS;
    return race_step{RACE_WAIT, -1, until};
}

void race_started(race_state& race, int attempt, int32_t now_ms)
{
    race_attempt& a = race.attempts[attempt];
    a.outcome = ATTEMPT_RUNNING;
    a.started_ms = now_ms;
    race.last_start_ms = now_ms;
    race.running += 1;
    if (attempt >= race.next)
        race.next = attempt + 1;
}

void race_ended(race_state& race, int attempt, int outcome, int32_t error, int32_t now_ms)
{
    race_attempt& a = race.attempts[attempt];
    // A late report for an attempt already ended by the time-out or a cancel changes nothing, so
    // running is not lowered twice.
    if (a.outcome != ATTEMPT_RUNNING)
        return;
    finish(a, outcome, error, now_ms);
    race.running -= 1;
    if (outcome == ATTEMPT_OPEN) {
        race.winner = attempt;
        // The winner is already finished, so it keeps ATTEMPT_OPEN.
        end_running(race, ATTEMPT_CANCELLED, now_ms);
        race.over = true;
        return;
    }
    // While untried attempts remain the race goes on, and with none running race_next starts the
    // next without the stagger.
    if (race.running == 0 && race.next >= race.count)
        race.over = true;
}

void race_cancel(race_state& race, int32_t now_ms)
{
    end_running(race, ATTEMPT_CANCELLED, now_ms);
    race.over = true;
}
