// The press line: its words in order, the quoting of typed texts, and the
// longest line that two fields can give.
#include "app/press_line.h"

#include "net/net.h"
#include "net/tcp_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Builds records of facts by hand, has the formatters write them into stack buffers, and compares
// the whole text with a literal, so that a moved, renamed or missing word fails a test. The press
// tests go through line_of, which also holds the returned length against strlen; the attempt test
// does both steps in its own loop. Tables pair the facts with the expected line, and separate
// cases give the widest values to check that the buffer sizes suffice.
std::string line_of(const press_facts& facts)
{
    char out[PRESS_LINE_SIZE];
    std::size_t length = format_press_line(out, facts);
    EXPECT_EQ(length, std::strlen(out));
    return out;
}

TEST(PressLine, EachVerdictWithItsFacts)
{
    // The initialisers are positional: typed address, resolved address, typed port, port value,
    // verdict, address rule, resolver error, lookup time, connect time, address count, watch
    // number. A null and an empty resolved address both print none, and so does resolver error 0.
    // A time of 0 prints as 0, and only NOT_MEASURED turns connect_ms into none. The first case
    // shows why the port appears twice: "80x" stays as typed while its value is 80.
    const std::pair<press_facts, const char*> cases[] = {
        {{"127.0.0.1", "127.0.0.1", "80x", 80, VERDICT_OPEN, ADDRESS_ACCEPTED, 0, 0, 3, 1, 0},
         "press address=\"127.0.0.1\" resolved=127.0.0.1 port=\"80x\" port_value=80 "
         "verdict=open rule=none resolver_error=none lookup_ms=0 connect_ms=3 addresses=1 watch=0"},
        {{"dual", "fd99::2", "80", 80, VERDICT_OPEN, ADDRESS_ACCEPTED, 0, 1, 250, 2, 7},
         "press address=\"dual\" resolved=fd99::2 port=\"80\" port_value=80 "
         "verdict=open rule=none resolver_error=none lookup_ms=1 connect_ms=250 addresses=2 watch=7"},
        {{"localhost", "::1", "9", 9, VERDICT_CLOSED, ADDRESS_ACCEPTED, 0, 16, 4000, 2, 0},
         "press address=\"localhost\" resolved=::1 port=\"9\" port_value=9 "
         "verdict=closed rule=none resolver_error=none lookup_ms=16 connect_ms=4000 addresses=2 watch=0"},
        {{"  ", nullptr, "12000", 12000, VERDICT_BAD_ADDRESS, ADDRESS_EMPTY, 0, 0, NOT_MEASURED, 0, 0},
         "press address=\"  \" resolved=none port=\"12000\" port_value=12000 "
         "verdict=ip_illegal rule=empty resolver_error=none lookup_ms=0 connect_ms=none "
         "addresses=0 watch=0"},
        {{"0.0.0.0", nullptr, "80", 80, VERDICT_BAD_ADDRESS, ADDRESS_UNSPECIFIED, 0, 0,
          NOT_MEASURED, 0, 0},
         "press address=\"0.0.0.0\" resolved=none port=\"80\" port_value=80 "
         "verdict=ip_illegal rule=unspecified resolver_error=none lookup_ms=0 connect_ms=none "
         "addresses=0 watch=0"},
        {{"[::1]:80", nullptr, "", 0, VERDICT_BAD_ADDRESS, ADDRESS_WITH_PORT, 0, 0, NOT_MEASURED,
          0, 0},
         "press address=\"[::1]:80\" resolved=none port=\"\" port_value=0 "
         "verdict=ip_illegal rule=invalid_ipv6 resolver_error=none lookup_ms=0 connect_ms=none "
         "addresses=0 watch=0"},
        {{"192.168.", "", "12000", 12000, VERDICT_BAD_ADDRESS, ADDRESS_INCOMPLETE_NUMERIC, 0, 0,
          NOT_MEASURED, 0, 0},
         "press address=\"192.168.\" resolved=none port=\"12000\" port_value=12000 "
         "verdict=ip_illegal rule=incomplete_numeric resolver_error=none lookup_ms=0 "
         "connect_ms=none addresses=0 watch=0"},
        {{"x.invalid", nullptr, "", 0, VERDICT_BAD_ADDRESS, ADDRESS_UNRESOLVED, 11002, 10015,
          NOT_MEASURED, 0, 0},
         "press address=\"x.invalid\" resolved=none port=\"\" port_value=0 "
         "verdict=ip_illegal rule=unresolved resolver_error=11002 lookup_ms=10015 "
         "connect_ms=none addresses=0 watch=0"},
        {{"1.2.3.4", "1.2.3.4", "-1", -1, VERDICT_BAD_PORT, ADDRESS_ACCEPTED, 0, 0, NOT_MEASURED, 1, 0},
         "press address=\"1.2.3.4\" resolved=1.2.3.4 port=\"-1\" port_value=-1 "
         "verdict=port_illegal rule=none resolver_error=none lookup_ms=0 connect_ms=none "
         "addresses=1 watch=0"},
        {{"a", nullptr, "1", 1, VERDICT_BAD_ADDRESS, ADDRESS_UNRESOLVED, TCP_NO_WINSOCK, 0,
          NOT_MEASURED, 0, 0},
         "press address=\"a\" resolved=none port=\"1\" port_value=1 verdict=ip_illegal "
         "rule=unresolved resolver_error=-20004 lookup_ms=0 connect_ms=none addresses=0 watch=0"},
    };
    // The expected side is a plain pointer, but line_of returns a std::string, so the comparison
    // is of contents and not of addresses.
    for (const auto& [facts, expected] : cases)
        EXPECT_EQ(line_of(facts), expected);
}

TEST(PressLine, TypedTextsCannotEndTheLineOrAField)
{
    // A quote or backslash gets a backslash before it; a control byte, 0x7f or a byte above it
    // becomes \x and two lowercase hex digits. Spaces and equals signs stay, since the surrounding
    // quotes already hold the field together. So a typed newline before verdict=open comes out as
    // \x0a inside the quotes and cannot pass for a second line or a real verdict.
    const std::pair<const char*, const char*> cases[] = {
        {"a b=c", "\"a b=c\""},
        {"say \"x\"", "\"say \\\"x\\\"\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {"a\nverdict=open", "\"a\\x0averdict=open\""},
        {"\r\t\x1b\x7f", "\"\\x0d\\x09\\x1b\\x7f\""},
        // OEM characters above 127 (0x82 is an e with an acute accent).
        {"caf\x82", "\"caf\\x82\""},
        {"\\\"", "\"\\\\\\\"\""},
    };
    for (const auto& [typed, quoted] : cases) {
        // The same text goes in as address and as port, so both fields must follow the same
        // quoting.
        press_facts facts{typed, nullptr, typed, 0, VERDICT_BAD_ADDRESS, ADDRESS_UNRESOLVED,
                          11001, 1, NOT_MEASURED, 0, 0};
        std::string line = line_of(facts);
        EXPECT_EQ(line, std::string("press address=") + quoted + " resolved=none port=" + quoted +
                            " port_value=0 verdict=ip_illegal rule=unresolved "
                            "resolver_error=11001 lookup_ms=1 connect_ms=none addresses=0 watch=0");
        // Where char is signed, a raw byte such as 0x82 is negative and fails the lower bound;
        // where it is unsigned, it fails the upper one. The test catches it either way.
        for (char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    }
}

TEST(PressLine, TheLongestTextsKeepEveryField)
{
    // Two texts of the worst bytes, longer than a read can give, and the
    // widest numbers: the texts are cut at 99 bytes, nothing after them.
    const std::string worst(500, '\x01');
    // INT32_MIN takes 11 characters, the most that a 32-bit number can need. It must also print as
    // a number in connect_ms, not as none.
    press_facts facts{worst.c_str(), "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", worst.c_str(),
                      INT32_MIN, VERDICT_BAD_ADDRESS, ADDRESS_INCOMPLETE_NUMERIC, INT32_MIN,
                      INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    std::string line = line_of(facts);
    // The cut counts typed bytes, not written characters: 99 bytes of four characters each and two
    // quotes make 398 characters per text, and no escape is split.
    std::string quoted_99 = "\"";
    for (int i = 0; i < 99; ++i)
        quoted_99 += "\\x01";
    quoted_99 += "\"";
    EXPECT_EQ(line, "press address=" + quoted_99 +
                        " resolved=ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff port=" + quoted_99 +
                        " port_value=-2147483648 verdict=ip_illegal rule=incomplete_numeric "
                        "resolver_error=-2147483648 lookup_ms=-2147483648 "
                        "connect_ms=-2147483648 addresses=-2147483648 watch=-2147483648");
    // Strictly less, because size() leaves out the terminating null, which needs a place in the
    // buffer too.
    EXPECT_LT(line.size(), PRESS_LINE_SIZE);
}

TEST(AttemptLine, EachOutcomeWithItsFields)
{
    // The error number is printed for ATTEMPT_ERROR alone: 10061 with a refusal and 10051 with an
    // unreachable address both give error=none, while 10049 appears. An attempt that was not tried
    // has neither a start nor a duration, so both print none.
    const std::pair<attempt_facts, const char*> cases[] = {
        {{"127.0.0.1", 4, ATTEMPT_OPEN, 0, 0, 1},
         "attempt address=127.0.0.1 family=4 outcome=open error=none started_ms=0 ms=1"},
        {{"::1", 6, ATTEMPT_REFUSED, 10061, 0, 2},
         "attempt address=::1 family=6 outcome=refused error=none started_ms=0 ms=2"},
        {{"fd99::2", 6, ATTEMPT_NO_ANSWER, 0, 0, 4000},
         "attempt address=fd99::2 family=6 outcome=no_answer error=none started_ms=0 ms=4000"},
        {{"10.99.1.1", 4, ATTEMPT_UNREACHABLE, 10051, 250, 0},
         "attempt address=10.99.1.1 family=4 outcome=unreachable error=none started_ms=250 ms=0"},
        {{"10.99.0.2", 4, ATTEMPT_CANCELLED, 0, 250, 60},
         "attempt address=10.99.0.2 family=4 outcome=cancelled error=none started_ms=250 ms=60"},
        {{"127.0.0.20", 4, ATTEMPT_NOT_TRIED, 0, NOT_MEASURED, NOT_MEASURED},
         "attempt address=127.0.0.20 family=4 outcome=not_tried error=none started_ms=none "
         "ms=none"},
        {{"fd99::100:a", 6, ATTEMPT_ERROR, 10049, 3750, 0},
         "attempt address=fd99::100:a family=6 outcome=error error=10049 started_ms=3750 ms=0"},
    };
    for (const auto& [facts, expected] : cases) {
        char out[ATTEMPT_LINE_SIZE];
        std::size_t length = format_attempt_line(out, facts);
        EXPECT_EQ(length, std::strlen(out));
        EXPECT_EQ(std::string(out), expected);
    }
    // The widest: a 39-character address and the widest numbers.
    char out[ATTEMPT_LINE_SIZE];
    // ATTEMPT_ERROR is the outcome that lets the 11-character error number through. With the
    // number it is longer than the longer word unreachable followed by none.
    attempt_facts widest{"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 6, ATTEMPT_ERROR, INT32_MIN,
                         INT32_MIN, INT32_MIN};
    EXPECT_LT(format_attempt_line(out, widest), ATTEMPT_LINE_SIZE);
}

} // namespace
