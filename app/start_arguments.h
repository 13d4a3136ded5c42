// What the command line asks of the start, as plain values:
//
//     veldra.exe [-w SECONDS | --timeout SECONDS] [--watch | --once] [HOST [PORT]]
//
// or the usage. Reading guide: read_start_arguments is the whole grammar;
// format_start_message writes the box for a refusal or the usage;
// once_exit_code is what --once ends with.
//
// The options come before HOST, in any order, each at most once (-w and
// --timeout are one option). Before HOST, every argument that starts with '-'
// is an option, so a HOST that starts with '-' ("-1") is refused as an
// unknown option; no host name or address starts with one. After HOST, an
// argument that starts with '-' is PORT text for the field, except the
// options' own words, which are refused as coming too late. /?, -h and
// --help anywhere, also where a value is due, ask for the usage.
//
// SECONDS is digits, then optionally a point and 1 to 3 digits ("05",
// "0.25"), from 0.1 to 60 inclusive.
//
// HOST may carry its port as users paste it: HOST:PORT (exactly one colon) or
// [IPV6]:PORT (for a HOST that starts with '['), each with a host part of at
// least one character and a port part of 1 to 5 digits; the brackets are
// dropped. Anything else with colons
// ("::1", "fd99::2", "[::1]", "h:http") is HOST as given, for the address
// field to judge at the press. No PORT argument may follow a HOST that
// carried one.
#pragma once

#include "app/press_line.h"

#include <cstddef>
#include <cstdint>

// The most characters the address and the port field hold.
constexpr int32_t FIELD_LENGTH = 64;

// How long a test waits for an answer, in milliseconds: the default and the
// bounds of SECONDS.
constexpr int32_t DEFAULT_TIMEOUT_MS = 4000;
constexpr int32_t SHORTEST_TIMEOUT_MS = 100;
constexpr int32_t LONGEST_TIMEOUT_MS = 60000;

// No HOST: the form as always (with the time-out given, if one was).
constexpr int START_PLAIN = 0;
// HOST [PORT]: the fields hold them and the focus is on TEST.
constexpr int START_FILLED = 1;
// Anything wrong: a message says what and how to call the tool, then the
// form opens as always, with the default time-out.
constexpr int START_REFUSED = 2;
// /?, -h or --help anywhere: the usage, then the tool ends.
constexpr int START_HELP = 3;

// START_FILLED only; every other action comes with START_MODE_PLAIN.
// A press of TEST tests once, as always.
constexpr int START_MODE_PLAIN = 0;
// --watch: watching the fields' host and port starts once the window shows.
constexpr int START_MODE_WATCH = 1;
// --once: one test at once; the tool ends once its verdict is shown, with
// once_exit_code of it.
constexpr int START_MODE_ONCE = 2;

struct start_request {
    int action;
    // START_FILLED: the texts for the fields, pointing into argv; port null
    // when none was given (the field keeps its own).
    const char* host;
    const char* port;
    // START_REFUSED: what was wrong, one English sentence.
    const char* problem;
    // DEFAULT_TIMEOUT_MS unless the command line gave one that was accepted.
    int32_t timeout_ms;
    int mode;
};

// A null argv, or a null entry (an argument the runtime had no memory for),
// starts as always. For START_FILLED from HOST:PORT or [IPV6]:PORT, the
// host part is ended in place (its colon or closing bracket becomes a NUL),
// so that host and port both point into that argument; any other request
// leaves argv as it was.
start_request read_start_arguments(int argc, char* const* argv);

// Room for the longest message: a problem, a blank line and the usage.
constexpr std::size_t START_MESSAGE_SIZE = 1024;
// The text of the message box for START_REFUSED and START_HELP: the problem
// (if any), then how to call the tool, each line a whole sentence or entry.
void format_start_message(char (&out)[START_MESSAGE_SIZE], const start_request& request);

// The exit code of --once is the verdict itself: 0 OK, 1 PORT FERME, 2 IP
// illegale, 3 PORT illegal, as the usage tells it.
constexpr int once_exit_code(int verdict) { return verdict; }
static_assert(once_exit_code(VERDICT_OPEN) == 0 && once_exit_code(VERDICT_CLOSED) == 1 &&
              once_exit_code(VERDICT_BAD_ADDRESS) == 2 && once_exit_code(VERDICT_BAD_PORT) == 3);
