// Key codes of the text-mode keyboard that the GUI loop produces.
//
// 1..255 are characters of the OEM code page (the control characters 1..26
// come from Ctrl+letter); the named positive codes below coincide with the
// control character of the same value. Negative codes are negated BIOS
// extended scan codes; Alt+letter is -256 minus the letter's virtual-key code.
#pragma once

// These values are what translate_key_down returns and, once queued, what get_key hands to the
// application. Zero is not among them, because translate_key_down uses it for a key without a
// code. The editing keys are looked up in KEY_TABLE by name, whereas function keys and Alt+letters
// are computed from the virtual-key code, so changing one of those here also means changing that
// arithmetic; static_asserts check only a few of them.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_CTRL_BACKSPACE = 127;
constexpr int KEY_TAB = 9;
constexpr int KEY_SHIFT_TAB = -15;
constexpr int KEY_CTRL_TAB = -148;
constexpr int KEY_CTRL_ENTER = 10;
constexpr int KEY_ENTER = 13;
// The same value as KEY_CTRL_V, so a reader cannot tell the two apart, and one switch cannot have
// a case for both.
constexpr int KEY_SHIFT_INSERT = 22;
constexpr int KEY_ESCAPE = 27;
// The edit fields' copy, transpose and paste keys.
constexpr int KEY_CTRL_C = 3;
constexpr int KEY_CTRL_T = 20;
constexpr int KEY_CTRL_V = 22;

// Shift is not looked at for the paging keys, End, Home and Delete: Shift+Page Up still gives -73.
// Ctrl is looked at before Alt, so Ctrl+Alt+Page Up gives -132.
constexpr int KEY_PAGE_UP = -73;
constexpr int KEY_CTRL_PAGE_UP = -132;
constexpr int KEY_ALT_PAGE_UP = -153;
constexpr int KEY_PAGE_DOWN = -81;
constexpr int KEY_CTRL_PAGE_DOWN = -118;
constexpr int KEY_ALT_PAGE_DOWN = -161;
constexpr int KEY_END = -79;
constexpr int KEY_CTRL_END = -117;
constexpr int KEY_ALT_END = -159;
constexpr int KEY_HOME = -71;
constexpr int KEY_CTRL_HOME = -119;
constexpr int KEY_ALT_HOME = -151;
constexpr int KEY_INSERT = -82;
constexpr int KEY_CTRL_INSERT = -146;
constexpr int KEY_ALT_INSERT = -162;
constexpr int KEY_DELETE = -83;
constexpr int KEY_CTRL_DELETE = -147;
constexpr int KEY_ALT_DELETE = -163;
// The arrows have no Alt codes: Alt+Left gives -75, like Left alone.
constexpr int KEY_LEFT = -75;
constexpr int KEY_CTRL_LEFT = -115;
constexpr int KEY_RIGHT = -77;
constexpr int KEY_CTRL_RIGHT = -116;
constexpr int KEY_UP = -72;
constexpr int KEY_DOWN = -80;

// F1 to F10 must stay consecutive within each modifier, since function_key_row subtracts the
// virtual-key code from a constant: for F1 (112), 53 - 112 = -59, and with Shift 28 - 112 = -84.
constexpr int KEY_F1 = -59;
constexpr int KEY_SHIFT_F1 = -84;
constexpr int KEY_CTRL_F1 = -94;
constexpr int KEY_ALT_F1 = -104;
constexpr int KEY_F2 = -60;
constexpr int KEY_SHIFT_F2 = -85;
constexpr int KEY_CTRL_F2 = -95;
constexpr int KEY_ALT_F2 = -105;
constexpr int KEY_F3 = -61;
constexpr int KEY_SHIFT_F3 = -86;
constexpr int KEY_CTRL_F3 = -96;
constexpr int KEY_ALT_F3 = -106;
constexpr int KEY_F4 = -62;
constexpr int KEY_SHIFT_F4 = -87;
constexpr int KEY_CTRL_F4 = -97;
// translate_key_down returns 0 for Alt+F4 before it reaches the function-key row, so it does not
// produce this code.
constexpr int KEY_ALT_F4 = -107;
constexpr int KEY_F5 = -63;
constexpr int KEY_SHIFT_F5 = -88;
constexpr int KEY_CTRL_F5 = -98;
constexpr int KEY_ALT_F5 = -108;
constexpr int KEY_F6 = -64;
constexpr int KEY_SHIFT_F6 = -89;
constexpr int KEY_CTRL_F6 = -99;
constexpr int KEY_ALT_F6 = -109;
constexpr int KEY_F7 = -65;
constexpr int KEY_SHIFT_F7 = -90;
constexpr int KEY_CTRL_F7 = -100;
constexpr int KEY_ALT_F7 = -110;
constexpr int KEY_F8 = -66;
constexpr int KEY_SHIFT_F8 = -91;
constexpr int KEY_CTRL_F8 = -101;
constexpr int KEY_ALT_F8 = -111;
constexpr int KEY_F9 = -67;
constexpr int KEY_SHIFT_F9 = -92;
constexpr int KEY_CTRL_F9 = -102;
constexpr int KEY_ALT_F9 = -112;
constexpr int KEY_F10 = -68;
constexpr int KEY_SHIFT_F10 = -93;
constexpr int KEY_CTRL_F10 = -103;
constexpr int KEY_ALT_F10 = -113;
// F11 and F12 use other constants and step by two per modifier: F11 (122) gives -11 - 122 = -133,
// and with Shift -13 - 122 = -135.
constexpr int KEY_F11 = -133;
constexpr int KEY_SHIFT_F11 = -135;
constexpr int KEY_CTRL_F11 = -137;
constexpr int KEY_ALT_F11 = -139;
constexpr int KEY_F12 = -134;
constexpr int KEY_SHIFT_F12 = -136;
constexpr int KEY_CTRL_F12 = -138;
constexpr int KEY_ALT_F12 = -140;

// A is virtual key 65, so -256 - 65 = -321. The offset keeps the letters clear of the codes above,
// whose lowest is -163.
constexpr int KEY_ALT_A = -321;
constexpr int KEY_ALT_B = -322;
constexpr int KEY_ALT_C = -323;
constexpr int KEY_ALT_D = -324;
constexpr int KEY_ALT_E = -325;
constexpr int KEY_ALT_F = -326;
constexpr int KEY_ALT_G = -327;
constexpr int KEY_ALT_H = -328;
constexpr int KEY_ALT_I = -329;
constexpr int KEY_ALT_J = -330;
constexpr int KEY_ALT_K = -331;
constexpr int KEY_ALT_L = -332;
constexpr int KEY_ALT_M = -333;
constexpr int KEY_ALT_N = -334;
constexpr int KEY_ALT_O = -335;
constexpr int KEY_ALT_P = -336;
constexpr int KEY_ALT_Q = -337;
constexpr int KEY_ALT_R = -338;
constexpr int KEY_ALT_S = -339;
constexpr int KEY_ALT_T = -340;
constexpr int KEY_ALT_U = -341;
constexpr int KEY_ALT_V = -342;
constexpr int KEY_ALT_W = -343;
constexpr int KEY_ALT_X = -344;
constexpr int KEY_ALT_Y = -345;
constexpr int KEY_ALT_Z = -346;
