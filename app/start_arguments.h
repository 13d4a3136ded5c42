// What the command line asks of the start: veldra.exe [HOST [PORT]], or the
// usage. Plain values only.
#pragma once

#include <cstddef>
#include <cstdint>

// The most characters the address and the port field hold.
constexpr int32_t FIELD_LENGTH = 64;

// No argument: the form as always.
constexpr int START_PLAIN = 0;
// HOST [PORT]: the fields hold them and the focus is on TEST.
constexpr int START_FILLED = 1;
// Too many arguments, or one longer than a field: a message says why and how
// to call the tool, then the form opens as always.
constexpr int START_REFUSED = 2;
// /?, -h or --help anywhere: the usage, then the tool ends.
constexpr int START_HELP = 3;

struct start_request {
    int action;
    // START_FILLED: the entries of argv; port null when only HOST was given.
    const char* host;
    const char* port;
    // START_REFUSED: what was wrong, one English sentence.
    const char* problem;
};

// A null argv, or a null entry (an argument the runtime had no memory for),
// starts as always.
start_request read_start_arguments(int argc, char* const* argv);

// Room for the longest message: a problem, a blank line and the usage.
constexpr std::size_t START_MESSAGE_SIZE = 640;
// The text of the message box for START_REFUSED and START_HELP: the problem
// (if any), then how to call the tool.
void format_start_message(char (&out)[START_MESSAGE_SIZE], const start_request& request);
