// The strict dotted-address test and the normalised dotted text.
#include "net/address_text.h"

#include "support/decimal_text.h"

#include <cstring>

namespace {

constexpr int DOTTED_GROUPS = 4;
constexpr int GROUP_MAX = 255;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An empty range gives true, so callers must rule it out first.
bool all_digits(const char* begin, const char* end, bool hex)
{
    for (const char* p = begin; p != end; ++p)
        if (!(hex ? is_hex_digit(*p) : is_digit(*p)))
            return false;
    return true;
}

} // namespace

bool last_label_is_numeric(const char* text)
{
    if (text == nullptr)
        return false;
    const char* end = text + std::strlen(text);
    // Only one final dot is dropped: "1.2." is judged by "2", while "1.." leaves an empty label
    // and gives false.
    if (end != text && end[-1] == '.')
        --end;
    const char* label = end;
    while (label != text && label[-1] != '.')
        --label;
    if (label == end)
        return false;
    // A bare "0x" has no digits after the prefix, so it falls to the decimal test and fails at the
    // 'x'.
    if (end - label > 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X'))
        return all_digits(label + 2, end, true);
    return all_digits(label, end, false);
}

bool dotted_form_is_strict(const char* text)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    for (int group = 0; group < DOTTED_GROUPS; ++group) {
        // Each group needs a digit, which refuses "", "1..2.3" and a leading blank.
        if (!is_digit(*p))
            return false;
        int value = 0;
        // Stops at the first value above 255, so any run of digits is safe.
        while (is_digit(*p)) {
            value = value * 10 + (*p - '0');
            if (value > GROUP_MAX)
                return false;
            ++p;
        }
        // The last group must end at the NUL, so "1.2.3.4." and "1.2.3.4.5" fail.
        char expected = group < DOTTED_GROUPS - 1 ? '.' : '\0';
        if (*p != expected)
            return false;
        ++p;
    }
    return true;
}

int classify_host_text(const char* text)
{
    if (text == nullptr || text[std::strspn(text, " \t")] == '\0')
        return HOST_TEXT_EMPTY;
    if (dotted_form_is_strict(text))
        return HOST_TEXT_DOTTED;
    return last_label_is_numeric(text) ? HOST_TEXT_NUMERIC : HOST_TEXT_NAME;
}

bool dotted_form_is_all_ones(const char* text)
{
    return text != nullptr && std::strcmp(text, "255.255.255.255") == 0;
}

void format_dotted_address(uint32_t network_order_address, char out[DOTTED_TEXT_SIZE])
{
    unsigned char bytes[4];
    // Copying the bytes keeps their memory order, so the first group printed is the first byte in
    // network order on any host.
    std::memcpy(bytes, &network_order_address, sizeof bytes);
    std::size_t n = 0;
    for (int group = 0; group < DOTTED_GROUPS; ++group) {
        if (group > 0)
            out[n++] = '.';
        n += write_decimal(out + n, bytes[group], 1);
    }
}
