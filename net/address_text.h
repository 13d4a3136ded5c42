// Dotted IPv4 address text as functions of plain values (no platform).
#pragma once

#include <cstddef>
#include <cstdint>

// Room for "255.255.255.255" and its NUL.
constexpr std::size_t DOTTED_TEXT_SIZE = 16;

// The strict form: exactly four groups of decimal digits separated by '.',
// each group's decimal value at most 255 (leading zeros allowed), nothing
// before, between or after. A null text fails.
bool dotted_form_is_strict(const char* text);

// Whether the text's last label (a single final '.' left aside) is decimal
// digits, or "0x"/"0X" and hex digits. A top-level label is never numeric,
// so such a text is no host name; the platform's lookup would read it as an
// old numeric shorthand ("192.168" as 192.0.0.168, "127.1" as 127.0.0.1). A
// null text is not.
bool last_label_is_numeric(const char* text);

// How a host text is read before any lookup.
constexpr int HOST_TEXT_DOTTED = 0;   // the strict form: converted, never looked up
constexpr int HOST_TEXT_EMPTY = 1;    // nothing but blanks (or null): no host at all
constexpr int HOST_TEXT_NUMERIC = 2;  // a numeric last label, yet not the strict form
constexpr int HOST_TEXT_NAME = 3;     // a host name: the lookup decides
// An empty text must never reach the lookup, which answers it with this
// machine's own address.
int classify_host_text(const char* text);

// The one strict text whose platform conversion legitimately yields the
// all-ones address (0xFFFFFFFF, the platform's error value too): only the
// group "255" has that value, "0377" fails the strict form.
bool dotted_form_is_all_ones(const char* text);

// "%d.%d.%d.%d" of the address's four bytes in memory order (network order).
void format_dotted_address(uint32_t network_order_address, char out[DOTTED_TEXT_SIZE]);
