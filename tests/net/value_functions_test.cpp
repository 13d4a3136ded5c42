// The connection layer's decisions on plain values: elapsed time across the
// wrap of the tick count and error-code mapping. No platform: also built natively.
#include "net/deadline.h"
#include "net/socket_errors.h"
#include "net/tcp_slots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>

namespace {

// Feeds fixed inputs to the two time functions and the three error mappers and compares exact
// results. The tests share no state, so they can run in any order. Both time functions saturate at
// INT32_MAX instead of going negative.
TEST(Deadline, ElapsedTimeAcrossTheWrap)
{
    // The last two starts make the additions below wrap: 0xFFFFFFFF - 1000 + 3999 ends at tick
    // 2998, yet 3999 ms have passed.
    const uint32_t starts[] = {0u, 123456u, 0xFFFFFFFFu - 1000u, 0xFFFFFFFFu};
    for (uint32_t start : starts) {
        SCOPED_TRACE(start);
        EXPECT_EQ(elapsed_ms(start, start), 0);
        EXPECT_EQ(elapsed_ms(start, start + 3999u), 3999);
        EXPECT_EQ(elapsed_ms(start, start + 4000u), 4000);
        // The longest that can be told apart, then held there.
        EXPECT_EQ(elapsed_ms(start, start + 0x7FFFFFFFu), INT32_MAX);
        EXPECT_EQ(elapsed_ms(start, start + 0x80000000u), INT32_MAX);
        // An end one tick before the start is a difference of 0xFFFFFFFF, so it counts as the
        // longest wait, not as -1.
        EXPECT_EQ(elapsed_ms(start, start - 1u), INT32_MAX);
    }
}

TEST(Deadline, TimeOutsInSecondsAreClampedNotWrapped)
{
    // 2147483 s is the last value whose milliseconds fit in int32_t; 2147484000 would exceed
    // INT32_MAX by 353.
    const struct {
        int seconds;
        int32_t ms;
    } cases[] = {{4, 4000},       {0, 0},           {-3, 0},          {INT_MIN, 0},
                 {60, 60000},     {2147483, 2147483000}, {2147484, INT32_MAX}, {INT_MAX, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(timeout_ms_of_seconds(c.seconds), c.ms) << c.seconds;
}

TEST(SocketErrors, MappingTables)
{
    struct error_case {
        int error, mapped, connect, bind;
    };
    // A positive code without a special meaning is negated, 0 becomes -1, and -1 and
    // TCP_BAD_HANDLE pass unchanged. 10048 (address in use) is the one code that both connect and
    // bind translate, each to its own result.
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
