// The port text conversion, including texts whose digits exceed an int.
#include "app/port_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

TEST(PortText, ReadsLikeAtoiAndSaturates)
{
    // Leading blanks and one sign are read over and the number ends at the first other character,
    // so "8 0" gives 8 and "- 1" gives 0. 65536 comes back unchanged because no port range is
    // applied here, and 4294967297 must saturate where a 32-bit wrap would give 1.
    const std::pair<const char*, int32_t> cases[] = {
        {"12000", 12000}, {"0", 0}, {"65535", 65535}, {"65536", 65536}, {"1", 1},
        {"  80  ", 80}, {"\t80", 80}, {"80x", 80}, {"8 0", 8}, {"+80", 80}, {"-80", -80},
        {"", 0}, {"x80", 0}, {"+", 0}, {"- 1", 0}, {"00080", 80},
        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"4294967297", INT32_MAX},
        {"99999999999999999999999999", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN}, {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(port_text_value(text), value) << "[" << text << "]";
}

} // namespace
