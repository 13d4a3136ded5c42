// The texts of the detail line.
#include "app/detail_line.h"

#include "net/tcp_slots.h"
#include "support/decimal_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Resolver errors, as Winsock numbers them.
constexpr int HOST_NOT_FOUND = 11001;
constexpr int TRY_AGAIN = 11002;
constexpr int NO_RECOVERY = 11003;
constexpr int NO_DATA = 11004;

// Holds no capacity of its own: out must have DETAIL_TEXT_SIZE characters, and length counts what
// is written without the ending zero.
struct text_writer {
    char* out;
    std::size_t length;
};

// Appends what still fits and drops the rest. At length 120 there is room for 7 more characters,
// so a text of 10 loses its last 3. The length must never pass DETAIL_TEXT_SIZE - 1, or the
// unsigned subtraction would wrap to a huge room.
void put(text_writer& w, const char* text)
{
    std::size_t n = std::strlen(text);
    if (n > DETAIL_TEXT_SIZE - 1 - w.length)
        n = DETAIL_TEXT_SIZE - 1 - w.length;
    std::memcpy(w.out + w.length, text, n);
    w.length += n;
    // Ending the text after every append lets a caller return at any point without a closing step.
    w.out[w.length] = '\0';
}

void put_number(text_writer& w, long value)
{
    char digits[24];
    digits[write_decimal(digits, value, 1)] = '\0';
    put(w, digits);
}

void put_address(text_writer& w, const host_address& address)
{
    char text[ADDRESS_TEXT_SIZE];
    format_host_address(address, text);
    put(w, text);
}

// Milliseconds as seconds in their shortest decimal form: 4000 "4", 250
// "0.25", 21003 "21.003".
void put_seconds(text_writer& w, int32_t ms)
{
    put_number(w, ms / 1000);
    int32_t rest = ms % 1000;
    if (rest == 0)
        return;
    // The leading zeros of the fraction are kept: a rest of 50 becomes ".050", which the loop
    // below trims to ".05".
    char decimals[5] = {'.', static_cast<char>('0' + rest / 100),
                        static_cast<char>('0' + rest / 10 % 10), static_cast<char>('0' + rest % 10),
                        '\0'};
    // The rest is not 0 here, so a digit other than '0' stops the loop before it reaches the
    // point.
    for (int last = 3; decimals[last] == '0'; --last)
        decimals[last] = '\0';
    put(w, decimals);
}

// Taking the array by reference makes its size part of the type, so the limit in put holds for
// every buffer that starts here.
text_writer start(char (&out)[DETAIL_TEXT_SIZE])
{
    out[0] = '\0';
    return text_writer{out, 0};
}

// One address's failure, as the line tells it.
void put_failure(text_writer& w, const race_attempt& attempt, const host_address& address,
                 int32_t timeout_ms)
{
    switch (attempt.outcome) {
    case ATTEMPT_REFUSED:
        put(w, "refused in ");
        put_number(w, attempt.ms);
        put(w, " ms by ");
        break;
    case ATTEMPT_NO_ANSWER:
        // With a time-out of 4000, an attempt measured at 4015 ms is told as "4" and one that
        // ended at 3000 as "3".
        put(w, "no answer in ");
        // The system may give up before the time-out: then its own time.
        put_seconds(w, attempt.ms < timeout_ms ? attempt.ms : timeout_ms);
        put(w, " s from ");
        break;
    case ATTEMPT_UNREACHABLE:
        put(w, "no route to ");
        break;
    default:
        put(w, "error ");
        put_number(w, attempt.error);
        put(w, " from ");
        break;
    }
    put_address(w, address);
}

// One such attempt is enough, since the fault is the machine's and not that of an address.
bool network_unavailable(const race_state& race)
{
    for (int i = 0; i < race.count; ++i)
        if (race.attempts[i].outcome == ATTEMPT_ERROR && race.attempts[i].error == TCP_NO_WINSOCK)
            return true;
    return false;
}

// "K addresses: " and the counts that are not 0, in a fixed order.
void put_counts(text_writer& w, const race_state& race)
{
    // The table's order is the order in the text: two refused and one unanswered give "3
    // addresses: 2 refused, 1 no answer".
    static constexpr struct {
        int outcome;
        const char* words;
    } kinds[] = {{ATTEMPT_REFUSED, " refused"},    {ATTEMPT_NO_ANSWER, " no answer"},
                 {ATTEMPT_UNREACHABLE, " no route"}, {ATTEMPT_ERROR, " error"},
                 {ATTEMPT_NOT_TRIED, " not tried"}};
    put_number(w, race.count);
    put(w, " addresses: ");
    bool first = true;
    for (const auto& kind : kinds) {
        int n = 0;
        for (int i = 0; i < race.count; ++i)
            n += race.attempts[i].outcome == kind.outcome ? 1 : 0;
        if (n == 0)
            continue;
        if (!first)
            put(w, ", ");
        first = false;
        put_number(w, n);
        put(w, kind.words);
    }
}

} // namespace

void detail_of_refusal(char (&out)[DETAIL_TEXT_SIZE], const address_reason& reason)
{
    text_writer w = start(out);
    // A rule listed here settles the text; the lookup error is read only when none of them
    // applies.
    switch (reason.rule) {
    case ADDRESS_EMPTY: put(w, "no address given"); return;
    case ADDRESS_INCOMPLETE_NUMERIC: put(w, "not a complete IPv4 address"); return;
    case ADDRESS_INVALID_IPV6: put(w, "not a valid IPv6 address"); return;
    case ADDRESS_WITH_PORT: put(w, "put the port in the PORT field"); return;
    case ADDRESS_UNSPECIFIED: put(w, "not a host address"); return;
    default: break;
    }
    switch (reason.lookup_error) {
    case HOST_NOT_FOUND: put(w, "host name not found"); return;
    // A refusal without a lookup error reads the same as a name that has no address.
    case 0:
    case NO_DATA: put(w, "name has no address"); return;
    case TRY_AGAIN: put(w, "name server failed or did not answer"); return;
    case NO_RECOVERY: put(w, "name server failure"); return;
    case TCP_NO_WINSOCK: put(w, "network not available"); return;
    default:
        put(w, "lookup error ");
        put_number(w, reason.lookup_error);
        return;
    }
}

void detail_of_bad_port(char (&out)[DETAIL_TEXT_SIZE])
{
    text_writer w = start(out);
    put(w, "port must be ");
    put_number(w, PORT_MIN);
    put(w, " to ");
    put_number(w, PORT_MAX);
}

void detail_of_race(char (&out)[DETAIL_TEXT_SIZE], const host_addresses& addresses,
                    const race_state& race)
{
    text_writer w = start(out);
    // The winner is an index into attempts, negative when none connected; the attempt's own
    // address field is the index into the address list, so the two must not be swapped.
    if (race.winner >= 0) {
        const race_attempt& won = race.attempts[race.winner];
        put(w, "open in ");
        put_number(w, won.ms);
        put(w, " ms at ");
        put_address(w, addresses.list[won.address]);
        return;
    }
    // Tested before the count, or a single address would be blamed with "error" and a number.
    if (network_unavailable(race)) {
        put(w, "network not available");
        return;
    }
    if (race.count == 1)
        put_failure(w, race.attempts[0], addresses.list[race.attempts[0].address],
                    race.timeout_ms);
    else
        put_counts(w, race);
}

// Names from the form have at most 99 characters, which with the 11 in front still fit uncut.
void detail_of_lookup(char (&out)[DETAIL_TEXT_SIZE], const char* name)
{
    text_writer w = start(out);
    put(w, "looking up ");
    put(w, name);
}

// Needs at least one address, as the first is read before the count is looked at. Three addresses
// give the first "and 2 more".
void detail_of_connecting(char (&out)[DETAIL_TEXT_SIZE], const host_addresses& addresses)
{
    text_writer w = start(out);
    put(w, "connecting to ");
    put_address(w, addresses.list[0]);
    if (addresses.count > 1) {
        put(w, " and ");
        put_number(w, addresses.count - 1);
        put(w, " more");
    }
}

// The detail must not lie in out, which is emptied before the detail is read. The number takes
// room too, so a detail near the full size loses its end.
void number_detail(char (&out)[DETAIL_TEXT_SIZE], int32_t round, const char* detail)
{
    text_writer w = start(out);
    put(w, "#");
    put_number(w, round);
    put(w, " ");
    put(w, detail);
}

void fit_detail_line(char (&out)[DETAIL_TEXT_SIZE], const char* text)
{
    text_writer w = start(out);
    // A text of exactly 40 characters stays whole; one of 41 keeps its first 37 and gets the dots,
    // 40 again.
    if (std::strlen(text) <= DETAIL_LINE_LENGTH) {
        put(w, text);
        return;
    }
    std::memcpy(out, text, DETAIL_CUT_LENGTH);
    out[DETAIL_CUT_LENGTH] = '\0';
    // The copy above went past put, so the length is set by hand; left at 0, the dots would
    // overwrite the start of the text.
    w.length = DETAIL_CUT_LENGTH;
    put(w, "...");
}
