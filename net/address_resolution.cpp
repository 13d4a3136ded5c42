// Host texts to addresses: a literal (dotted IPv4, or IPv6 with or without
// brackets) is its own address and is never looked up; a host name gives
// every IPv4 and IPv6 address of its lookup. The texts that are neither are
// refused without a lookup: an empty one (the lookup would answer with this
// machine's own address), one whose last label is numeric (the lookup would
// read it as an old numeric shorthand: "127.1" as 127.0.0.1), a broken IPv6
// literal or one with a port, and the unspecified addresses.
//
// Reading guide: read_host_text (address_text.h) decides what a text is;
// CS_host_addresses is the one call that then looks names up; the others
// take its first answer (net.h, net_internal.h).
#include "net/net_internal.h"

#include "net/address_text.h"
#include "net/net.h"

#include <cstdint>
#include <cstring>

namespace {

// Every IPv4 and IPv6 address of the lookup in *out, in its order: 0, or
// -1 with the resolver's error in *error (0 when it answered without one).
int lookup_host_name(const char* name, host_addresses* out, int* error)
{
    int started = init_winsock();
    if (started < 0) {
        *error = started;
        return -1;
    }
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answers = nullptr;
    int failed = getaddrinfo(name, nullptr, &hints, &answers);
    if (failed != 0) {
        *error = failed;
        return -1;
    }
    out->count = 0;
    for (const addrinfo* a = answers; a != nullptr && out->count < HOST_ADDRESS_MAX;
         a = a->ai_next) {
        host_address& address = out->list[out->count];
        address = host_address{};
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            address.family = ADDRESS_FAMILY_V4;
            std::memcpy(address.bytes, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr,
                        4);
        } else if (a->ai_family == AF_INET6 && a->ai_addrlen >= sizeof(sockaddr_in6)) {
            address.family = ADDRESS_FAMILY_V6;
            std::memcpy(address.bytes,
                        &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, 16);
        } else {
            continue;
        }
        out->count += 1;
    }
    freeaddrinfo(answers);
    if (out->count == 0) {
        *error = 0;
        return -1;
    }
    return 0;
}

int rule_of_host_text(int kind)
{
    switch (kind) {
    case HOST_TEXT_EMPTY: return ADDRESS_EMPTY;
    case HOST_TEXT_NUMERIC: return ADDRESS_INCOMPLETE_NUMERIC;
    case HOST_TEXT_BAD_IPV6: return ADDRESS_INVALID_IPV6;
    case HOST_TEXT_WITH_PORT: return ADDRESS_WITH_PORT;
    case HOST_TEXT_UNSPECIFIED: return ADDRESS_UNSPECIFIED;
    default: return ADDRESS_ACCEPTED;
    }
}

} // namespace

int CS_host_addresses(const char* host, host_addresses* out, address_reason* reason)
{
    *reason = address_reason{ADDRESS_ACCEPTED, 0};
    out->count = 0;
    host_address literal = {};
    int kind = read_host_text(host, &literal);
    if (kind == HOST_TEXT_DOTTED || kind == HOST_TEXT_IPV6) {
        out->list[0] = literal;
        out->count = 1;
        return 0;
    }
    if (kind != HOST_TEXT_NAME) {
        reason->rule = rule_of_host_text(kind);
        return -1;
    }
    if (lookup_host_name(host, out, &reason->lookup_error) != 0) {
        out->count = 0;
        reason->rule = ADDRESS_UNRESOLVED;
        return -1;
    }
    return 0;
}

int resolve_host_address(const char* text, uint8_t family, host_address* address)
{
    host_addresses found;
    address_reason reason;
    if (CS_host_addresses(text, &found, &reason) != 0)
        return -1;
    for (int i = 0; i < found.count; ++i) {
        if (family == 0 || found.list[i].family == family) {
            *address = found.list[i];
            return 0;
        }
    }
    return -1;
}

int CS_check_address(const char* host, char* out)
{
    // The whole text is read before out is written: they may be one buffer.
    host_address address;
    if (resolve_host_address(host, ADDRESS_FAMILY_V4, &address) != 0) {
        out[0] = '\0';
        return -1;
    }
    char text[ADDRESS_TEXT_SIZE];
    std::size_t length = format_host_address(address, text);
    std::memcpy(out, text, length + 1);
    return 0;
}
