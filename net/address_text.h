// Host texts before any lookup, and addresses as text, as functions of plain
// values (no platform).
#pragma once

#include <cstddef>
#include <cstdint>

// An IPv4 or IPv6 address. family is ADDRESS_FAMILY_V4 or ADDRESS_FAMILY_V6;
// bytes hold the address in network order (an IPv4 address in bytes[0..3],
// the rest zero).
constexpr uint8_t ADDRESS_FAMILY_V4 = 4;
constexpr uint8_t ADDRESS_FAMILY_V6 = 6;
struct host_address {
    uint8_t family;
    uint8_t bytes[16];
};

// Room for the longest text format_host_address writes and its NUL
// ("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff" is 39 characters).
constexpr std::size_t ADDRESS_TEXT_SIZE = 46;

// How a host text is read before any lookup (read_host_text).
constexpr int HOST_TEXT_DOTTED = 0;      // strict dotted IPv4: *address set, never looked up
constexpr int HOST_TEXT_EMPTY = 1;       // null or only blanks: no host at all
constexpr int HOST_TEXT_NUMERIC = 2;     // a numeric last label, yet not strict dotted: refused
constexpr int HOST_TEXT_NAME = 3;        // a host name: the lookup decides
constexpr int HOST_TEXT_IPV6 = 4;        // an IPv6 literal, bare or in one pair of brackets:
                                         // *address set (a v4-mapped one as its IPv4 address)
constexpr int HOST_TEXT_BAD_IPV6 = 5;    // has ':' or starts with '[', yet is no IPv6 literal
constexpr int HOST_TEXT_WITH_PORT = 6;   // a host with a port after it ("host:80",
                                         // "[::1]:80", "1.2.3.4:80"): also no IPv6 literal
constexpr int HOST_TEXT_UNSPECIFIED = 7; // "0.0.0.0", "::" (any spelling): names no host

// Reads a host text (already trimmed of outer blanks by the caller; blanks
// inside make it a name or a refusal as the rules say). Returns one of the
// HOST_TEXT_ kinds; *address is written only for HOST_TEXT_DOTTED and
// HOST_TEXT_IPV6.
int read_host_text(const char* text, host_address* address);

// The address as text: dotted decimal for IPv4 ("%d.%d.%d.%d", no leading
// zeros), RFC 5952 for IPv6 (lower case, no leading zeros in a group, the
// longest run of two or more zero groups as "::", the first of equal runs,
// no brackets). Returns the length.
std::size_t format_host_address(const host_address& address, char (&out)[ADDRESS_TEXT_SIZE]);

// The parts of the IPv4 reading (comments at their definitions).
bool dotted_form_is_strict(const char* text);
bool last_label_is_numeric(const char* text);
