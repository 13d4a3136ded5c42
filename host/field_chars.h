// The characters that the edit fields take, typed or pasted: what a UTF-16
// character becomes in the fields' OEM code page.
//
// The fields store OEM text and are drawn through the ANSI code page, so a
// character is taken only when both hold it exactly, never as a look-alike:
// Omega is 0xEA in OEM 437 but is drawn as "O" in ANSI 1252, and a field
// that shows "Ox" where Omega and x were typed names another host.
#pragma once

// The OEM byte (0..255) for one UTF-16 code unit, or -1 when the fields
// cannot hold it exactly: a character that either code page lacks, and every
// surrogate (no character beyond the first plane is in either).
int field_char(char16_t unit);
