// Key-down translation: virtual-key code and modifier state to a key code.
// Plain values only, no platform calls.
#pragma once

struct key_modifiers {
    bool shift;
    bool ctrl;
    bool alt;
};

// The key code for a key-down, or 0 when the key gives no code and the
// key-down goes on to the default handling (letters without Alt, digits,
// Alt+F4, the modifier keys themselves, unlisted keys).
int translate_key_down(int virtual_key, key_modifiers mods);
