// Host texts read before any lookup, and addresses written as text.
//
// Reading guide: read_host_text is the one decision, its rules in the order
// they are taken: nothing at all; anything with ':' or a leading '[' (an IPv6
// literal, a host with a port, or a refusal); the strict dotted form; the
// numeric shorthands; names. read_dotted and read_ipv6 read the two literal
// forms over a range of the text, and format_host_address writes what they
// read. The bytes are computed here, never by the platform: inet_addr would
// read the group "010" as octal 8, where the user typed ten.
#include "net/address_text.h"

#include "support/decimal_text.h"

#include <cstring>

namespace {

constexpr int DOTTED_GROUPS = 4;
constexpr int GROUP_MAX = 255;
constexpr int IPV6_GROUPS = 8;
constexpr int HEX_GROUP_DIGITS = 4;
constexpr std::size_t IPV6_BYTES = 16;
// ::ffff:0:0/96, the IPv4 addresses written as IPv6 ones.
constexpr uint8_t V4_MAPPED_PREFIX[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The digit's value, or -1 for a character that is no hex digit.
int hex_value(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool all_digits(const char* begin, const char* end, bool hex)
{
    for (const char* p = begin; p != end; ++p)
        if (hex ? hex_value(*p) < 0 : !is_digit(*p))
            return false;
    return true;
}

// The strict dotted form over [begin, end): exactly four groups of decimal
// digits separated by '.', each group's decimal value at most 255 (leading
// zeros allowed, "010" is ten), nothing before, between or after. Writes the
// four bytes as it goes, so they are meaningful only when it holds.
bool read_dotted(const char* begin, const char* end, uint8_t bytes[DOTTED_GROUPS])
{
    const char* p = begin;
    for (int group = 0; group < DOTTED_GROUPS; ++group) {
        if (group > 0) {
            if (p == end || *p != '.')
                return false;
            ++p;
        }
        if (p == end || !is_digit(*p))
            return false;
        int value = 0;
        // Stops at the first value above 255, so any run of digits is safe.
        while (p != end && is_digit(*p)) {
            value = value * 10 + (*p - '0');
            if (value > GROUP_MAX)
                return false;
            ++p;
        }
        bytes[group] = static_cast<uint8_t>(value);
    }
    return p == end;
}

// An IPv6 literal over [begin, end) in the text forms of RFC 4291 (2.2):
// groups of one to four hex digits in either case separated by ':', at most
// one "::" standing for one or more zero groups, and in place of the last two
// groups a dotted IPv4 tail of the strict form. No zone, no prefix length.
bool read_ipv6(const char* begin, const char* end, uint8_t bytes[IPV6_BYTES])
{
    uint8_t read[IPV6_BYTES] = {};
    int count = 0;  // groups read, a dotted tail counting two
    int gap = -1;   // the groups before the "::", -1 without one
    const char* p = begin;
    if (end - begin >= 2 && p[0] == ':' && p[1] == ':') {
        gap = 0;
        p += 2;
    }
    while (p != end) {
        const char* piece_end = p;
        bool dotted = false;
        while (piece_end != end && *piece_end != ':') {
            dotted = dotted || *piece_end == '.';
            ++piece_end;
        }
        if (dotted) {
            // Read up to the end: nothing may follow the tail.
            if (count > IPV6_GROUPS - 2 || !read_dotted(p, end, read + 2 * count))
                return false;
            count += 2;
            break;
        }
        if (piece_end == p || piece_end - p > HEX_GROUP_DIGITS || count == IPV6_GROUPS)
            return false;
        int value = 0;
        for (; p != piece_end; ++p) {
            int digit = hex_value(*p);
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        read[2 * count] = static_cast<uint8_t>(value >> 8);
        read[2 * count + 1] = static_cast<uint8_t>(value & 0xff);
        ++count;
        if (p == end)
            break;
        ++p;  // the ':' after the group
        if (p != end && *p == ':') {
            if (gap >= 0)
                return false;
            gap = count;
            ++p;
        } else if (p == end) {
            return false;  // a single ':' at the end
        }
    }
    // Without "::" all eight groups; with it, room for at least one zero group.
    if (gap < 0 ? count != IPV6_GROUPS : count >= IPV6_GROUPS)
        return false;
    int before = gap < 0 ? count : gap;
    std::size_t head = static_cast<std::size_t>(2 * before);
    std::size_t tail = static_cast<std::size_t>(2 * (count - before));
    std::memset(bytes, 0, IPV6_BYTES);
    std::memcpy(bytes, read, head);
    std::memcpy(bytes + IPV6_BYTES - tail, read + head, tail);
    return true;
}

// A v4-mapped address is the IPv4 address it carries.
host_address address_of_ipv6(const uint8_t bytes[IPV6_BYTES])
{
    host_address address{};
    if (std::memcmp(bytes, V4_MAPPED_PREFIX, sizeof V4_MAPPED_PREFIX) == 0) {
        address.family = ADDRESS_FAMILY_V4;
        std::memcpy(address.bytes, bytes + sizeof V4_MAPPED_PREFIX, DOTTED_GROUPS);
    } else {
        address.family = ADDRESS_FAMILY_V6;
        std::memcpy(address.bytes, bytes, IPV6_BYTES);
    }
    return address;
}

// ':' and one or more decimal digits, up to end.
bool is_port_suffix(const char* p, const char* end)
{
    return end - p >= 2 && *p == ':' && all_digits(p + 1, end, false);
}

// A text with ':' or a leading '[': HOST_TEXT_IPV6 with *address set,
// HOST_TEXT_WITH_PORT or HOST_TEXT_BAD_IPV6.
int read_colon_text(const char* text, const char* end, host_address* address)
{
    uint8_t bytes[IPV6_BYTES];
    std::size_t length = static_cast<std::size_t>(end - text);
    if (*text == '[') {
        // The first ']' closes: "[::1]]" has a stray one after the literal.
        const char* close = static_cast<const char*>(std::memchr(text, ']', length));
        if (close == nullptr || !read_ipv6(text + 1, close, bytes))
            return HOST_TEXT_BAD_IPV6;
        if (close + 1 != end)
            return is_port_suffix(close + 1, end) ? HOST_TEXT_WITH_PORT : HOST_TEXT_BAD_IPV6;
        *address = address_of_ipv6(bytes);
        return HOST_TEXT_IPV6;
    }
    // A bare literal first: "::1:80" is an address, not ::1 and a port.
    if (read_ipv6(text, end, bytes)) {
        *address = address_of_ipv6(bytes);
        return HOST_TEXT_IPV6;
    }
    // Else a host and a port: one ':' with a host before it, no brackets.
    const char* colon = static_cast<const char*>(std::memchr(text, ':', length));
    const char* after = colon + 1;
    bool one_colon = std::memchr(after, ':', static_cast<std::size_t>(end - after)) == nullptr;
    bool bracket =
        std::memchr(text, '[', length) != nullptr || std::memchr(text, ']', length) != nullptr;
    if (colon != text && one_colon && !bracket && is_port_suffix(colon, end))
        return HOST_TEXT_WITH_PORT;
    return HOST_TEXT_BAD_IPV6;
}

// The unspecified address of either family names no host.
bool is_unspecified(const host_address& address)
{
    for (uint8_t byte : address.bytes)
        if (byte != 0)
            return false;
    return true;
}

// "%d.%d.%d.%d" of four bytes and a NUL; returns the length.
std::size_t write_dotted(const uint8_t bytes[DOTTED_GROUPS], char* out)
{
    std::size_t n = 0;
    for (int group = 0; group < DOTTED_GROUPS; ++group) {
        if (group > 0)
            out[n++] = '.';
        n += write_decimal(out + n, bytes[group], 1);
    }
    return n;
}

} // namespace

int read_host_text(const char* text, host_address* address)
{
    if (text == nullptr || text[std::strspn(text, " \t")] == '\0')
        return HOST_TEXT_EMPTY;
    const char* end = text + std::strlen(text);
    host_address found{};
    int kind = HOST_TEXT_DOTTED;
    if (*text == '[' || std::strchr(text, ':') != nullptr) {
        kind = read_colon_text(text, end, &found);
        if (kind != HOST_TEXT_IPV6)
            return kind;
    } else if (read_dotted(text, end, found.bytes)) {
        found.family = ADDRESS_FAMILY_V4;
    } else {
        return last_label_is_numeric(text) ? HOST_TEXT_NUMERIC : HOST_TEXT_NAME;
    }
    if (is_unspecified(found))
        return HOST_TEXT_UNSPECIFIED;
    *address = found;
    return kind;
}

std::size_t format_host_address(const host_address& address, char (&out)[ADDRESS_TEXT_SIZE])
{
    if (address.family == ADDRESS_FAMILY_V4)
        return write_dotted(address.bytes, out);
    int groups[IPV6_GROUPS];
    for (int i = 0; i < IPV6_GROUPS; ++i)
        groups[i] = (address.bytes[2 * i] << 8) | address.bytes[2 * i + 1];
    // The longest run of two or more zero groups, the first of equal ones.
    int run_start = -1;
    int run_length = 1;
    for (int i = 0; i < IPV6_GROUPS;) {
        int j = i;
        while (j < IPV6_GROUPS && groups[j] == 0)
            ++j;
        if (j - i > run_length) {
            run_start = i;
            run_length = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    std::size_t n = 0;
    for (int i = 0; i < IPV6_GROUPS; ++i) {
        if (i == run_start) {
            out[n++] = ':';
            out[n++] = ':';
            i += run_length - 1;
            continue;
        }
        if (i > 0 && i != run_start + run_length)
            out[n++] = ':';
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            int digit = (groups[i] >> shift) & 0xf;
            started = started || digit != 0 || shift == 0;
            if (started)
                out[n++] = HEX_DIGITS[digit];
        }
    }
    out[n] = '\0';
    return n;
}

// Whether the text has the strict dotted form (read_dotted). A null text
// has not.
bool dotted_form_is_strict(const char* text)
{
    uint8_t bytes[DOTTED_GROUPS];
    return text != nullptr && read_dotted(text, text + std::strlen(text), bytes);
}

// Whether the text's last label (a single final '.' left aside) is decimal
// digits, or "0x"/"0X" and hex digits. A top-level label is never numeric,
// so such a text is no host name; the platform's lookup would read it as an
// old numeric shorthand ("192.168" as 192.0.0.168, "127.1" as 127.0.0.1). A
// null text is not.
bool last_label_is_numeric(const char* text)
{
    if (text == nullptr)
        return false;
    const char* end = text + std::strlen(text);
    // Only one final dot is dropped: "1.2." is judged by "2", while "1.." leaves an empty label
    // and gives false.
    if (end != text && end[-1] == '.')
        --end;
    const char* label = end;
    while (label != text && label[-1] != '.')
        --label;
    if (label == end)
        return false;
    // A bare "0x" has no digits after the prefix, so it falls to the decimal test and fails at the
    // 'x'.
    if (end - label > 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X'))
        return all_digits(label + 2, end, true);
    return all_digits(label, end, false);
}
