// Fuzz target: stripping the '&' markers of a button label of n bytes (not
// NUL-terminated, in an allocation of exactly n bytes) into a buffer of
// exactly n + 1 bytes, against a reading of the rule of its own: each '&'
// is dropped and the byte after it is kept as it is; that byte becomes the
// hotkey unless it is an '&' (then the hotkey stays), and a final '&' makes
// the hotkey 0.
#include "fuzz/fuzz_check.h"
#include "win/model.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    std::vector<char> label(data, data + size);
    std::vector<char> text(size + 1, '#');

    std::string expected;
    char expected_hotkey = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (label[i] != '&') {
            expected.push_back(label[i]);
            continue;
        }
        if (i + 1 == size) {
            expected_hotkey = 0;
            break;
        }
        char after = label[++i];
        if (after != '&')
            expected_hotkey = after;
        expected.push_back(after);
    }

    int32_t text_length = -1;
    char hotkey = '#';
    strip_hotkey(label.data(), static_cast<int32_t>(size), text.data(), &text_length, &hotkey);
    REQUIRE(text_length == static_cast<int32_t>(expected.size()));
    REQUIRE(std::memcmp(text.data(), expected.data(), expected.size()) == 0);
    REQUIRE(text[expected.size()] == '\0');
    REQUIRE(hotkey == expected_hotkey);
    return 0;
}
