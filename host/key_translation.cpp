// The key-down translation table. Each row gives the code for no modifier and
// for Shift, Ctrl and Alt (0 = no code of its own) and the order in which the
// modifiers are looked at: the first listed modifier that is down decides, an
// unlisted one is ignored.
#include "host/key_translation.h"

#include "host/key_codes.h"

namespace {

constexpr int VK_BACK_KEY = 8, VK_TAB_KEY = 9, VK_RETURN_KEY = 13, VK_ESCAPE_KEY = 27;
constexpr int VK_PRIOR_KEY = 33, VK_NEXT_KEY = 34, VK_END_KEY = 35, VK_HOME_KEY = 36;
constexpr int VK_LEFT_KEY = 37, VK_UP_KEY = 38, VK_RIGHT_KEY = 39, VK_DOWN_KEY = 40;
constexpr int VK_INSERT_KEY = 45, VK_DELETE_KEY = 46;
constexpr int VK_F1_KEY = 112, VK_F4_KEY = 115, VK_F10_KEY = 121, VK_F11_KEY = 122, VK_F12_KEY = 123;
constexpr int VK_A_KEY = 65, VK_Z_KEY = 90;

enum modifier : char { NONE = 0, SHIFT = 'S', CTRL = 'C', ALT = 'A' };

struct key_row {
    int virtual_key;
    int none, shift, ctrl, alt;
    modifier order[3];
};

constexpr key_row KEY_TABLE[] = {
    {VK_BACK_KEY, KEY_BACKSPACE, 0, KEY_CTRL_BACKSPACE, 0, {CTRL}},
    {VK_TAB_KEY, KEY_TAB, KEY_SHIFT_TAB, KEY_CTRL_TAB, 0, {SHIFT, CTRL}},
    {VK_RETURN_KEY, KEY_ENTER, 0, KEY_CTRL_ENTER, 0, {CTRL}},
    {VK_ESCAPE_KEY, KEY_ESCAPE, 0, 0, 0, {}},
    {VK_PRIOR_KEY, KEY_PAGE_UP, 0, KEY_CTRL_PAGE_UP, KEY_ALT_PAGE_UP, {CTRL, ALT}},
    {VK_NEXT_KEY, KEY_PAGE_DOWN, 0, KEY_CTRL_PAGE_DOWN, KEY_ALT_PAGE_DOWN, {CTRL, ALT}},
    {VK_END_KEY, KEY_END, 0, KEY_CTRL_END, KEY_ALT_END, {CTRL, ALT}},
    {VK_HOME_KEY, KEY_HOME, 0, KEY_CTRL_HOME, KEY_ALT_HOME, {CTRL, ALT}},
    {VK_LEFT_KEY, KEY_LEFT, 0, KEY_CTRL_LEFT, 0, {CTRL}},
    {VK_UP_KEY, KEY_UP, 0, 0, 0, {}},
    {VK_RIGHT_KEY, KEY_RIGHT, 0, KEY_CTRL_RIGHT, 0, {CTRL}},
    {VK_DOWN_KEY, KEY_DOWN, 0, 0, 0, {}},
    {VK_INSERT_KEY, KEY_INSERT, KEY_SHIFT_INSERT, KEY_CTRL_INSERT, KEY_ALT_INSERT, {SHIFT, CTRL, ALT}},
    {VK_DELETE_KEY, KEY_DELETE, 0, KEY_CTRL_DELETE, KEY_ALT_DELETE, {CTRL, ALT}},
};

// F1..F10 and F11, F12 follow fixed offsets from the virtual-key code.
constexpr key_row function_key_row(int vk)
{
    if (vk <= VK_F10_KEY)
        return {vk, 53 - vk, 28 - vk, 18 - vk, 8 - vk, {SHIFT, CTRL, ALT}};
    return {vk, -11 - vk, -13 - vk, -15 - vk, -17 - vk, {SHIFT, CTRL, ALT}};
}

constexpr key_row letter_row(int vk)
{
    return {vk, 0, 0, 0, -256 - vk, {ALT}};
}

int code_for(const key_row& row, key_modifiers mods)
{
    for (modifier m : row.order) {
        if (m == SHIFT && mods.shift) return row.shift;
        if (m == CTRL && mods.ctrl) return row.ctrl;
        if (m == ALT && mods.alt) return row.alt;
    }
    return row.none;
}

static_assert(function_key_row(VK_F1_KEY).none == KEY_F1, "F1");
static_assert(function_key_row(VK_F11_KEY).none == KEY_F11, "F11");
static_assert(function_key_row(VK_F12_KEY).alt == KEY_ALT_F12, "Alt+F12");
static_assert(letter_row(VK_Z_KEY).alt == KEY_ALT_Z, "Alt+Z");

} // namespace

int translate_key_down(int virtual_key, key_modifiers mods)
{
    // Alt+F4 always goes to the default handling, which closes the window.
    if (virtual_key == VK_F4_KEY && mods.alt)
        return 0;
    if (virtual_key >= VK_F1_KEY && virtual_key <= VK_F12_KEY)
        return code_for(function_key_row(virtual_key), mods);
    if (virtual_key >= VK_A_KEY && virtual_key <= VK_Z_KEY)
        return code_for(letter_row(virtual_key), mods);
    for (const key_row& row : KEY_TABLE)
        if (row.virtual_key == virtual_key)
            return code_for(row, mods);
    return 0;
}

key_modifiers modifiers_at_key_down(uint32_t key_data, int16_t shift_state, int16_t ctrl_state,
                                    int16_t alt_state)
{
    constexpr uint32_t CONTEXT_CODE_BIT = 1u << 29;
    return {shift_state < 0, ctrl_state < 0, (key_data & CONTEXT_CODE_BIT) != 0 || alt_state < 0};
}
