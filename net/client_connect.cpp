// CS_race, CS_connect and CS_close: the race of a host's addresses over the
// non-blocking primitives, waiting only in wait_for_input, and writing every
// failed attempt to the trace log.
//
// Reading guide: CS_race drives the decisions of race.h: it starts the
// attempts it is told to, looks at every running one after each wake, and
// waits for socket news until the next start or the time-out, whichever
// comes first. CS_connect is a lookup and a race in one call.
#include "net/net.h"

#include "host/zerud32_net.h"
#include "net/deadline.h"
#include "net/race.h"
#include "net/tcp_slots.h"
#include "support/support.h"

#include <windows.h>

#include <cstdint>

namespace {

struct race_driver {
    race_state* race;
    const host_addresses* addresses;
    int port;
    // The open handle of each attempt, -1 for none.
    int handles[RACE_ADDRESS_MAX];
    uint32_t start_tick;
};

int32_t now_ms(const race_driver& d)
{
    return elapsed_ms(d.start_tick, GetTickCount());
}

// An attempt that could not start, or whose handle was closed on a failure.
void fail_attempt(race_driver& d, int attempt, int outcome, int32_t error)
{
    race_ended(*d.race, attempt, outcome, error, now_ms(d));
}

void start_attempt(race_driver& d, int attempt)
{
    race_started(*d.race, attempt, now_ms(d));
    const host_address& address = d.addresses->list[d.race->attempts[attempt].address];
    int32_t connect_error = 0;
    int handle = TCP_open_address(nullptr, 0, address, d.port, &connect_error);
    if (handle < 0) {
        log_printf("error %d in CS_connect()\n", handle);
        fail_attempt(d, attempt,
                     connect_error > 0 ? attempt_outcome_of_error(connect_error) : ATTEMPT_ERROR,
                     connect_error > 0 ? connect_error : handle);
        return;
    }
    int result = TCP_enable_events(handle);
    if (result < 0) {
        log_printf("error in CS_connect() : TCP_enable_events() returned %d\n", result);
        TCP_close(handle);
        fail_attempt(d, attempt, ATTEMPT_ERROR, result);
        return;
    }
    d.handles[attempt] = handle;
}

// Looks at every running attempt once; a failed one is closed at once.
void poll_attempts(race_driver& d)
{
    for (int i = 0; i < d.race->count && !d.race->over; ++i) {
        if (d.race->attempts[i].outcome != ATTEMPT_RUNNING || d.handles[i] < 0)
            continue;
        int status = TCP_status(d.handles[i]);
        if (status == 0) {
            race_ended(*d.race, i, ATTEMPT_OPEN, 0, now_ms(d));
            continue;
        }
        if (status == TCP_IN_PROGRESS)
            continue;
        log_printf("error in CS_connect() : TCP_status() returned %d !\n", status);
        int error = TCP_connect_error(d.handles[i]);
        TCP_close(d.handles[i]);
        d.handles[i] = -1;
        if (error > 0)
            fail_attempt(d, i, attempt_outcome_of_error(error), error);
        else
            fail_attempt(d, i, ATTEMPT_ERROR, status);
    }
}

// Closes every attempt but the winner's; an attempt that the time-out ended
// leaves its line.
void close_losers(race_driver& d)
{
    for (int i = 0; i < d.race->count; ++i) {
        if (i == d.race->winner || d.handles[i] < 0)
            continue;
        if (d.race->attempts[i].outcome == ATTEMPT_NO_ANSWER)
            log_printf("error: connect timeout in CS_connect()\n");
        TCP_close(d.handles[i]);
        d.handles[i] = -1;
    }
}

} // namespace

int CS_race(const host_addresses* addresses, int port, int32_t timeout_ms, race_state* race)
{
    uint8_t families[RACE_ADDRESS_MAX];
    for (int i = 0; i < addresses->count && i < RACE_ADDRESS_MAX; ++i)
        families[i] = addresses->list[i].family;
    race_begin(*race, families, addresses->count, timeout_ms);
    race_driver d{race, addresses, port, {}, GetTickCount()};
    for (int& handle : d.handles)
        handle = -1;
    for (;;) {
        poll_attempts(d);
        int32_t now = now_ms(d);
        race_step step = race_next(*race, now);
        if (step.kind == RACE_OVER)
            break;
        if (step.kind == RACE_START) {
            start_attempt(d, step.attempt);
            continue;
        }
        // Socket news of any attempt, or the next start, or the time-out.
        int32_t wait = step.until_ms - now;
        wait_for_input(WAIT_SOCKET | WAIT_TIMER, wait > 0 ? wait : 1);
    }
    close_losers(d);
    return race->winner >= 0 ? d.handles[race->winner] : -1;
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
