// The press line's words and its quoting of typed texts.
#include "app/press_line.h"

#include "net/net.h"
#include "support/decimal_text.h"

#include <cstddef>
#include <cstdint>

namespace {

// The typed texts are read into 100-byte buffers: at most 99 bytes each.
constexpr std::size_t TYPED_TEXT_MAX = 99;

// Appends to a caller's buffer: length is both the count so far and the index of the next
// character. Nothing here checks the capacity, so whatever is written must be bounded beforehand.
struct line_writer {
    char* out;
    std::size_t length;
};

void put(line_writer& w, char c)
{
    w.out[w.length++] = c;
}

void put_text(line_writer& w, const char* text)
{
    while (*text != '\0')
        put(w, *text++);
}

void put_number(line_writer& w, long value)
{
    w.length += write_decimal(w.out + w.length, value, 1);
}

// A null text is written as an empty pair of quotes.
void put_quoted(line_writer& w, const char* text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    put(w, '"');
    for (std::size_t i = 0; text != nullptr && text[i] != '\0' && i < TYPED_TEXT_MAX; ++i) {
        // Unsigned, because a plain char may be negative from 0x80 up, which would spoil the range
        // test and the index into HEX. Byte 0x82 becomes \x82.
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            put(w, '\\');
            put(w, static_cast<char>(byte));
        } else if (byte >= 0x20 && byte < 0x7F) {
            put(w, static_cast<char>(byte));
        } else {
            put_text(w, "\\x");
            put(w, HEX[byte >> 4]);
            put(w, HEX[byte & 0xF]);
        }
    }
    put(w, '"');
}

void put_key(line_writer& w, const char* key)
{
    put(w, ' ');
    put_text(w, key);
    put(w, '=');
}

// Only NOT_MEASURED becomes "none"; a measured time of 0 ms is written as 0.
void put_measure(line_writer& w, int32_t value)
{
    if (value == NOT_MEASURED)
        put_text(w, "none");
    else
        put_number(w, value);
}

const char* verdict_word(int verdict)
{
    switch (verdict) {
    case VERDICT_OPEN: return "open";
    case VERDICT_CLOSED: return "closed";
    case VERDICT_BAD_ADDRESS: return "ip_illegal";
    case VERDICT_CANCELLED: return "cancelled";
    default: return "port_illegal";
    }
}

const char* rule_word(int rule)
{
    switch (rule) {
    case ADDRESS_EMPTY: return "empty";
    case ADDRESS_INCOMPLETE_NUMERIC: return "incomplete_numeric";
    case ADDRESS_UNRESOLVED: return "unresolved";
    case ADDRESS_UNSPECIFIED: return "unspecified";
    // A host with a port is no IPv6 address either; only the detail differs.
    case ADDRESS_INVALID_IPV6:
    case ADDRESS_WITH_PORT: return "invalid_ipv6";
    default: return "none";
    }
}

const char* outcome_word(int outcome)
{
    switch (outcome) {
    case ATTEMPT_OPEN: return "open";
    case ATTEMPT_REFUSED: return "refused";
    case ATTEMPT_NO_ANSWER: return "no_answer";
    case ATTEMPT_UNREACHABLE: return "unreachable";
    case ATTEMPT_CANCELLED: return "cancelled";
    case ATTEMPT_NOT_TRIED: return "not_tried";
    default: return "error";
    }
}

} // namespace

std::size_t format_press_line(char (&out)[PRESS_LINE_SIZE], const press_facts& facts)
{
    line_writer w{out, 0};
    put_text(w, "press");
    put_key(w, "address");
    put_quoted(w, facts.address_typed);
    put_key(w, "resolved");
    // An address text has only hex digits, dots and colons.
    put_text(w, facts.resolved != nullptr && facts.resolved[0] != '\0' ? facts.resolved : "none");
    put_key(w, "port");
    put_quoted(w, facts.port_typed);
    put_key(w, "port_value");
    put_number(w, facts.port_value);
    put_key(w, "verdict");
    put_text(w, verdict_word(facts.verdict));
    put_key(w, "rule");
    put_text(w, rule_word(facts.address_rule));
    put_key(w, "resolver_error");
    if (facts.resolver_error == 0)
        put_text(w, "none");
    else
        put_number(w, facts.resolver_error);
    put_key(w, "lookup_ms");
    put_measure(w, facts.lookup_ms);
    put_key(w, "connect_ms");
    put_measure(w, facts.connect_ms);
    put_key(w, "addresses");
    put_number(w, facts.addresses);
    put_key(w, "watch");
    put_number(w, facts.watch);
    out[w.length] = '\0';
    return w.length;
}

std::size_t format_attempt_line(char (&out)[ATTEMPT_LINE_SIZE], const attempt_facts& facts)
{
    line_writer w{out, 0};
    put_text(w, "attempt");
    put_key(w, "address");
    put_text(w, facts.address);
    put_key(w, "family");
    put_number(w, facts.family);
    put_key(w, "outcome");
    put_text(w, outcome_word(facts.outcome));
    put_key(w, "error");
    if (facts.outcome == ATTEMPT_ERROR && facts.error != 0)
        put_number(w, facts.error);
    else
        put_text(w, "none");
    put_key(w, "started_ms");
    put_measure(w, facts.started_ms);
    put_key(w, "ms");
    put_measure(w, facts.ms);
    out[w.length] = '\0';
    return w.length;
}
