// The race of a host's addresses for one connection, as functions of plain
// values (no platform): which attempt starts next and when, what an
// attempt's end does, and when the race is over. The driver (CS_race in
// client_race.cpp) makes the sockets and waits; a loop that reads other
// events meanwhile can drive the same state.
//
// The attempts are tried in an order that alternates the families, starting
// with the first address's family, each family in the lookup's order. The
// first starts at once; each next one RACE_STAGGER_MS after the last start,
// or at once when no attempt is running any more. The first attempt that
// connects wins and every other running one is cancelled; the race is lost
// when every attempt has failed, or at the time-out, which ends all that run.
//
// Times are milliseconds since the addresses were known.
#pragma once

#include <cstdint>

// A host gives at most this many addresses to try.
constexpr int RACE_ADDRESS_MAX = 20;
// The wait before the next attempt while earlier ones still run.
constexpr int32_t RACE_STAGGER_MS = 250;
// Attempts running at once. Each holds one of the process's connection
// slots and a socket that the system watches; a host whose first eight
// addresses are all still silent after 1.75 s is unlikely to answer on a
// ninth before the time-out, and past the bound a new start waits until
// one of those ends.
constexpr int RACE_RUNNING_MAX = 8;

// How an attempt went.
constexpr int ATTEMPT_NOT_TRIED = 0;   // never started (also before its start)
constexpr int ATTEMPT_RUNNING = 1;     // started, no outcome yet
constexpr int ATTEMPT_OPEN = 2;        // connected: the race is won
constexpr int ATTEMPT_REFUSED = 3;     // the host refused the connection
constexpr int ATTEMPT_NO_ANSWER = 4;   // no answer before the time-out (or the system gave up)
constexpr int ATTEMPT_UNREACHABLE = 5; // no route, or the network or host is down
constexpr int ATTEMPT_CANCELLED = 6;   // closed because another attempt connected first
constexpr int ATTEMPT_ERROR = 7;       // any other failure, with its error

// The outcome of an attempt that failed with this (positive) Winsock error.
int attempt_outcome_of_error(int error);

struct race_attempt {
    // Index in the caller's list of addresses.
    int8_t address;
    int8_t outcome;
    // The positive Winsock error of ATTEMPT_ERROR (and the error seen for a
    // refused or unreachable attempt); 0 when none.
    int32_t error;
    // Since the addresses were known; -1 when not started.
    int32_t started_ms;
    // How long it ran; -1 when not started.
    int32_t ms;
};

struct race_state {
    int count;
    // In the order of trying.
    race_attempt attempts[RACE_ADDRESS_MAX];
    // The next attempt to start; count once all have started.
    int next;
    int running;
    // The attempt that connected, or -1.
    int winner;
    int32_t timeout_ms;
    int32_t last_start_ms;
    bool over;
};

// A race over count addresses (clamped to 0..RACE_ADDRESS_MAX) whose
// families (4 or 6) are given in the lookup's order. A race of no address is
// over at once, lost.
void race_begin(race_state& race, const uint8_t* families, int count, int32_t timeout_ms);

// What the driver does next at now_ms: start an attempt, or wait until a
// time (or for news of a running attempt), or nothing: the race is over.
constexpr int RACE_START = 0;
constexpr int RACE_WAIT = 1;
constexpr int RACE_OVER = 2;
struct race_step {
    int kind;
    // For RACE_START: which attempt.
    int attempt;
    // For RACE_WAIT: when to look again without news.
    int32_t until_ms;
};
// Ends the race when the time-out has come (every running attempt then has
// no answer), then says what comes next.
race_step race_next(race_state& race, int32_t now_ms);

// The driver started the attempt at now_ms (its connect is under way).
void race_started(race_state& race, int attempt, int32_t now_ms);
// The attempt ended with the outcome (ATTEMPT_OPEN or a failure) at now_ms.
// A win ends the race and cancels every other running attempt.
void race_ended(race_state& race, int attempt, int outcome, int32_t error, int32_t now_ms);
// The race is given up at now_ms: every running attempt is cancelled.
void race_cancel(race_state& race, int32_t now_ms);
