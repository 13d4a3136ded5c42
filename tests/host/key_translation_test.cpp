// The key-down translation over keys and modifier states.
#include "host/key_translation.h"

#include "host/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks two steps of key handling that meet in key_modifiers: modifiers_at_key_down builds the
// modifier state from a key-down's data and three key states, and translate_key_down turns a
// virtual key plus that state into a key code. The tests call each step separately, with constant
// inputs, so no window or keyboard is involved. One table pins single keys and the precedence
// between modifiers, loops cover the runs of function keys and letters, and a last table covers
// the modifier state.
struct key_case {
    const char* what;
    int virtual_key;
    key_modifiers mods;
    int code;
};

// The initialisers follow the field order shift, ctrl, alt, so SA is Shift with Alt and CA is Ctrl
// with Alt.
constexpr key_modifiers N = {false, false, false}, S = {true, false, false},
                        C = {false, true, false}, A = {false, false, true},
                        SC = {true, true, false}, SA = {true, false, true},
                        CA = {false, true, true}, SCA = {true, true, true};

// An expected code of 0 means the key gets no code here, as for typed text, Shift itself or
// Alt+F4. Rows with two modifiers fix which is tested first: key 116 with SC must give
// KEY_SHIFT_F5, not the Ctrl code.
const key_case KEY_CASES[] = {
    {"Backspace", 8, N, KEY_BACKSPACE},
    {"Shift+Backspace (Shift not listed)", 8, S, KEY_BACKSPACE},
    {"Ctrl+Backspace", 8, C, KEY_CTRL_BACKSPACE},
    {"Alt+Backspace (Alt not listed)", 8, A, KEY_BACKSPACE},
    {"Tab", 9, N, KEY_TAB},
    {"Shift+Tab", 9, S, KEY_SHIFT_TAB},
    {"Ctrl+Shift+Tab: Shift wins", 9, SC, KEY_SHIFT_TAB},
    {"Ctrl+Tab", 9, C, KEY_CTRL_TAB},
    {"Enter", 13, N, KEY_ENTER},
    {"Ctrl+Enter", 13, C, KEY_CTRL_ENTER},
    {"Escape with every modifier", 27, SCA, KEY_ESCAPE},
    {"Page Up", 33, N, KEY_PAGE_UP},
    {"Ctrl+Alt+Page Up: Ctrl first", 33, CA, KEY_CTRL_PAGE_UP},
    {"Alt+Page Down", 34, A, KEY_ALT_PAGE_DOWN},
    {"Shift+End ignored", 35, S, KEY_END},
    {"Alt+Home", 36, A, KEY_ALT_HOME},
    {"Ctrl+Left", 37, C, KEY_CTRL_LEFT},
    {"Alt+Left (Alt not listed)", 37, A, KEY_LEFT},
    {"Shift+Up ignored", 38, S, KEY_UP},
    {"Ctrl+Right", 39, C, KEY_CTRL_RIGHT},
    {"Ctrl+Down ignored", 40, C, KEY_DOWN},
    {"Insert", 45, N, KEY_INSERT},
    {"Shift+Insert", 45, S, KEY_SHIFT_INSERT},
    {"Ctrl+Insert", 45, C, KEY_CTRL_INSERT},
    {"Shift+Ctrl+Insert: Shift wins", 45, SC, KEY_SHIFT_INSERT},
    {"Alt+Insert", 45, A, KEY_ALT_INSERT},
    {"Delete", 46, N, KEY_DELETE},
    {"Ctrl+Delete", 46, C, KEY_CTRL_DELETE},
    {"Alt+Delete", 46, A, KEY_ALT_DELETE},
    {"F1", 112, N, KEY_F1},
    {"F10", 121, N, KEY_F10},
    {"Shift+F1", 112, S, KEY_SHIFT_F1},
    {"Ctrl+F10", 121, C, KEY_CTRL_F10},
    {"Alt+F3", 114, A, KEY_ALT_F3},
    {"Shift+Ctrl+F5: Shift wins", 116, SC, KEY_SHIFT_F5},
    {"Alt+F4 goes to the default handling", 115, A, 0},
    {"Shift+Alt+F4 too", 115, SA, 0},
    {"Ctrl+Alt+F4 too", 115, CA, 0},
    {"Shift+F4", 115, S, KEY_SHIFT_F4},
    {"F11", 122, N, KEY_F11},
    {"F12", 123, N, KEY_F12},
    {"Shift+F12", 123, S, KEY_SHIFT_F12},
    {"Ctrl+F11", 122, C, KEY_CTRL_F11},
    {"Alt+F12", 123, A, KEY_ALT_F12},
    {"A alone is typed text", 65, N, 0},
    {"Ctrl+C is typed text (character 3)", 67, C, 0},
    {"Alt+A", 65, A, KEY_ALT_A},
    {"Alt+Shift+A", 65, SA, KEY_ALT_A},
    {"AltGr (Ctrl+Alt)+A", 65, CA, KEY_ALT_A},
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
        // Key 112 + 3 is F4, which with Alt yields 0 instead of a code in the run.
        if (i == 3)
            continue;
        // Codes fall as virtual keys rise: i = 2 is key 114 and expects KEY_ALT_F1 - 2, the value
        // the table calls KEY_ALT_F3.
        EXPECT_EQ(translate_key_down(112 + i, A), KEY_ALT_F1 - i);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(translate_key_down(112 + i, N), KEY_F1 - i);
        EXPECT_EQ(translate_key_down(112 + i, S), KEY_SHIFT_F1 - i);
        EXPECT_EQ(translate_key_down(112 + i, C), KEY_CTRL_F1 - i);
    }
    // With all three modifiers down a letter still gets its Alt code; i = 25 is key 90, expecting
    // KEY_ALT_A - 25.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(translate_key_down(65 + i, SCA), KEY_ALT_A - i);
}

TEST(KeyTranslation, ModifiersComeFromTheKeyDownItself)
{
    // Bit 29 of a key message's data is the context code, set while Alt is held.
    constexpr uint32_t PLAIN = 0x001E0001, ALT_CONTEXT = PLAIN | (1u << 29);
    // Key states carry "down" in the high bit and "toggled" in the low bit, so both down values
    // are negative: -128 is 0xFF80 and -127 is 0xFF81.
    constexpr int16_t UP = 0, TOGGLED = 1, DOWN = -128, DOWN_TOGGLED = -127;
    struct state_case {
        const char* what;
        uint32_t key_data;
        int16_t shift, ctrl, alt;
        key_modifiers expected;
    };
    // Alt counts when either the context code or its key state reports it, so each source has a
    // row without the other.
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
