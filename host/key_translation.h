// Key-down translation: virtual-key code and modifier state to a key code,
// and the modifier state that a key-down message itself tells.
// Plain values only, no platform calls.
#pragma once

#include <cstdint>

struct key_modifiers {
    bool shift;
    bool ctrl;
    bool alt;
};

// The key code for a key-down, or 0 when the key gives no code and the
// key-down goes on to the default handling (letters without Alt, digits,
// Alt+F4, the modifier keys themselves, unlisted keys).
int translate_key_down(int virtual_key, key_modifiers mods);

// The modifiers down at a key-down, from the message and the system's key
// state for the message's moment (GetKeyState: negative while the key is
// down; the low bit is only the toggle). Alt from the context code, bit 29 of
// the key data, or the key state. A release or press that went to another
// window (a window manager that takes Alt+Tab) then changes nothing.
key_modifiers modifiers_at_key_down(uint32_t key_data, int16_t shift_state, int16_t ctrl_state,
                                    int16_t alt_state);
