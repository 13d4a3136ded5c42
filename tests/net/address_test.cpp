// Host texts: literals of both families, the name lookup for everything
// else, CS_check_address in place, and the once-per-process start-up of
// Winsock.
#include "net/net_internal.h"

#include "net/address_text.h"
#include "net/net.h"
#include "support/checked_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

struct address_case {
    const char* text;
    // CS_host_addresses's addresses, written out and joined by ','; "" when
    // refused.
    const char* addresses;
    // CS_check_address's text: the first IPv4 address, "" for -1.
    const char* checked;
    // The rule that refused the text.
    int rule;
};

constexpr int OK = ADDRESS_ACCEPTED;
constexpr int EMPTY = ADDRESS_EMPTY;
constexpr int NUMERIC = ADDRESS_INCOMPLETE_NUMERIC;
constexpr int UNRESOLVED = ADDRESS_UNRESOLVED;
constexpr int UNSPECIFIED = ADDRESS_UNSPECIFIED;
constexpr int BAD_IPV6 = ADDRESS_INVALID_IPV6;
constexpr int WITH_PORT = ADDRESS_WITH_PORT;

// The names under veldra.test come from the suite's own hosts file.
const address_case address_cases[] = {
    {"192.168.1.20", "192.168.1.20", "192.168.1.20", OK},
    // Each group is the decimal number it shows, leading zeros and all.
    {"192.168.001.020", "192.168.1.20", "192.168.1.20", OK},
    {"010.1.1.1", "10.1.1.1", "10.1.1.1", OK},
    {"0255.0.0.1", "255.0.0.1", "255.0.0.1", OK},
    {"192.168.1.08", "192.168.1.8", "192.168.1.8", OK},
    {"09.1.1.1", "9.1.1.1", "9.1.1.1", OK},
    {"255.255.255.255", "255.255.255.255", "255.255.255.255", OK},
    {"0.0.0.0", "", "", UNSPECIFIED},
    {"nowhere.invalid", "", "", UNRESOLVED},
    {"localhost", "::1,127.0.0.1", "127.0.0.1", OK},
    {"dual.veldra.test", "::1,127.0.0.1", "127.0.0.1", OK},
    // A host with IPv6 addresses only is a host; its text does not fit the
    // older call's 16 bytes.
    {"v6only.veldra.test", "::1", "", OK},
    // IPv6 literals, bare or in brackets, never looked up.
    {"::1", "::1", "", OK},
    {"[::1]", "::1", "", OK},
    {"FD99:0:0::00A", "fd99::a", "", OK},
    {"fe80::1", "fe80::1", "", OK},
    {"::ffff:127.0.0.1", "127.0.0.1", "127.0.0.1", OK},
    {"::", "", "", UNSPECIFIED},
    {"[::]", "", "", UNSPECIFIED},
    {"1::2::3", "", "", BAD_IPV6},
    {"fe80::1%eth0", "", "", BAD_IPV6},
    {"fd99::/64", "", "", BAD_IPV6},
    {"[localhost]", "", "", BAD_IPV6},
    {"[::1", "", "", BAD_IPV6},
    {"[::1]:80", "", "", WITH_PORT},
    {"localhost:80", "", "", WITH_PORT},
    // An emptied field: the lookup would answer with this machine's address.
    {"", "", "", EMPTY},
    {" ", "", "", EMPTY},
    {" \t  ", "", "", EMPTY},
    // A numeric last label is no host name: refused without a lookup, which
    // would read these as 192.0.0.168, 127.0.0.1, 1.2.0.3 and so on.
    {"192.168.", "", "", NUMERIC},
    {"192.168", "", "", NUMERIC},
    {"127.1", "", "", NUMERIC},
    {"127.1.", "", "", NUMERIC},
    {"2130706433", "", "", NUMERIC},
    {"0x7f.1", "", "", NUMERIC},
    {"0x7F000001", "", "", NUMERIC},
    {"1.2.3", "", "", NUMERIC},
    {"256.0.0.1", "", "", NUMERIC},
    {"1.2.3.1000", "", "", NUMERIC},
    {"1.2.3.4.5", "", "", NUMERIC},
    {"1..2.3", "", "", NUMERIC},
    {"+1.2.3.4", "", "", NUMERIC},
    {"1.2.3.", "", "", NUMERIC},
    {".1.2.3", "", "", NUMERIC},
    // Not numeric at the end: these go to the lookup, which finds nothing.
    {"1.2.3.4a", "", "", UNRESOLVED},
    {"127.0.0.1.invalid", "", "", UNRESOLVED},
    {"localhost.invalid", "", "", UNRESOLVED},
};

std::string joined(const host_addresses& found)
{
    std::string text;
    for (int i = 0; i < found.count; ++i) {
        char one[ADDRESS_TEXT_SIZE];
        format_host_address(found.list[i], one);
        text += (i > 0 ? "," : "") + std::string(one);
    }
    return text;
}

TEST(HostText, TableOfTexts)
{
    for (const address_case& c : address_cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const std::string expected = c.addresses;
        host_addresses found;
        address_reason reason{-1, -1};
        EXPECT_EQ(CS_host_addresses(c.text, &found, &reason), expected.empty() ? -1 : 0);
        EXPECT_EQ(joined(found), expected);
        EXPECT_EQ(reason.rule, c.rule);
        // Only a failed lookup has an error of its own.
        if (c.rule != UNRESOLVED) {
            EXPECT_EQ(reason.lookup_error, 0);
        }
        // The older call passes the same buffer as input and output.
        char buffer[100];
        std::strcpy(buffer, c.text);
        const std::string checked = c.checked;
        EXPECT_EQ(CS_check_address(buffer, buffer), checked.empty() ? -1 : 0);
        EXPECT_EQ(std::string(buffer), checked);
    }
}

TEST(HostText, EveryAddressOfANameUpToTwenty)
{
    host_addresses found;
    address_reason reason{-1, -1};
    ASSERT_EQ(CS_host_addresses("many.veldra.test", &found, &reason), 0);
    EXPECT_EQ(found.count, 20);
    int v4 = 0;
    int v6 = 0;
    for (int i = 0; i < found.count; ++i)
        (found.list[i].family == ADDRESS_FAMILY_V4 ? v4 : v6) += 1;
    EXPECT_EQ(v4, 10);
    EXPECT_EQ(v6, 10);
}

// The suite's name server (tools/name-server.py) answers every name under
// .invalid that it does not fail on purpose with "no such name".
TEST(HostText, ResolverErrorsReachTheReason)
{
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"nowhere.invalid", WSAHOST_NOT_FOUND},
        {"servfail.invalid", WSATRY_AGAIN},
    };
    for (const auto& c : cases) {
        host_addresses found;
        address_reason reason{-1, -1};
        EXPECT_EQ(CS_host_addresses(c.name, &found, &reason), -1) << c.name;
        EXPECT_EQ(found.count, 0) << c.name;
        EXPECT_EQ(reason.rule, UNRESOLVED) << c.name;
        EXPECT_EQ(reason.lookup_error, c.error) << c.name;
    }
}

TEST(HostText, SeparateOutputBufferAndHostsOfAnyLength)
{
    char out[16];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(CS_check_address("127.000.000.001", out), 0);
    EXPECT_STREQ(out, "127.0.0.1");

    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(CS_check_address(nullptr, out), -1);
    EXPECT_STREQ(out, "");
    host_address untouched = {};
    untouched.bytes[0] = 0x5A;
    host_address address = untouched;
    EXPECT_EQ(resolve_host_address(nullptr, 0, &address), -1);
    EXPECT_EQ(address.bytes[0], 0x5A);

    const std::string long_texts[] = {
        std::string(300, 'a') + ".invalid",
        std::string(70000, 'b') + ".invalid",
        std::string(100000, '1'),
        std::string(50000, '.'),
        std::string(50000, ':'),
    };
    for (const std::string& text : long_texts) {
        std::string buffer = text;
        EXPECT_EQ(CS_check_address(buffer.data(), buffer.data()), -1) << text.size();
        EXPECT_STREQ(buffer.c_str(), "");
    }
}

TEST(WinsockStartUp, DottedAddressesAndNumericShorthandsDoNotStartIt)
{
    char out[16];
    EXPECT_EQ(CS_check_address("10.1.2.3", out), 0);
    EXPECT_EQ(CS_check_address("::ffff:10.1.2.3", out), 0);
    // Refused before any lookup, which would start it.
    for (const char* text : {"192.168", "127.1", "2130706433", "0x7f.1", "::1", "[::1]:80"})
        EXPECT_EQ(CS_check_address(text, out), -1) << text;
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(WinsockStartUp, SeveralThreadsAtOnceStartItOnce)
{
    constexpr int THREADS = 8;
    std::atomic<bool> go{false};
    std::vector<int> results(THREADS, 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&go, &results, i] {
            while (!go.load())
                Sleep(0);
            results[static_cast<std::size_t>(i)] = init_winsock();
        });
    }
    go.store(true);
    for (std::thread& t : threads)
        t.join();
    for (int result : results)
        EXPECT_EQ(result, 0);
    EXPECT_EQ(init_winsock(), 0);
    // The lock that start-up initialised is usable.
    lock_enter(net_lock);
    lock_leave(net_lock);
    // One WSAStartup: the first clean-up ends it, the second finds nothing.
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

} // namespace
