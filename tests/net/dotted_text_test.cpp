// The strict dotted form and the normalised dotted text on plain values. No
// platform: also built natively.
#include "net/address_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

TEST(DottedText, StrictFourGroupForm)
{
    // A group is judged by its value and not its length: "0255" and a 1 behind a long run of zeros
    // both pass, since leading zeros add nothing.
    const char* passing[] = {"192.168.1.20", "0.0.0.0", "255.255.255.255", "192.168.001.020",
                             "0255.0.00000000000000000000001.7", "1.2.3.4"};
    for (const char* text : passing)
        EXPECT_TRUE(dotted_form_is_strict(text)) << text;
    // Exactly four groups of digits from 0 to 255 are wanted, with no sign, blank or extra dot.
    // The group of twenty nines is too large even for 64 bits, so a sum that wrapped instead of
    // stopping could land in range.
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

TEST(DottedText, HostTextKinds)
{
    const struct {
        const char* text;
        int kind;
    } cases[] = {
        {"", HOST_TEXT_EMPTY},          {" ", HOST_TEXT_EMPTY},
        {"\t \t", HOST_TEXT_EMPTY},     {nullptr, HOST_TEXT_EMPTY},
        {"1.2.3.4", HOST_TEXT_DOTTED},  {"192.168.1.08", HOST_TEXT_DOTTED},
        {"192.168.", HOST_TEXT_NUMERIC}, {" 1.2.3.4", HOST_TEXT_NUMERIC},
        {"999.1.1.1", HOST_TEXT_NUMERIC}, {"localhost", HOST_TEXT_NAME},
        {" a", HOST_TEXT_NAME},         {"\n", HOST_TEXT_NAME},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_host_text(c.text), c.kind) << (c.text ? c.text : "(null)");
}

TEST(DottedText, AllOnesAndNormalisedText)
{
    EXPECT_TRUE(dotted_form_is_all_ones("255.255.255.255"));
    // The text is compared, not the value: the last group here is also 255 and passes the strict
    // form, yet its leading zero makes the answer false.
    EXPECT_FALSE(dotted_form_is_all_ones("255.255.255.0255"));
    EXPECT_FALSE(dotted_form_is_all_ones(nullptr));

    // The bytes stand in network order, first group first. Copying them with memcpy keeps that
    // order in memory on any machine, whereas an integer literal would depend on the byte order.
    const unsigned char bytes[][4] = {{192, 168, 1, 20}, {0, 0, 0, 0}, {255, 255, 255, 255},
                                      {10, 0, 200, 7}};
    const char* texts[] = {"192.168.1.20", "0.0.0.0", "255.255.255.255", "10.0.200.7"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        uint32_t address;
        std::memcpy(&address, bytes[i], sizeof address);
        char out[DOTTED_TEXT_SIZE];
        // With the buffer full of x, a terminator that was not written cannot be hidden by a zero
        // that happened to be there.
        std::memset(out, 'x', sizeof out);
        format_dotted_address(address, out);
        EXPECT_STREQ(out, texts[i]);
    }
}

} // namespace
