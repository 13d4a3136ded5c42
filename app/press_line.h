// The trace-log line of one press of TEST, as a function of plain values.
//
// The line is "press" and then key=value pairs separated by one blank, in
// this order: address, resolved, port, port_value, verdict, rule,
// resolver_error, lookup_ms, connect_ms, addresses, watch. Each address that a
// press raced leaves an attempt line before it: "attempt" and address,
// family, outcome, error, started_ms, ms. The two texts as typed (address,
// port) are written in double quotes; inside the quotes a '"' is \" and a
// '\' is \\, and every byte outside printable ASCII (controls, 127 and the
// OEM characters above it) is \xHH, so a typed text can never end the line
// or a field: the line splits into its words as a POSIX shell reads them
// (Python's shlex.split), each word at its first '='. The other values are
// bare words without blanks or quotes.
#pragma once

#include <cstddef>
#include <cstdint>

// The verdict shown on the result line.
constexpr int VERDICT_OPEN = 0;         // ": OK (PORT OUVERT)"
constexpr int VERDICT_CLOSED = 1;       // ": ERREUR (PORT FERME)"
constexpr int VERDICT_BAD_ADDRESS = 2;  // ": ERREUR (IP illegale)"
constexpr int VERDICT_BAD_PORT = 3;     // ": ERREUR (PORT illegal)"
// Not a verdict: Escape ended the press before it had one.
constexpr int VERDICT_CANCELLED = 4;

// One press. A time of NOT_MEASURED is written "none": no connection was
// tried.
constexpr int32_t NOT_MEASURED = -1;
struct press_facts {
    const char* address_typed;
    // The address that connected, or else the first one tried (or, when none
    // was tried, the first the host gave); null or "" for none.
    const char* resolved;
    const char* port_typed;
    // As the port rule reads it (app/port_text.h), also when the address was
    // refused first.
    int32_t port_value;
    int verdict;
    // ADDRESS_ACCEPTED or the rule that refused the address (net/net.h).
    int address_rule;
    // The resolver's error after a failed lookup, 0 for none.
    int resolver_error;
    int32_t lookup_ms;
    int32_t connect_ms;
    // How many addresses the host gave.
    int32_t addresses;
    // The round while a port is watched, 0 for a press outside watching.
    int32_t watch;
};

// Room for the longest line the fields' 100-byte reads can give: each typed
// byte takes at most 4 characters.
constexpr std::size_t PRESS_LINE_SIZE = 1088;

// Writes the line without its newline and returns its length. Longer typed
// texts than the fields hold are cut, never the line's later fields.
std::size_t format_press_line(char (&out)[PRESS_LINE_SIZE], const press_facts& facts);

// One attempt of a press's race.
struct attempt_facts {
    // The address as the tool writes it (no blanks).
    const char* address;
    // 4 or 6.
    int family;
    // An ATTEMPT_ outcome of net/race.h.
    int outcome;
    // The attempt's error: written for ATTEMPT_ERROR only.
    int32_t error;
    // NOT_MEASURED when the attempt was not tried.
    int32_t started_ms;
    int32_t ms;
};

constexpr std::size_t ATTEMPT_LINE_SIZE = 160;

// Writes the attempt line without its newline and returns its length.
std::size_t format_attempt_line(char (&out)[ATTEMPT_LINE_SIZE], const attempt_facts& facts);
