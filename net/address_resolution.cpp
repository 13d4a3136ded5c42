// Host texts to IPv4 addresses: the strict dotted form through inet_addr,
// host names through gethostbyname; CS_check_address writes the result back
// as normalised dotted text. A text that is neither, because its last label
// is numeric ("192.168", "127.1", "2130706433"), is refused without a lookup,
// which would read it as an old numeric shorthand; so is an empty one, which
// the lookup would answer with this machine's own address.
//
// Reading guide: resolve_host_text is the one decision; the public calls
// differ only in what they hand back (net.h, net_internal.h).
#include "net/net_internal.h"

#include "net/address_text.h"
#include "net/net.h"

#include <cstdint>
#include <cstring>

namespace {

// Like the calls of net_internal.h: 0 and *addr set, or a negative value;
// *error gets the resolver's error when the lookup ran and failed.
int lookup_host_name(const char* name, uint32_t* addr, int* error)
{
    int started = init_winsock();
    if (started < 0) {
        *error = started;
        return started;
    }
    const hostent* host = gethostbyname(name);
    if (host == nullptr) {
        *error = WSAGetLastError();
        return -1;
    }
    if (host->h_addrtype != AF_INET || host->h_length != 4 || host->h_addr_list == nullptr ||
        host->h_addr_list[0] == nullptr)
        return -1;
    std::memcpy(addr, host->h_addr_list[0], sizeof *addr);
    return 0;
}

// 0 and *addr set, or -1 with the refusing rule in *reason.
int resolve_host_text(const char* text, uint32_t* addr, address_reason* reason)
{
    *reason = address_reason{ADDRESS_ACCEPTED, 0};
    switch (classify_host_text(text)) {
    case HOST_TEXT_EMPTY:
        reason->rule = ADDRESS_EMPTY;
        return -1;
    case HOST_TEXT_NAME:
        if (lookup_host_name(text, addr, &reason->lookup_error) == 0)
            return 0;
        reason->rule = ADDRESS_UNRESOLVED;
        return -1;
    default:
        // The strict form that inet_addr refuses is a numeric text too.
        if (parse_dotted_address(text, addr) == 0)
            return 0;
        reason->rule = ADDRESS_INCOMPLETE_NUMERIC;
        return -1;
    }
}

} // namespace

int parse_dotted_address(const char* text, uint32_t* addr)
{
    if (!dotted_form_is_strict(text))
        return -1;
    uint32_t value = inet_addr(text);
    // inet_addr reads a group with a leading zero as octal and fails on the
    // digits 8 and 9 ("192.168.1.08"); its error value is an address only
    // for the text that means it.
    if (value == INADDR_NONE && !dotted_form_is_all_ones(text))
        return -1;
    *addr = value;
    return 0;
}

int resolve_host_address(const char* text, uint32_t* addr)
{
    address_reason reason;
    return resolve_host_text(text, addr, &reason);
}

int CS_check_address_reason(const char* host, char* out, address_reason* reason)
{
    // Resolving reads host completely before out is written: they may be the
    // same buffer.
    uint32_t addr = 0;
    if (resolve_host_text(host, &addr, reason) != 0) {
        out[0] = '\0';
        return -1;
    }
    format_dotted_address(addr, out);
    return 0;
}

int CS_check_address(const char* host, char* out)
{
    address_reason reason;
    return CS_check_address_reason(host, out, &reason);
}
