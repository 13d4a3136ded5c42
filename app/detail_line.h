// The detail line under the verdict: what a press is doing, and why its
// verdict is what it is, as functions of plain values.
//
// Reading guide: detail_of_refusal says why a host or port was refused,
// detail_of_race what the race of a host's addresses found; the progress
// texts (detail_of_lookup, detail_of_connecting) are shown while a press
// runs. fit_detail_line cuts a text to what the line shows.
#pragma once

#include "net/net.h"

#include <cstddef>
#include <cstdint>

// At the start, when VELDRA_LOG names a file that cannot be written.
constexpr const char* DETAIL_NO_LOG = "no log: cannot open the file";

// After Escape ended a press.
constexpr const char* DETAIL_CANCELLED = "cancelled";

// Room for the longest text, uncut (the clipboard gets it whole).
constexpr std::size_t DETAIL_TEXT_SIZE = 128;
// The line shows at most this many characters; a longer text is cut to
// DETAIL_CUT_LENGTH characters and "...".
constexpr std::size_t DETAIL_LINE_LENGTH = 40;
constexpr std::size_t DETAIL_CUT_LENGTH = DETAIL_LINE_LENGTH - 3;

// The host was refused (address_reason of CS_host_addresses).
void detail_of_refusal(char (&out)[DETAIL_TEXT_SIZE], const address_reason& reason);
// The port is outside PORT_MIN..PORT_MAX.
void detail_of_bad_port(char (&out)[DETAIL_TEXT_SIZE]);
// The race's outcome: the winner's, or what every address gave; the
// time-out in milliseconds is written in whole seconds or their decimals.
void detail_of_race(char (&out)[DETAIL_TEXT_SIZE], const host_addresses& addresses,
                    const race_state& race);

// While a name is looked up.
void detail_of_lookup(char (&out)[DETAIL_TEXT_SIZE], const char* name);
// Before the first attempt of the race.
void detail_of_connecting(char (&out)[DETAIL_TEXT_SIZE], const host_addresses& addresses);

// A watch round's text: "#N " and the detail.
void number_detail(char (&out)[DETAIL_TEXT_SIZE], int32_t round, const char* detail);

// The text as the line shows it: at most DETAIL_LINE_LENGTH characters.
void fit_detail_line(char (&out)[DETAIL_TEXT_SIZE], const char* text);
