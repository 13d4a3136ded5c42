// Fuzz target: the reading of host texts against a reading of the rules of
// its own, built differently (the text split into strings at "::", ':' and
// '.'), and the written form of addresses against a writer of its own, which
// must also read back as the same address. The strict dotted form and the
// numeric last label are checked against the same splitting.
//
// Input: all of it, up to its first NUL, is the host text. When it has at
// least 18 bytes, they also make an address to write: byte 0's low bit picks
// the family (set: IPv6), byte 1's bits zero the matching 16-bit groups (so
// that runs of zero groups are common), bytes 2..17 are the address.
#include "fuzz/fuzz_check.h"
#include "net/address_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

bool only_of(const std::string& text, const char* allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// The four values when the text has the strict form, else an empty vector.
std::vector<int> strict_groups(const std::string& text)
{
    std::vector<std::string> groups = split(text, '.');
    if (groups.size() != 4)
        return {};
    std::vector<int> values;
    for (const std::string& g : groups) {
        if (!only_of(g, "0123456789"))
            return {};
        std::string digits = g.substr(std::min(g.find_first_not_of('0'), g.size() - 1));
        if (digits.size() > 3 || std::stoi(digits) > 255)
            return {};
        values.push_back(std::stoi(digits));
    }
    return values;
}

// The last of the groups split at '.', after one final '.' is dropped.
bool numeric_last_label(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    std::string last = split(text, '.').back();
    if (last.size() > 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'))
        return only_of(last.substr(2), "0123456789abcdefABCDEF");
    return only_of(last, "0123456789");
}

// The 16-bit groups of one side of "::" (all of a literal without one), a
// dotted tail allowed at the very end; false when a piece is neither.
bool side_groups(const std::string& side, bool tail_allowed, std::vector<unsigned>& groups)
{
    if (side.empty())
        return true;
    std::vector<std::string> pieces = split(side, ':');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.find('.') != std::string::npos) {
            std::vector<int> v4 = strict_groups(piece);
            if (!tail_allowed || i + 1 != pieces.size() || v4.empty())
                return false;
            groups.push_back(static_cast<unsigned>(v4[0] * 256 + v4[1]));
            groups.push_back(static_cast<unsigned>(v4[2] * 256 + v4[3]));
        } else {
            if (piece.size() > 4 || !only_of(piece, "0123456789abcdefABCDEF"))
                return false;
            groups.push_back(static_cast<unsigned>(std::stoul(piece, nullptr, 16)));
        }
    }
    return true;
}

// The 16 bytes of an IPv6 literal, or an empty vector.
std::vector<uint8_t> literal_bytes(const std::string& text)
{
    std::size_t gap = text.find("::");
    // A second "::", overlapping the first or not.
    if (gap != std::string::npos && text.find("::", gap + 1) != std::string::npos)
        return {};
    std::vector<unsigned> head, tail;
    if (gap == std::string::npos) {
        if (!side_groups(text, true, head) || head.size() != 8)
            return {};
    } else {
        std::string after = text.substr(gap + 2);
        if (!side_groups(text.substr(0, gap), false, head) || !side_groups(after, true, tail) ||
            head.size() + tail.size() > 7)
            return {};
        head.resize(8 - tail.size(), 0);
        head.insert(head.end(), tail.begin(), tail.end());
    }
    std::vector<uint8_t> bytes;
    for (unsigned g : head) {
        bytes.push_back(static_cast<uint8_t>(g / 256));
        bytes.push_back(static_cast<uint8_t>(g % 256));
    }
    return bytes;
}

bool is_port(const std::string& text)
{
    return text.size() >= 2 && text[0] == ':' && only_of(text.substr(1), "0123456789");
}

struct expected_reading {
    int kind;
    host_address address;  // for HOST_TEXT_DOTTED and HOST_TEXT_IPV6
};

expected_reading address_reading(int kind, uint8_t family, const std::vector<uint8_t>& bytes)
{
    expected_reading r{kind, host_address{}};
    r.address.family = family;
    std::copy(bytes.begin(), bytes.end(), r.address.bytes);
    bool zero = true;
    for (uint8_t b : bytes)
        zero = zero && b == 0;
    if (zero)
        r.kind = HOST_TEXT_UNSPECIFIED;
    return r;
}

expected_reading literal_reading(const std::vector<uint8_t>& bytes)
{
    const std::vector<uint8_t> mapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(mapped.begin(), mapped.end(), bytes.begin()))
        return address_reading(HOST_TEXT_IPV6, ADDRESS_FAMILY_V4,
                               std::vector<uint8_t>(bytes.begin() + 12, bytes.end()));
    return address_reading(HOST_TEXT_IPV6, ADDRESS_FAMILY_V6, bytes);
}

expected_reading own_reading(const std::string& text)
{
    if (text.find_first_not_of(" \t") == std::string::npos)
        return {HOST_TEXT_EMPTY, {}};
    if (text[0] == '[' || text.find(':') != std::string::npos) {
        if (text[0] == '[') {
            std::size_t close = text.find(']');
            if (close == std::string::npos)
                return {HOST_TEXT_BAD_IPV6, {}};
            std::vector<uint8_t> bytes = literal_bytes(text.substr(1, close - 1));
            std::string rest = text.substr(close + 1);
            if (bytes.empty() || !(rest.empty() || is_port(rest)))
                return {HOST_TEXT_BAD_IPV6, {}};
            if (!rest.empty())
                return {HOST_TEXT_WITH_PORT, {}};
            return literal_reading(bytes);
        }
        std::vector<uint8_t> bytes = literal_bytes(text);
        if (!bytes.empty())
            return literal_reading(bytes);
        std::vector<std::string> parts = split(text, ':');
        bool with_port = parts.size() == 2 && !parts[0].empty() &&
                         text.find_first_of("[]") == std::string::npos &&
                         is_port(":" + parts[1]);
        return {with_port ? HOST_TEXT_WITH_PORT : HOST_TEXT_BAD_IPV6, {}};
    }
    std::vector<int> v4 = strict_groups(text);
    if (!v4.empty())
        return address_reading(HOST_TEXT_DOTTED, ADDRESS_FAMILY_V4,
                               std::vector<uint8_t>(v4.begin(), v4.end()));
    return {numeric_last_label(text) ? HOST_TEXT_NUMERIC : HOST_TEXT_NAME, {}};
}

// The written form: the run compressed is found by trying the longest runs
// first, from the left.
std::string own_text(const host_address& address)
{
    char piece[8];
    if (address.family == ADDRESS_FAMILY_V4) {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            std::snprintf(piece, sizeof piece, "%u", static_cast<unsigned>(address.bytes[i]));
            text += (i > 0 ? "." : "") + std::string(piece);
        }
        return text;
    }
    std::vector<std::string> groups;
    for (int i = 0; i < 8; ++i) {
        unsigned group = address.bytes[2 * i] * 256u + address.bytes[2 * i + 1];
        std::snprintf(piece, sizeof piece, "%x", group);
        groups.push_back(piece);
    }
    auto join = [&groups](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i)
            text += (i > from ? ":" : "") + groups[static_cast<std::size_t>(i)];
        return text;
    };
    for (int length = 8; length >= 2; --length)
        for (int start = 0; start + length <= 8; ++start) {
            bool zeros = true;
            for (int i = start; i < start + length; ++i)
                zeros = zeros && groups[static_cast<std::size_t>(i)] == "0";
            if (zeros)
                return join(0, start) + "::" + join(start + length, 8);
        }
    return join(0, 8);
}

bool same(const host_address& a, const host_address& b)
{
    return a.family == b.family && std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Writes the address (into an allocation of exactly ADDRESS_TEXT_SIZE, so
// that a write past it is reported), compares with the own writer and reads
// it back: the same address, the IPv4 one of a v4-mapped address, or none
// for the unspecified address.
void check_written(const host_address& address)
{
    std::unique_ptr<char[][ADDRESS_TEXT_SIZE]> out(new char[1][ADDRESS_TEXT_SIZE]);
    std::size_t length = format_host_address(address, out[0]);
    REQUIRE(length < ADDRESS_TEXT_SIZE && std::strlen(out[0]) == length);
    REQUIRE(own_text(address) == out[0]);
    const uint8_t* b = address.bytes;
    expected_reading expected =
        address.family == ADDRESS_FAMILY_V4
            ? address_reading(HOST_TEXT_DOTTED, ADDRESS_FAMILY_V4, std::vector<uint8_t>(b, b + 4))
            : literal_reading(std::vector<uint8_t>(b, b + 16));
    host_address back{};
    REQUIRE(read_host_text(out[0], &back) == expected.kind);
    REQUIRE(expected.kind == HOST_TEXT_UNSPECIFIED || same(back, expected.address));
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
    REQUIRE(last_label_is_numeric(text.data()) == numeric_last_label(host));

    expected_reading expected = own_reading(host);
    host_address address;
    std::memset(&address, 0x5a, sizeof address);
    const host_address untouched = address;
    int kind = read_host_text(text.data(), &address);
    REQUIRE(kind == expected.kind);
    if (kind == HOST_TEXT_DOTTED || kind == HOST_TEXT_IPV6) {
        REQUIRE(same(address, expected.address));
        check_written(address);
    } else {
        REQUIRE(std::memcmp(&address, &untouched, sizeof address) == 0);
    }

    if (size >= 18) {
        host_address made{};
        made.family = (data[0] & 1) != 0 ? ADDRESS_FAMILY_V6 : ADDRESS_FAMILY_V4;
        std::memcpy(made.bytes, data + 2, made.family == ADDRESS_FAMILY_V6 ? 16 : 4);
        for (int g = 0; g < 8; ++g)
            if ((data[1] >> g) & 1)
                made.bytes[2 * g] = made.bytes[2 * g + 1] = 0;
        check_written(made);
    }
    return 0;
}
