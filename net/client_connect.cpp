// The race of a host's addresses over the non-blocking primitives, writing
// every failed attempt to the trace log: stepped from the caller's loop
// (CS_race_start, _step, _finish, _cancel) or blocking in wait_for_input
// (CS_race); CS_connect and CS_close.
//
// Reading guide: CS_race_step drives the decisions of race.h: it starts the
// attempts it is told to, looks at every running one, and says how long to
// wait for socket news before the next start or the time-out, whichever
// comes first. CS_race waits that long in wait_for_input; CS_connect is a
// lookup and a race in one call.
#include "net/net.h"

#include "host/zerud32_net.h"
#include "net/deadline.h"
#include "net/race.h"
#include "net/tcp_slots.h"
#include "support/support.h"

#include <windows.h>

#include <cstdint>

namespace {

int32_t now_ms(const race_run& run)
{
    return elapsed_ms(run.start_tick, GetTickCount());
}

// An attempt that could not start, or whose handle was closed on a failure.
void fail_attempt(race_run& run, int attempt, int outcome, int32_t error)
{
    race_ended(run.race, attempt, outcome, error, now_ms(run));
}

void start_attempt(race_run& run, int attempt)
{
    race_started(run.race, attempt, now_ms(run));
    const host_address& address = run.addresses.list[run.race.attempts[attempt].address];
    int32_t connect_error = 0;
    int handle = TCP_open_address(nullptr, 0, address, run.port, &connect_error);
    if (handle < 0) {
        log_printf("error %d in CS_connect()\n", handle);
        fail_attempt(run, attempt,
                     connect_error > 0 ? attempt_outcome_of_error(connect_error) : ATTEMPT_ERROR,
                     connect_error > 0 ? connect_error : handle);
        return;
    }
    int result = TCP_enable_events(handle);
    if (result < 0) {
        log_printf("error in CS_connect() : TCP_enable_events() returned %d\n", result);
        TCP_close(handle);
        fail_attempt(run, attempt, ATTEMPT_ERROR, result);
        return;
    }
    run.handles[attempt] = handle;
}

// Looks at every running attempt once; a failed one is closed at once.
void poll_attempts(race_run& run)
{
    for (int i = 0; i < run.race.count && !run.race.over; ++i) {
        if (run.race.attempts[i].outcome != ATTEMPT_RUNNING || run.handles[i] < 0)
            continue;
        int status = TCP_status(run.handles[i]);
        if (status == 0) {
            race_ended(run.race, i, ATTEMPT_OPEN, 0, now_ms(run));
            continue;
        }
        if (status == TCP_IN_PROGRESS)
            continue;
        log_printf("error in CS_connect() : TCP_status() returned %d !\n", status);
        int error = TCP_connect_error(run.handles[i]);
        TCP_close(run.handles[i]);
        run.handles[i] = -1;
        if (error > 0)
            fail_attempt(run, i, attempt_outcome_of_error(error), error);
        else
            fail_attempt(run, i, ATTEMPT_ERROR, status);
    }
}

// Closes every attempt but the winner's; an attempt that the time-out ended
// leaves its line.
void close_losers(race_run& run)
{
    for (int i = 0; i < run.race.count; ++i) {
        if (i == run.race.winner || run.handles[i] < 0)
            continue;
        if (run.race.attempts[i].outcome == ATTEMPT_NO_ANSWER)
            log_printf("error: connect timeout in CS_connect()\n");
        TCP_close(run.handles[i]);
        run.handles[i] = -1;
    }
}

} // namespace

void CS_race_start(race_run* run, const host_addresses* addresses, int port, int32_t timeout_ms)
{
    run->addresses = *addresses;
    run->port = port;
    run->start_tick = GetTickCount();
    uint8_t families[RACE_ADDRESS_MAX];
    for (int i = 0; i < addresses->count && i < RACE_ADDRESS_MAX; ++i)
        families[i] = addresses->list[i].family;
    race_begin(run->race, families, addresses->count, timeout_ms);
    for (int& handle : run->handles)
        handle = -1;
}

int32_t CS_race_step(race_run* run)
{
    for (;;) {
        poll_attempts(*run);
        int32_t now = now_ms(*run);
        race_step step = race_next(run->race, now);
        if (step.kind == RACE_OVER)
            return -1;
        if (step.kind == RACE_START) {
            start_attempt(*run, step.attempt);
            continue;
        }
        int32_t wait = step.until_ms - now;
        return wait > 0 ? wait : 1;
    }
}

int CS_race_finish(race_run* run)
{
    close_losers(*run);
    return run->race.winner >= 0 ? run->handles[run->race.winner] : -1;
}

void CS_race_cancel(race_run* run)
{
    race_cancel(run->race, now_ms(*run));
    for (int& handle : run->handles) {
        if (handle >= 0)
            TCP_close(handle);
        handle = -1;
    }
}

int CS_race(const host_addresses* addresses, int port, int32_t timeout_ms, race_state* race)
{
    race_run run;
    CS_race_start(&run, addresses, port, timeout_ms);
    // Socket news of any attempt, or the next start, or the time-out.
    for (int32_t wait = CS_race_step(&run); wait >= 0; wait = CS_race_step(&run))
        wait_for_input(WAIT_SOCKET | WAIT_TIMER, wait);
    int handle = CS_race_finish(&run);
    *race = run.race;
    return handle;
}

int CS_connect(const char* host, int port, int timeout_s)
{
    host_addresses addresses;
    address_reason reason;
    if (CS_host_addresses(host, &addresses, &reason) != 0) {
        log_printf("error %d in CS_connect()\n", TCP_BAD_HOST);
        return -1;
    }
    // The clock starts once the addresses are known.
    race_state race;
    return CS_race(&addresses, port, timeout_ms_of_seconds(timeout_s), &race);
}

int CS_close(int handle)
{
    int result = TCP_close(handle);
    if (result == 0)
        return 0;
    log_printf("error %d in CS_close()\n", result);
    return -1;
}
