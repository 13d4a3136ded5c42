// Host texts: the strict dotted form and its platform conversion, the name
// lookup for everything else, CS_check_address in place, and the
// once-per-process start-up of Winsock.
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

constexpr uint32_t UNTOUCHED = 0x5A5A5A5Au;

struct address_case {
    const char* text;
    bool dotted;           // accepted by parse_dotted_address
    const char* checked;   // CS_check_address's text, "" for -1
    int rule;              // the rule CS_check_address_reason names
};

constexpr int OK = ADDRESS_ACCEPTED;
constexpr int EMPTY = ADDRESS_EMPTY;
constexpr int NUMERIC = ADDRESS_INCOMPLETE_NUMERIC;
constexpr int UNRESOLVED = ADDRESS_UNRESOLVED;

const address_case address_cases[] = {
    {"192.168.1.20", true, "192.168.1.20", OK},
    // inet_addr reads groups with a leading zero as octal.
    {"192.168.001.020", true, "192.168.1.16", OK},
    {"010.1.1.1", true, "8.1.1.1", OK},
    {"0255.0.0.1", true, "173.0.0.1", OK},
    {"0.0.0.0", true, "0.0.0.0", OK},
    {"255.255.255.255", true, "255.255.255.255", OK},
    // Octal groups with 8 or 9 make inet_addr fail: no address at all.
    {"192.168.1.08", false, "", NUMERIC},
    {"09.1.1.1", false, "", NUMERIC},
    {"nowhere.invalid", false, "", UNRESOLVED},
    {"localhost", false, "127.0.0.1", OK},
    // An emptied field: the lookup would answer with this machine's address.
    {"", false, "", EMPTY},
    {" ", false, "", EMPTY},
    {" \t  ", false, "", EMPTY},
    // A numeric last label is no host name: refused without a lookup, which
    // would read these as 192.0.0.168, 127.0.0.1, 1.2.0.3 and so on.
    {"192.168.", false, "", NUMERIC},
    {"192.168", false, "", NUMERIC},
    {"127.1", false, "", NUMERIC},
    {"127.1.", false, "", NUMERIC},
    {"2130706433", false, "", NUMERIC},
    {"0x7f.1", false, "", NUMERIC},
    {"0x7F000001", false, "", NUMERIC},
    {"1.2.3", false, "", NUMERIC},
    {"256.0.0.1", false, "", NUMERIC},
    {"1.2.3.1000", false, "", NUMERIC},
    {"1.2.3.4.5", false, "", NUMERIC},
    {"1..2.3", false, "", NUMERIC},
    {"+1.2.3.4", false, "", NUMERIC},
    {" 1.2.3.4", false, "", NUMERIC},
    {"1.2.3.", false, "", NUMERIC},
    {".1.2.3", false, "", NUMERIC},
    // Not numeric at the end: these go to the lookup, which finds nothing.
    {"1.2.3.4a", false, "", UNRESOLVED},
    {"127.0.0.1.invalid", false, "", UNRESOLVED},
    {"localhost.invalid", false, "", UNRESOLVED},
};

TEST(HostText, TableOfTexts)
{
    for (const address_case& c : address_cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        uint32_t addr = UNTOUCHED;
        int parsed = parse_dotted_address(c.text, &addr);
        EXPECT_EQ(parsed, c.dotted ? 0 : -1);
        if (!c.dotted) {
            EXPECT_EQ(addr, UNTOUCHED);
        }
        const std::string expected = c.checked;
        // The application passes the same buffer as input and output.
        char buffer[100];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(CS_check_address(buffer, buffer), expected.empty() ? -1 : 0);
        EXPECT_EQ(std::string(buffer), expected);

        std::strcpy(buffer, c.text);
        address_reason reason{-1, -1};
        EXPECT_EQ(CS_check_address_reason(buffer, buffer, &reason), expected.empty() ? -1 : 0);
        EXPECT_EQ(std::string(buffer), expected);
        EXPECT_EQ(reason.rule, c.rule);
        // Only a failed lookup has an error of its own.
        if (c.rule != UNRESOLVED) {
            EXPECT_EQ(reason.lookup_error, 0);
        }
    }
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
        char out[DOTTED_TEXT_SIZE];
        address_reason reason{-1, -1};
        EXPECT_EQ(CS_check_address_reason(c.name, out, &reason), -1) << c.name;
        EXPECT_EQ(reason.rule, UNRESOLVED) << c.name;
        EXPECT_EQ(reason.lookup_error, c.error) << c.name;
    }
}

TEST(HostText, SeparateOutputBufferAndHostsOfAnyLength)
{
    char out[DOTTED_TEXT_SIZE];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(CS_check_address("127.000.000.001", out), 0);
    EXPECT_STREQ(out, "127.0.0.1");

    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(CS_check_address(nullptr, out), -1);
    EXPECT_STREQ(out, "");
    uint32_t addr = UNTOUCHED;
    EXPECT_EQ(resolve_host_address(nullptr, &addr), -1);
    EXPECT_EQ(parse_dotted_address(nullptr, &addr), -1);
    EXPECT_EQ(addr, UNTOUCHED);

    const std::string long_texts[] = {
        std::string(300, 'a') + ".invalid",
        std::string(70000, 'b') + ".invalid",
        std::string(100000, '1'),
        std::string(50000, '.'),
    };
    for (const std::string& text : long_texts) {
        std::string buffer = text;
        EXPECT_EQ(CS_check_address(buffer.data(), buffer.data()), -1) << text.size();
        EXPECT_STREQ(buffer.c_str(), "");
    }
}

TEST(WinsockStartUp, DottedAddressesAndNumericShorthandsDoNotStartIt)
{
    char out[DOTTED_TEXT_SIZE];
    EXPECT_EQ(CS_check_address("10.1.2.3", out), 0);
    // Refused before any lookup, which would start it.
    for (const char* text : {"192.168", "127.1", "2130706433", "0x7f.1"})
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
