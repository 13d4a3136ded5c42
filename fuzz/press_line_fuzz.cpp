// Fuzz target: the press line of two typed texts of any bytes. The line is
// printable ASCII only, the words after "press" come in their fixed order,
// and unquoting each typed text (\" \\ \xHH) gives back its first 99 bytes:
// no typed byte can end the line or a field, and none is lost.
#include "app/press_line.h"
#include "fuzz/fuzz_check.h"
#include "net/net.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads the quoted value that starts at pos (which must be '"') and returns
// it; pos moves past the closing quote.
std::string unquote(const std::string& line, std::size_t& pos)
{
    REQUIRE(line[pos] == '"');
    std::string value;
    for (++pos;; ++pos) {
        REQUIRE(pos < line.size());
        char c = line[pos];
        if (c == '"')
            break;
        if (c != '\\') {
            value += c;
            continue;
        }
        char next = line[++pos];
        if (next == '"' || next == '\\') {
            value += next;
            continue;
        }
        REQUIRE(next == 'x');
        int high = hex_value(line[pos + 1]);
        int low = hex_value(line[pos + 2]);
        REQUIRE(high >= 0 && low >= 0);
        value += static_cast<char>(high * 16 + low);
        pos += 2;
    }
    ++pos;
    return value;
}

void expect_word(const std::string& line, std::size_t& pos, const char* word)
{
    std::size_t n = std::strlen(word);
    REQUIRE(line.compare(pos, n, word) == 0);
    pos += n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The first NUL (or the middle) divides the input into the two texts.
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    if (split == std::string::npos)
        split = size / 2;
    std::string address = input.substr(0, split);
    std::string port = split < size ? input.substr(split + 1) : "";
    port = port.substr(0, port.find('\0'));

    press_facts facts{address.c_str(), nullptr, port.c_str(), static_cast<int32_t>(size),
                      VERDICT_BAD_ADDRESS, ADDRESS_UNRESOLVED, 11001, 3, NOT_MEASURED, 0, 0};
    char out[PRESS_LINE_SIZE];
    std::size_t length = format_press_line(out, facts);
    const std::string line(out);
    REQUIRE(line.size() == length && length < PRESS_LINE_SIZE);
    for (char c : line)
        REQUIRE(c >= 0x20 && c < 0x7F);

    std::size_t pos = 0;
    expect_word(line, pos, "press address=");
    REQUIRE(unquote(line, pos) == address.substr(0, 99));
    expect_word(line, pos, " resolved=none port=");
    REQUIRE(unquote(line, pos) == port.substr(0, 99));
    expect_word(line, pos, " port_value=");
    REQUIRE(line.substr(pos) == std::to_string(size) +
                                    " verdict=ip_illegal rule=unresolved resolver_error=11001"
                                    " lookup_ms=3 connect_ms=none addresses=0 watch=0");
    return 0;
}
