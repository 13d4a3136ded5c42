// The key-down translation over keys and modifier states.
#include "host/key_translation.h"

#include "host/key_codes.h"

#include <gtest/gtest.h>

namespace {

struct key_case {
    const char* what;
    int virtual_key;
    key_modifiers mods;
    int code;
};

constexpr key_modifiers N = {false, false, false}, S = {true, false, false},
                        C = {false, true, false}, A = {false, false, true},
                        SC = {true, true, false}, SA = {true, false, true},
                        CA = {false, true, true}, SCA = {true, true, true};

const key_case KEY_CASES[] = {
    {"Backspace", 8, N, KEY_BACKSPACE},
    {"Shift+Backspace (Shift not listed)", 8, S, KEY_BACKSPACE},
    {"Ctrl+Backspace", 8, C, KEY_CTRL_BACKSPACE},
    {"Alt+Backspace (Alt not listed)", 8, A, KEY_BACKSPACE},
    {"Tab", 9, N, KEY_TAB},
    {"Shift+Tab", 9, S, -15},
    {"Ctrl+Shift+Tab: Shift wins", 9, SC, -15},
    {"Ctrl+Tab", 9, C, -148},
    {"Enter", 13, N, KEY_ENTER},
    {"Ctrl+Enter", 13, C, 10},
    {"Escape with every modifier", 27, SCA, 27},
    {"Page Up", 33, N, -73},
    {"Ctrl+Alt+Page Up: Ctrl first", 33, CA, -132},
    {"Alt+Page Down", 34, A, -161},
    {"Shift+End ignored", 35, S, -79},
    {"Alt+Home", 36, A, -151},
    {"Ctrl+Left", 37, C, -115},
    {"Alt+Left (Alt not listed)", 37, A, -75},
    {"Shift+Up ignored", 38, S, -72},
    {"Ctrl+Right", 39, C, -116},
    {"Ctrl+Down ignored", 40, C, -80},
    {"Insert", 45, N, -82},
    {"Shift+Insert", 45, S, 22},
    {"Ctrl+Insert", 45, C, -146},
    {"Shift+Ctrl+Insert: Shift wins", 45, SC, 22},
    {"Alt+Insert", 45, A, -162},
    {"Delete", 46, N, -83},
    {"Ctrl+Delete", 46, C, -147},
    {"Alt+Delete", 46, A, -163},
    {"F1", 112, N, KEY_F1},
    {"F10", 121, N, -68},
    {"Shift+F1", 112, S, -84},
    {"Ctrl+F10", 121, C, -103},
    {"Alt+F3", 114, A, -106},
    {"Shift+Ctrl+F5: Shift wins", 116, SC, 28 - 116},
    {"Alt+F4 goes to the default handling", 115, A, 0},
    {"Shift+Alt+F4 too", 115, SA, 0},
    {"Ctrl+Alt+F4 too", 115, CA, 0},
    {"Shift+F4", 115, S, 28 - 115},
    {"F11", 122, N, -133},
    {"F12", 123, N, -134},
    {"Shift+F12", 123, S, -136},
    {"Ctrl+F11", 122, C, -137},
    {"Alt+F12", 123, A, -140},
    {"A alone is typed text", 65, N, 0},
    {"Ctrl+C is typed text (character 3)", 67, C, 0},
    {"Alt+A", 65, A, -321},
    {"Alt+Shift+A", 65, SA, -321},
    {"AltGr (Ctrl+Alt)+A", 65, CA, -321},
    {"Alt+Z", 90, A, KEY_ALT_Z},
    {"Alt+1 has no code", 49, A, 0},
    {"space", 32, N, 0},
    {"Shift itself", 16, S, 0},
    {"unlisted key (Pause)", 19, N, 0},
};

TEST(KeyTranslation, TableOverKeysAndModifiers)
{
    for (const key_case& c : KEY_CASES)
        EXPECT_EQ(translate_key_down(c.virtual_key, c.mods), c.code) << c.what;
}

TEST(KeyTranslation, FunctionKeyRangesAreContiguous)
{
    for (int i = 0; i < 10; ++i) {
        if (i == 3)
            continue;
        EXPECT_EQ(translate_key_down(112 + i, A), KEY_ALT_F1 - i);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(translate_key_down(112 + i, N), KEY_F1 - i);
        EXPECT_EQ(translate_key_down(112 + i, S), KEY_SHIFT_F1 - i);
        EXPECT_EQ(translate_key_down(112 + i, C), KEY_CTRL_F1 - i);
    }
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(translate_key_down(65 + i, SCA), KEY_ALT_A - i);
}

TEST(KeyTranslation, ModifiersComeFromTheKeyDownItself)
{
    constexpr uint32_t PLAIN = 0x001E0001, ALT_CONTEXT = PLAIN | (1u << 29);
    constexpr int16_t UP = 0, TOGGLED = 1, DOWN = -128, DOWN_TOGGLED = -127;
    struct state_case {
        const char* what;
        uint32_t key_data;
        int16_t shift, ctrl, alt;
        key_modifiers expected;
    };
    const state_case cases[] = {
        {"nothing down", PLAIN, UP, UP, UP, N},
        {"a toggle bit alone is not down", PLAIN, TOGGLED, TOGGLED, TOGGLED, N},
        {"Shift down", PLAIN, DOWN, UP, UP, S},
        {"Ctrl down and toggled", PLAIN, UP, DOWN_TOGGLED, UP, C},
        {"Alt from the context code", ALT_CONTEXT, UP, UP, UP, A},
        {"Alt from the key state (Ctrl+Alt keys)", PLAIN, UP, DOWN, DOWN, CA},
        {"all three", ALT_CONTEXT, DOWN, DOWN, DOWN, SCA},
        // A repeat (bit 30) or a release bit does not stand for Alt.
        {"other bits of the key data", PLAIN | (1u << 30) | (1u << 31) | (1u << 24), UP, UP, UP, N},
    };
    for (const state_case& c : cases) {
        key_modifiers got = modifiers_at_key_down(c.key_data, c.shift, c.ctrl, c.alt);
        EXPECT_EQ(got.shift, c.expected.shift) << c.what;
        EXPECT_EQ(got.ctrl, c.expected.ctrl) << c.what;
        EXPECT_EQ(got.alt, c.expected.alt) << c.what;
    }
}

} // namespace
