// The detail line's texts: every refusal, every outcome of a race of one or
// several addresses, the progress texts and the cut at 40 characters.
#include "app/detail_line.h"

#include "net/tcp_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compares the texts written for refusals, races, progress and cutting with exact expected
// strings. The helpers build addresses and finished races as plain values, so the inputs need no
// lookup, connection or clock. Attempts and addresses are paired by index: the attempts of a case
// must stand in the order of its address list. Most tests walk a table and give each case a fresh
// buffer of DETAIL_TEXT_SIZE bytes.
host_address v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    host_address address{};
    address.family = ADDRESS_FAMILY_V4;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    return address;
}

// ::1, or fd99::N.
host_address v6(uint8_t last, bool unique_local = false)
{
    // The zeroed bytes matter here: only the first two and the last are ever set, and the run of
    // zeros between them is what the expected texts shorten to "::". v6(2, true) is fd, 99, zeros,
    // 02 and reads fd99::2.
    host_address address{};
    address.family = ADDRESS_FAMILY_V6;
    if (unique_local) {
        address.bytes[0] = 0xfd;
        address.bytes[1] = 0x99;
    }
    address.bytes[15] = last;
    return address;
}

// What a table row says of one attempt. An attempt that was not tried carries -1 as its ms.
struct attempt_case {
    int outcome;
    int32_t error;
    int32_t ms;
};

// A race over the addresses in their order, with the attempts' outcomes
// in the same order (the test's addresses alternate families already).
race_state race_of(const std::vector<attempt_case>& attempts, int32_t timeout_ms = 4000)
{
    race_state race{};
    race.count = static_cast<int>(attempts.size());
    // Index 0 is a possible winner, so a race that nobody won needs -1 rather than the zero from
    // the braces.
    race.winner = -1;
    race.timeout_ms = timeout_ms;
    race.over = true;
    for (int i = 0; i < race.count; ++i) {
        const attempt_case& a = attempts[static_cast<std::size_t>(i)];
        // Filled by position, so the order of the values must follow race_attempt's fields. The
        // first value is the address index, which ties attempt i to address i.
        race.attempts[i] = race_attempt{static_cast<int8_t>(i), static_cast<int8_t>(a.outcome),
                                        a.error, a.outcome == ATTEMPT_NOT_TRIED ? -1 : 0, a.ms};
        if (a.outcome == ATTEMPT_OPEN)
            race.winner = i;
    }
    return race;
}

host_addresses addresses_of(const std::vector<host_address>& list)
{
    host_addresses addresses{};
    addresses.count = static_cast<int>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        addresses.list[i] = list[i];
    return addresses;
}

TEST(DetailLine, RefusedHostsAndPorts)
{
    // The lookup error varies only under ADDRESS_UNRESOLVED. There 11004 and 0 share one text, and
    // a code without a text of its own, such as 10106, is printed as a number.
    const struct {
        int rule;
        int lookup_error;
        const char* text;
    } cases[] = {
        {ADDRESS_EMPTY, 0, "no address given"},
        {ADDRESS_INCOMPLETE_NUMERIC, 0, "not a complete IPv4 address"},
        {ADDRESS_INVALID_IPV6, 0, "not a valid IPv6 address"},
        {ADDRESS_WITH_PORT, 0, "put the port in the PORT field"},
        {ADDRESS_UNSPECIFIED, 0, "not a host address"},
        {ADDRESS_UNRESOLVED, 11001, "host name not found"},
        {ADDRESS_UNRESOLVED, 11004, "name has no address"},
        {ADDRESS_UNRESOLVED, 0, "name has no address"},
        {ADDRESS_UNRESOLVED, 11002, "name server failed or did not answer"},
        {ADDRESS_UNRESOLVED, 11003, "name server failure"},
        {ADDRESS_UNRESOLVED, TCP_NO_WINSOCK, "network not available"},
        {ADDRESS_UNRESOLVED, 10106, "lookup error 10106"},
    };
    for (const auto& c : cases) {
        char out[DETAIL_TEXT_SIZE];
        detail_of_refusal(out, address_reason{c.rule, c.lookup_error});
        // A failed expectation does not end the loop, so the rule and error are printed to tell
        // which row failed.
        EXPECT_STREQ(out, c.text) << c.rule << " " << c.lookup_error;
    }
    char out[DETAIL_TEXT_SIZE];
    detail_of_bad_port(out);
    EXPECT_STREQ(out, "port must be 1 to 65535");
}

TEST(DetailLine, OneAddress)
{
    // The rows hold pointers to these lists, so both must outlive the table.
    const host_addresses one = addresses_of({v4(127, 0, 0, 1)});
    const host_addresses six = addresses_of({v6(2, true)});
    // Open and refused times are expected in milliseconds, a missing answer in seconds without
    // trailing zeros: 250 gives 0.25 s, 4000 gives 4 s. The row with 21003 ms under a 60000 ms
    // timeout shows that the attempt's own time is printed, not the timeout.
    const struct {
        const host_addresses* addresses;
        attempt_case attempt;
        int32_t timeout_ms;
        const char* text;
    } cases[] = {
        {&one, {ATTEMPT_OPEN, 0, 1}, 4000, "open in 1 ms at 127.0.0.1"},
        {&six, {ATTEMPT_OPEN, 0, 203}, 4000, "open in 203 ms at fd99::2"},
        {&one, {ATTEMPT_REFUSED, 10061, 0}, 4000, "refused in 0 ms by 127.0.0.1"},
        {&six, {ATTEMPT_NO_ANSWER, 0, 4000}, 4000, "no answer in 4 s from fd99::2"},
        {&one, {ATTEMPT_NO_ANSWER, 0, 250}, 250, "no answer in 0.25 s from 127.0.0.1"},
        {&one, {ATTEMPT_NO_ANSWER, 0, 500}, 500, "no answer in 0.5 s from 127.0.0.1"},
        // The system gave up first: its own time.
        {&one, {ATTEMPT_NO_ANSWER, 10060, 21003}, 60000, "no answer in 21.003 s from 127.0.0.1"},
        {&one, {ATTEMPT_UNREACHABLE, 10051, 0}, 4000, "no route to 127.0.0.1"},
        {&six, {ATTEMPT_ERROR, 10049, 0}, 4000, "error 10049 from fd99::2"},
        {&one, {ATTEMPT_ERROR, TCP_NO_FREE_SLOT, 0}, 4000, "error -20006 from 127.0.0.1"},
        {&one, {ATTEMPT_ERROR, TCP_NO_WINSOCK, 0}, 4000, "network not available"},
    };
    for (const auto& c : cases) {
        char out[DETAIL_TEXT_SIZE];
        detail_of_race(out, *c.addresses, race_of({c.attempt}, c.timeout_ms));
        EXPECT_STREQ(out, c.text);
    }
}

TEST(DetailLine, SeveralAddressesCountedInAFixedOrder)
{
    const host_addresses two = addresses_of({v6(1), v4(127, 0, 0, 1)});
    std::vector<host_address> many_list;
    for (uint8_t i = 0; i < 6; ++i)
        many_list.push_back(i % 2 == 0 ? v4(127, 0, 0, static_cast<uint8_t>(11 + i))
                                        : v6(i, true));
    const host_addresses many = addresses_of(many_list);
    // One open attempt replaces the whole summary. Otherwise outcomes are counted in a fixed
    // order, whatever the order of the attempts, and those with no attempts are left out. In the
    // last row 1 + 1 + 1 + 1 + 2 accounts for all 6 addresses.
    const struct {
        const host_addresses* addresses;
        std::vector<attempt_case> attempts;
        const char* text;
    } cases[] = {
        {&two, {{ATTEMPT_REFUSED, 10061, 1}, {ATTEMPT_NO_ANSWER, 0, 3750}},
         "2 addresses: 1 refused, 1 no answer"},
        {&two, {{ATTEMPT_CANCELLED, 0, 251}, {ATTEMPT_OPEN, 0, 1}}, "open in 1 ms at 127.0.0.1"},
        {&two, {{ATTEMPT_REFUSED, 10061, 1}, {ATTEMPT_REFUSED, 10061, 1}},
         "2 addresses: 2 refused"},
        {&many,
         {{ATTEMPT_NOT_TRIED, 0, -1}, {ATTEMPT_ERROR, 10049, 0}, {ATTEMPT_UNREACHABLE, 10051, 0},
          {ATTEMPT_NO_ANSWER, 0, 1}, {ATTEMPT_REFUSED, 10061, 0}, {ATTEMPT_NOT_TRIED, 0, -1}},
         "6 addresses: 1 refused, 1 no answer, 1 no route, 1 error, 2 not tried"},
    };
    for (const auto& c : cases) {
        char out[DETAIL_TEXT_SIZE];
        detail_of_race(out, *c.addresses, race_of(c.attempts));
        EXPECT_STREQ(out, c.text);
    }
}

TEST(DetailLine, ProgressTexts)
{
    char out[DETAIL_TEXT_SIZE];
    detail_of_lookup(out, "example.veldra.test");
    EXPECT_STREQ(out, "looking up example.veldra.test");
    detail_of_connecting(out, addresses_of({v6(1)}));
    EXPECT_STREQ(out, "connecting to ::1");
    // The first address is named and the others are only counted, so three give "and 2 more".
    detail_of_connecting(out, addresses_of({v6(1), v4(127, 0, 0, 1), v4(127, 0, 0, 2)}));
    EXPECT_STREQ(out, "connecting to ::1 and 2 more");
    number_detail(out, 12, "open in 1 ms at 127.0.0.1");
    EXPECT_STREQ(out, "#12 open in 1 ms at 127.0.0.1");
}

TEST(DetailLine, CutAtFortyCharacters)
{
    const std::string forty(40, 'x');
    // Exactly 40 characters stay whole; 41 become the first 37 and three dots, again 40. In the
    // last row "refused in 12 ms by " takes 20 of the 37, leaving 17 for the address.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {forty, forty},
        {forty + "y", std::string(37, 'x') + "..."},
        {"refused in 12 ms by fd99:1111:2222:3333:4444:5555:6666:7777",
         "refused in 12 ms by fd99:1111:2222:33..."},
    };
    for (const auto& c : cases) {
        char out[DETAIL_TEXT_SIZE];
        fit_detail_line(out, c.text.c_str());
        EXPECT_EQ(std::string(out), c.shown);
        EXPECT_LE(std::strlen(out), DETAIL_LINE_LENGTH);
    }
    // The longest text fits uncut in its buffer: a 64-character name.
    char out[DETAIL_TEXT_SIZE];
    // The prefix has 11 characters, so the text is 75 long and needs 76 bytes with its NUL.
    // detail_of_lookup must not shorten it; the cut belongs to fit_detail_line.
    const std::string name(64, 'n');
    detail_of_lookup(out, name.c_str());
    EXPECT_EQ(std::string(out), "looking up " + name);
}

} // namespace
