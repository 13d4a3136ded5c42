// Fuzz target: the strict dotted-address test against a reading of the rule
// of its own (split at every '.', exactly four groups, each one or more
// decimal digits of value at most 255, leading zeros allowed), the numeric
// last label against the same splitting, and the normalised dotted text,
// which must read back as the same four bytes.
//
// Input: the first four bytes are an address for the text round trip; all
// of the input, up to its first NUL, is the host text.
#include "fuzz/fuzz_check.h"
#include "net/address_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split_at_dots(const std::string& text)
{
    std::vector<std::string> groups(1);
    for (char c : text) {
        if (c == '.')
            groups.emplace_back();
        else
            groups.back().push_back(c);
    }
    return groups;
}

// The four values when the text has the strict form, else an empty vector.
std::vector<int> strict_groups(const std::string& text)
{
    std::vector<std::string> groups = split_at_dots(text);
    if (groups.size() != 4)
        return {};
    std::vector<int> values;
    for (const std::string& g : groups) {
        if (g.empty())
            return {};
        std::size_t first = 0;
        for (char c : g)
            if (c < '0' || c > '9')
                return {};
        while (first + 1 < g.size() && g[first] == '0')
            ++first;
        std::string digits = g.substr(first);
        if (digits.size() > 3 || std::stoi(digits) > 255)
            return {};
        values.push_back(std::stoi(digits));
    }
    return values;
}

bool only_of(const std::string& text, const char* allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// The last of the groups split at '.', after one final '.' is dropped.
bool numeric_last_label(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    std::string last = split_at_dots(text).back();
    if (last.size() > 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'))
        return only_of(last.substr(2), "0123456789abcdefABCDEF");
    return only_of(last, "0123456789");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The text in an allocation of its own length, so that a read past its
    // NUL is reported.
    std::string host(reinterpret_cast<const char*>(data), size);
    host = host.substr(0, host.find('\0'));
    std::vector<char> text(host.begin(), host.end());
    text.push_back('\0');

    std::vector<int> groups = strict_groups(host);
    bool strict = dotted_form_is_strict(text.data());
    REQUIRE(strict == !groups.empty());
    bool all_ones = dotted_form_is_all_ones(text.data());
    REQUIRE(all_ones == (host == "255.255.255.255"));
    REQUIRE(!all_ones || strict);
    REQUIRE(last_label_is_numeric(text.data()) == numeric_last_label(host));
    // Every strict text ends in a numeric label.
    REQUIRE(!strict || last_label_is_numeric(text.data()));

    if (size >= 4) {
        uint32_t address;
        std::memcpy(&address, data, sizeof address);
        char out[DOTTED_TEXT_SIZE + 8];
        std::memset(out, '#', sizeof out);
        format_dotted_address(address, out);
        REQUIRE(std::memchr(out, '\0', DOTTED_TEXT_SIZE) != nullptr);
        REQUIRE(out[DOTTED_TEXT_SIZE] == '#');
        std::vector<int> back = strict_groups(out);
        REQUIRE(dotted_form_is_strict(out) && back.size() == 4);
        for (int i = 0; i < 4; ++i)
            REQUIRE(back[static_cast<std::size_t>(i)] == data[i]);
        // No leading zeros in the normalised text.
        for (const std::string& g : split_at_dots(out))
            REQUIRE(g.size() == 1 || g[0] != '0');
    }
    return 0;
}
