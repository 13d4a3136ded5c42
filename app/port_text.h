// The port field's text as a number. Plain values only.
#pragma once

#include <cstdint>

// Reads the text as the C library's atoi does (leading white space, an
// optional sign, then decimal digits up to the first other character; no
// digits gives 0), but a value beyond the range of int32_t saturates at its
// bound instead of being undefined, so it still fails any range test.
int32_t port_text_value(const char* text);

// The port field takes PORT_MIN..PORT_MAX (net/net.h).
