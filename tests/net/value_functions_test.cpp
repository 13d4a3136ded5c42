// The connection layer's decisions on plain values: deadlines across the wrap
// of the tick count and error-code mapping. No platform: also built natively.
#include "net/deadline.h"
#include "net/socket_errors.h"
#include "net/tcp_slots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>

namespace {

TEST(Deadline, ExpiresAfterTheTimeOutAcrossTheWrap)
{
    const uint32_t starts[] = {0u, 123456u, 0xFFFFFFFFu - 1000u, 0xFFFFFFFFu};
    for (uint32_t now : starts) {
        uint32_t deadline = deadline_after(now, 4);
        EXPECT_EQ(deadline, static_cast<uint32_t>(now + 4000u));
        EXPECT_EQ(deadline_passed_at(deadline, now), 0) << now;
        EXPECT_EQ(deadline_passed_at(deadline, now + 3999u), 0) << now;
        EXPECT_EQ(deadline_passed_at(deadline, now + 4000u), 1) << now;
        EXPECT_EQ(deadline_passed_at(deadline, now + 4001u), 1) << now;
        // Up to ten days late it still counts as passed.
        EXPECT_EQ(deadline_passed_at(deadline, deadline + DEADLINE_PAST_WINDOW_MS - 1u), 1) << now;
    }
}

TEST(Deadline, ZeroNegativeAndLongTimeOuts)
{
    const uint32_t now = 0xFFFFFF00u;
    EXPECT_EQ(deadline_passed_at(deadline_after(now, 0), now), 1);
    EXPECT_EQ(deadline_passed_at(deadline_after(now, -3), now), 1);
    // 39 days is still ahead; the count wraps inside it.
    EXPECT_EQ(deadline_passed_at(deadline_after(now, 39 * 86400), now), 0);
    EXPECT_EQ(deadline_passed_at(deadline_after(now, 39 * 86400), now + 39u * 86400000u), 1);
}

TEST(Deadline, TimeOutsTooLongForTheTickAreClampedNotExpired)
{
    // 3430967 s is the last whole second the tick can express ahead; from
    // 3430968 s on, and up to INT_MAX, the time-out is clamped to the longest
    // deadline. Unclamped, 4294968 s would wrap to 704 ms and 3500000 s into
    // the ten days that count as past.
    EXPECT_EQ(DEADLINE_LONGEST_MS, 3430967296u);
    const uint32_t starts[] = {0u, 0xFFFFFF00u, 0x80000000u};
    const int seconds[] = {3430968, 3500000, 4294968, INT_MAX};
    for (uint32_t now : starts) {
        EXPECT_EQ(deadline_after(now, 3430967), static_cast<uint32_t>(now + 3430967000u));
        for (int s : seconds) {
            SCOPED_TRACE(s);
            uint32_t deadline = deadline_after(now, s);
            EXPECT_EQ(deadline, static_cast<uint32_t>(now + 3430967296u));
            EXPECT_EQ(deadline_passed_at(deadline, now), 0);
            EXPECT_EQ(deadline_passed_at(deadline, now + 4294968u * 1000u), 0);
            EXPECT_EQ(deadline_passed_at(deadline, deadline - 1u), 0);
            EXPECT_EQ(deadline_passed_at(deadline, deadline), 1);
        }
    }
    // Negative time-outs, however large, have passed at once.
    for (int s : {-1, -3430968, -4294968, INT_MIN})
        EXPECT_EQ(deadline_passed_at(deadline_after(5u, s), 5u), 1) << s;
}

TEST(SocketErrors, MappingTables)
{
    struct error_case {
        int error, mapped, connect, bind;
    };
    const error_case cases[] = {
        {10061, -10061, TCP_UNREACHABLE, -10061},
        {0, -1, -1, -1},
        {TCP_BAD_HANDLE, TCP_BAD_HANDLE, TCP_BAD_HANDLE, TCP_BAD_HANDLE},
        {-1, -1, -1, -1},
        {10039, -10039, TCP_BAD_ADDRESSES, -10039},
        {10048, -10048, TCP_BAD_ADDRESSES, TCP_ADDRESS_IN_USE},
        {10049, -10049, TCP_BAD_ADDRESSES, -10049},
        {10050, -10050, TCP_UNREACHABLE, -10050},
        {10051, -10051, TCP_UNREACHABLE, -10051},
        {10060, -10060, TCP_UNREACHABLE, -10060},
        {10064, -10064, TCP_UNREACHABLE, -10064},
        {10065, -10065, TCP_UNREACHABLE, -10065},
        {10013, -10013, -10013, -10013},
        {10022, -10022, -10022, -10022},
    };
    for (const error_case& c : cases) {
        EXPECT_EQ(map_socket_error(c.error), c.mapped) << c.error;
        EXPECT_EQ(connect_error_code(c.error), c.connect) << c.error;
        EXPECT_EQ(bind_error_code(c.error), c.bind) << c.error;
    }
}

} // namespace
