// Host texts read before any lookup (the strict dotted form, the numeric
// shorthands, IPv6 literals, hosts with a port) and addresses written as
// text, on plain values. No platform: also built natively. Every address here
// is written out byte by byte.
#include "net/address_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t V4 = ADDRESS_FAMILY_V4;
constexpr uint8_t V6 = ADDRESS_FAMILY_V6;

// Keeps a null text apart from an empty one in failure messages, and avoids building a std::string
// from null, which is undefined.
std::string shown(const char* text)
{
    return text != nullptr ? "text \"" + std::string(text) + "\"" : "text (null)";
}

std::string written(const host_address& address)
{
    char out[ADDRESS_TEXT_SIZE];
    // With the buffer full of 'x', the closing zero has to come from format_host_address itself.
    // The length it returns does not count that zero.
    std::memset(out, 'x', sizeof out);
    std::size_t length = format_host_address(address, out);
    EXPECT_EQ(length, std::strlen(out));
    return out;
}

TEST(DottedText, StrictFourGroupForm)
{
    const char* passing[] = {"192.168.1.20", "0.0.0.0", "255.255.255.255", "192.168.001.020",
                             "0255.0.00000000000000000000001.7", "1.2.3.4"};
    for (const char* text : passing)
        EXPECT_TRUE(dotted_form_is_strict(text)) << text;
    // Too few or too many groups, empty groups, signs, letters and blanks at either end all fail.
    // 256 is just over the limit, and the twenty nines check that a huge group does not overflow
    // back into range.
    const char* failing[] = {"", "192.168.", "1.2.3", "1.2.3.4.5", "1..2.3", "+1.2.3.4",
                             "1.2.3.4 ", " 1.2.3.4", "256.0.0.1", "1.2.3.1000", "1.2.3.4.",
                             ".1.2.3.4", "1.2.3.-4", "1.2.3.4a", "a.b.c.d",
                             "99999999999999999999.1.1.1"};
    for (const char* text : failing)
        EXPECT_FALSE(dotted_form_is_strict(text)) << text;
    EXPECT_FALSE(dotted_form_is_strict(nullptr));
}

TEST(DottedText, NumericLastLabel)
{
    const char* numeric[] = {"192.168", "192.168.", "127.1", "2130706433", "1.2.3", "0x7f.1",
                             "0x7F000001", "0X7f.0x1", "a.b.1", "example.123", "1.2.3.4.5",
                             "256.0.0.1", "1..2.3", "+1.2.3.4", " 1.2.3.4", ".1.2.3", "0",
                             "1.2.3.4", "host.0xff", "host.0xFF."};
    for (const char* text : numeric)
        EXPECT_TRUE(last_label_is_numeric(text)) << text;
    // Host names, also with digits or hex-looking letters in other labels; a
    // label that is only "0x", or has a blank or a letter beyond hex; only one
    // final dot is left aside.
    const char* not_numeric[] = {"", ".", "localhost", "localhost.", "host1.example",
                                 "1.2.3.example", "0x7f.com", "123.4a", "1.2.3.4 ", "1.2.3.0x",
                                 "1.0xg", "1.2.3.4a", "1.2..", "-1", "1.2.-3", "0x", "x1"};
    for (const char* text : not_numeric)
        EXPECT_FALSE(last_label_is_numeric(text)) << text;
    EXPECT_FALSE(last_label_is_numeric(nullptr));
}

// The kinds of the IPv4-only reading, which the reading of every host text
// keeps.
const struct {
    const char* text;
    int kind;
} ipv4_kinds[] = {
    {"", HOST_TEXT_EMPTY},           {" ", HOST_TEXT_EMPTY},
    {"\t \t", HOST_TEXT_EMPTY},      {nullptr, HOST_TEXT_EMPTY},
    {"1.2.3.4", HOST_TEXT_DOTTED},   {"192.168.1.08", HOST_TEXT_DOTTED},
    {"192.168.", HOST_TEXT_NUMERIC}, {" 1.2.3.4", HOST_TEXT_NUMERIC},
    {"999.1.1.1", HOST_TEXT_NUMERIC}, {"localhost", HOST_TEXT_NAME},
    {" a", HOST_TEXT_NAME},          {"\n", HOST_TEXT_NAME},
};

TEST(HostTextReading, KindsOfTheIpv4Reading)
{
    for (const auto& c : ipv4_kinds) {
        host_address address{};
        EXPECT_EQ(read_host_text(c.text, &address), c.kind) << shown(c.text);
    }
}

// Texts that give an address: its family and bytes, and its written form.
const struct {
    const char* text;
    // The kind tells how the text was spelled, the family what address came out. They differ for
    // v4-mapped texts, which are HOST_TEXT_IPV6 with family V4.
    int kind;
    uint8_t family;
    // An IPv4 address uses the first four bytes. The initialiser leaves the other twelve zero, and
    // the comparison covers all sixteen, so reading must clear them too.
    uint8_t bytes[16];
    const char* written;
} accepted[] = {
    {"1.2.3.4", HOST_TEXT_DOTTED, V4, {1, 2, 3, 4}, "1.2.3.4"},
    {"255.255.255.255", HOST_TEXT_DOTTED, V4, {255, 255, 255, 255}, "255.255.255.255"},
    // Each group is the decimal number it shows, leading zeros and all.
    {"127.0.0.010", HOST_TEXT_DOTTED, V4, {127, 0, 0, 10}, "127.0.0.10"},
    {"192.168.1.08", HOST_TEXT_DOTTED, V4, {192, 168, 1, 8}, "192.168.1.8"},
    {"192.168.001.020", HOST_TEXT_DOTTED, V4, {192, 168, 1, 20}, "192.168.1.20"},
    {"09.1.1.1", HOST_TEXT_DOTTED, V4, {9, 1, 1, 1}, "9.1.1.1"},
    {"0255.0.00000000000000000000001.7", HOST_TEXT_DOTTED, V4, {255, 0, 1, 7}, "255.0.1.7"},
    {"::1", HOST_TEXT_IPV6, V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
    {"[::1]", HOST_TEXT_IPV6, V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
    {"0:0:0:0:0:0:0:1", HOST_TEXT_IPV6, V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
     "::1"},
    {"::0.0.0.1", HOST_TEXT_IPV6, V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
    {"2001:0db8::0001", HOST_TEXT_IPV6, V6,
     {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "2001:db8::1"},
    {"2001:DB8::aBcD", HOST_TEXT_IPV6, V6,
     {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xab, 0xcd}, "2001:db8::abcd"},
    {"[2001:db8:0:0:1:0:0:1]", HOST_TEXT_IPV6, V6,
     {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "2001:db8::1:0:0:1"},
    {"2001:db8:0:1:1:1:1:1", HOST_TEXT_IPV6, V6,
     {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, "2001:db8:0:1:1:1:1:1"},
    {"1:2:3:4:5:6:7:8", HOST_TEXT_IPV6, V6, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8},
     "1:2:3:4:5:6:7:8"},
    // "::" may stand for a single zero group; it is not written for one.
    {"1:2:3:4:5:6:7::", HOST_TEXT_IPV6, V6, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0},
     "1:2:3:4:5:6:7:0"},
    {"::2:3:4:5:6:7:8", HOST_TEXT_IPV6, V6, {0, 0, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8},
     "0:2:3:4:5:6:7:8"},
    {"1::", HOST_TEXT_IPV6, V6, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "1::"},
    // Link-local, without a zone, as it is.
    {"FE80::", HOST_TEXT_IPV6, V6, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     "fe80::"},
    {"[fe80::1:2]", HOST_TEXT_IPV6, V6, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2},
     "fe80::1:2"},
    // An address, not ::1 and a port.
    {"::1:80", HOST_TEXT_IPV6, V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0x80},
     "::1:80"},
    {"[FFFF:ffff:FFFF:ffff:FFFF:ffff:FFFF:ffff]", HOST_TEXT_IPV6, V6,
     {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
      0xff},
     "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
    // A dotted tail in place of the last two groups, written in hex.
    {"1:2:3:4:5:6:1.2.3.4", HOST_TEXT_IPV6, V6,
     {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 2, 3, 4}, "1:2:3:4:5:6:102:304"},
    {"::1.2.3.4", HOST_TEXT_IPV6, V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4},
     "::102:304"},
    {"::fffe:1.2.3.4", HOST_TEXT_IPV6, V6,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xfe, 1, 2, 3, 4}, "::fffe:102:304"},
    {"1::ffff:1.2.3.4", HOST_TEXT_IPV6, V6,
     {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 1, 2, 3, 4}, "1::ffff:102:304"},
    {"::ffff:1:2:3", HOST_TEXT_IPV6, V6,
     {0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 1, 0, 2, 0, 3}, "::ffff:1:2:3"},
    // v4-mapped: the IPv4 address, in any spelling.
    {"::ffff:127.0.0.1", HOST_TEXT_IPV6, V4, {127, 0, 0, 1}, "127.0.0.1"},
    {"::FFFF:7f00:1", HOST_TEXT_IPV6, V4, {127, 0, 0, 1}, "127.0.0.1"},
    {"[::ffff:10.99.0.1]", HOST_TEXT_IPV6, V4, {10, 99, 0, 1}, "10.99.0.1"},
    {"0:0:0:0:0:ffff:192.168.1.08", HOST_TEXT_IPV6, V4, {192, 168, 1, 8}, "192.168.1.8"},
    {"::ffff:127.000.0.010", HOST_TEXT_IPV6, V4, {127, 0, 0, 10}, "127.0.0.10"},
};

TEST(HostTextReading, AcceptedTextsGiveTheirAddress)
{
    for (const auto& c : accepted) {
        SCOPED_TRACE(shown(c.text));
        host_address address;
        // Filled with a pattern so that a byte which read_host_text forgets to set shows up as
        // 0x5a, where a cleared structure would hide it.
        std::memset(&address, 0x5a, sizeof address);
        // Fatal, since after a wrong kind the address may still hold the pattern and the checks
        // below would mean nothing.
        ASSERT_EQ(read_host_text(c.text, &address), c.kind);
        EXPECT_EQ(address.family, c.family);
        EXPECT_EQ(std::memcmp(address.bytes, c.bytes, sizeof c.bytes), 0);
        EXPECT_EQ(written(address), c.written);
        // The written form reads back as the same address.
        host_address again{};
        int kind = c.family == V4 ? HOST_TEXT_DOTTED : HOST_TEXT_IPV6;
        EXPECT_EQ(read_host_text(c.written, &again), kind);
        // Compares the whole structures. One was filled with 0x5a before reading and the other
        // with zeros, so they agree only if reading sets every byte.
        EXPECT_EQ(std::memcmp(&again, &address, sizeof address), 0);
    }
}

// Texts that give no address: *address is left as it was.
const struct {
    const char* text;
    int kind;
} without_address[] = {
    {"127.1", HOST_TEXT_NUMERIC},
    {"2130706433", HOST_TEXT_NUMERIC},
    {"0x7f.0.0.1", HOST_TEXT_NUMERIC},
    {"1.2.3", HOST_TEXT_NUMERIC},
    {"1.2.3.4.5", HOST_TEXT_NUMERIC},
    {"256.0.0.1", HOST_TEXT_NUMERIC},
    {"0", HOST_TEXT_NUMERIC},
    {"1.2.3.4a", HOST_TEXT_NAME},
    {"fe80", HOST_TEXT_NAME},
    // Brackets alone decide nothing, unless the text starts with one.
    {"]", HOST_TEXT_NAME},
    {"a[b]", HOST_TEXT_NAME},
    {"0.0.0.0", HOST_TEXT_UNSPECIFIED},
    {"000.0.00.0", HOST_TEXT_UNSPECIFIED},
    {"::", HOST_TEXT_UNSPECIFIED},
    {"0::0", HOST_TEXT_UNSPECIFIED},
    {"0:0:0:0:0:0:0:0", HOST_TEXT_UNSPECIFIED},
    {"0000::", HOST_TEXT_UNSPECIFIED},
    {"[::]", HOST_TEXT_UNSPECIFIED},
    {"::0.0.0.0", HOST_TEXT_UNSPECIFIED},
    {"::ffff:0.0.0.0", HOST_TEXT_UNSPECIFIED},
    {"[::ffff:0:0]", HOST_TEXT_UNSPECIFIED},
    {"host:80", HOST_TEXT_WITH_PORT},
    {"127.0.0.1:80", HOST_TEXT_WITH_PORT},
    {"localhost:8080", HOST_TEXT_WITH_PORT},
    {"1:80", HOST_TEXT_WITH_PORT},
    {"x:007", HOST_TEXT_WITH_PORT},
    {"[::1]:80", HOST_TEXT_WITH_PORT},
    {"[::]:80", HOST_TEXT_WITH_PORT},
    {"[::ffff:127.0.0.1]:12000", HOST_TEXT_WITH_PORT},
    {"1::2::3", HOST_TEXT_BAD_IPV6},
    {"::1::", HOST_TEXT_BAD_IPV6},
    {"12345::1", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:6:7:00008", HOST_TEXT_BAD_IPV6},
    {"g::1", HOST_TEXT_BAD_IPV6},
    {"0x1::", HOST_TEXT_BAD_IPV6},
    {"fe80::1%eth0", HOST_TEXT_BAD_IPV6},
    {"fe80::1%25eth0", HOST_TEXT_BAD_IPV6},
    {"[fe80::1%eth0]", HOST_TEXT_BAD_IPV6},
    {"2001:db8::/64", HOST_TEXT_BAD_IPV6},
    {"[2001:db8::]/64", HOST_TEXT_BAD_IPV6},
    {"[", HOST_TEXT_BAD_IPV6},
    {"[::1", HOST_TEXT_BAD_IPV6},
    {"::1]", HOST_TEXT_BAD_IPV6},
    {"[]", HOST_TEXT_BAD_IPV6},
    {"[]:80", HOST_TEXT_BAD_IPV6},
    {"[[::1]]", HOST_TEXT_BAD_IPV6},
    {"[::1]]", HOST_TEXT_BAD_IPV6},
    {"[::1]x", HOST_TEXT_BAD_IPV6},
    {"[localhost]", HOST_TEXT_BAD_IPV6},
    {"[localhost]:80", HOST_TEXT_BAD_IPV6},
    {"[1.2.3.4]", HOST_TEXT_BAD_IPV6},
    {"[1.2.3.4]:80", HOST_TEXT_BAD_IPV6},
    {":", HOST_TEXT_BAD_IPV6},
    {":::", HOST_TEXT_BAD_IPV6},
    {":::1", HOST_TEXT_BAD_IPV6},
    {"1:::2", HOST_TEXT_BAD_IPV6},
    {"1::2:::", HOST_TEXT_BAD_IPV6},
    {":1::2", HOST_TEXT_BAD_IPV6},
    {"1::2:", HOST_TEXT_BAD_IPV6},
    {":1:2:3:4:5:6:7:8", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:6:7:8:", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:6:7:8:9", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:6:7", HOST_TEXT_BAD_IPV6},
    {"::1:2:3:4:5:6:7:8", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4::5:6:7:8", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:6:7:1.2.3.4", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:6::1.2.3.4", HOST_TEXT_BAD_IPV6},
    {"1:2:3:4:5:1.2.3.4", HOST_TEXT_BAD_IPV6},
    {"::ffff:1.2.3", HOST_TEXT_BAD_IPV6},
    {"::ffff:1.2.3.4.5", HOST_TEXT_BAD_IPV6},
    {"::ffff:1.2.3.4.", HOST_TEXT_BAD_IPV6},
    {"::ffff:256.1.1.1", HOST_TEXT_BAD_IPV6},
    {"::ffff:0x7f.0.0.1", HOST_TEXT_BAD_IPV6},
    {"::ffff:127.1", HOST_TEXT_BAD_IPV6},
    {"::1.2.3.4:5", HOST_TEXT_BAD_IPV6},
    {"1.2.3.4::", HOST_TEXT_BAD_IPV6},
    {" ::1", HOST_TEXT_BAD_IPV6},
    {"::1 ", HOST_TEXT_BAD_IPV6},
    {":: 1", HOST_TEXT_BAD_IPV6},
    {"[ ::1]", HOST_TEXT_BAD_IPV6},
    {"[::1]:", HOST_TEXT_BAD_IPV6},
    {"[::1]:80a", HOST_TEXT_BAD_IPV6},
    {"[::1]:-80", HOST_TEXT_BAD_IPV6},
    {"[::1]:80:81", HOST_TEXT_BAD_IPV6},
    {"[::1] :80", HOST_TEXT_BAD_IPV6},
    {"host:", HOST_TEXT_BAD_IPV6},
    {":80", HOST_TEXT_BAD_IPV6},
    {"host:port", HOST_TEXT_BAD_IPV6},
    {"host: 80", HOST_TEXT_BAD_IPV6},
    {"host:80:90", HOST_TEXT_BAD_IPV6},
    {"a]:80", HOST_TEXT_BAD_IPV6},
    {"a[b]:80", HOST_TEXT_BAD_IPV6},
};

TEST(HostTextReading, TextsWithoutAnAddress)
{
    host_address untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    for (const auto& c : without_address) {
        host_address address = untouched;
        EXPECT_EQ(read_host_text(c.text, &address), c.kind) << shown(c.text);
        // The caller's address must survive every refusal, also when the text fails late, as in
        // ::ffff:1.2.3.4.5, where most of an address has already been read.
        EXPECT_EQ(std::memcmp(&address, &untouched, sizeof address), 0) << shown(c.text);
    }
    // Texts of any length, each character read a bounded number of times.
    const struct {
        std::string text;
        int kind;
    } long_texts[] = {
        {std::string(100000, ':'), HOST_TEXT_BAD_IPV6},
        {"::" + std::string(70000, 'f'), HOST_TEXT_BAD_IPV6},
        {"[" + std::string(70000, '1'), HOST_TEXT_BAD_IPV6},
        {"::ffff:" + std::string(70000, '0') + "1.2.3.4", HOST_TEXT_IPV6},
        {std::string(70000, '1') + ":80", HOST_TEXT_WITH_PORT},
        {"[::1]:" + std::string(70000, '9'), HOST_TEXT_WITH_PORT},
        {std::string(50000, '.'), HOST_TEXT_NAME},
    };
    for (const auto& c : long_texts) {
        host_address address{};
        // A failure prints the length, not the text, which may have 100000 characters.
        EXPECT_EQ(read_host_text(c.text.c_str(), &address), c.kind) << c.text.size();
    }
}

TEST(AddressText, Rfc5952Form)
{
    // Runs of zero groups decide the form. 2001:0:0:1:0:0:0:1 has a run of two and then one of
    // three, so the later one becomes "::". In 0:0:0:1:0:0:0:1 both runs have three groups, and
    // the first one is taken.
    const struct {
        uint8_t family;
        // Two bytes make a group, high byte first: 0x0c, 0xd0 is written cd0, and 0x10, 0 is
        // written 1000.
        uint8_t bytes[16];
        const char* text;
    } cases[] = {
        {V6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "2001:db8::1"},
        // The first of two equally long runs; a longer later one wins.
        {V6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "2001:db8::1:0:0:1"},
        {V6, {0x20, 0x01, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, "2001:0:0:1::1"},
        {V6, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, "::1:0:0:0:1"},
        {V6, {0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, "1:0:0:2::"},
        // A single zero group is "0", never "::".
        {V6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, "2001:db8:0:1:1:1:1:1"},
        {V6, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, "0:1:0:1:0:1:0:1"},
        {V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {V6, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "fe80::"},
        {V6, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        // Leading zeros dropped, trailing ones kept, lower case.
        {V6, {0, 0xab, 0x0c, 0xd0, 0xf0, 0x0d, 0x10, 0, 0, 0, 0x0a, 0xbc, 0, 0, 0, 0},
         "ab:cd0:f00d:1000:0:abc::"},
        // Family 6 is always hex groups, also for the v4-mapped prefix.
        {V6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1}, "::ffff:7f00:1"},
        {V6,
         {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
          0xff},
         "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
        {V4, {192, 168, 1, 20}, "192.168.1.20"},
        {V4, {0, 0, 0, 0}, "0.0.0.0"},
        {V4, {255, 255, 255, 255}, "255.255.255.255"},
        {V4, {10, 0, 200, 7}, "10.0.200.7"},
    };
    for (const auto& c : cases) {
        host_address address{};
        // The address is built by hand, not read from a text, because read_host_text turns the
        // v4-mapped prefix into family V4 and could never give the IPv6 form that is checked here.
        address.family = c.family;
        std::memcpy(address.bytes, c.bytes, sizeof c.bytes);
        EXPECT_EQ(written(address), c.text);
    }
}

} // namespace
