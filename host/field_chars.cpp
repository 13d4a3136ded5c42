// The code-page test behind field_char: the OEM conversion without best fit
// must not use the default character and must give the character back, and
// the field's drawing conversion of that byte (OEM to ANSI, as the painter
// makes it) must show the same character.
#include "host/field_chars.h"

#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 code units");

int field_char(char16_t unit)
{
    const auto wide = static_cast<wchar_t>(unit);
    char oem = 0;
    BOOL used_default = FALSE;
    if (WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, &wide, 1, &oem, 1, nullptr,
                            &used_default) != 1 ||
        used_default)
        return -1;
    wchar_t back = 0;
    if (MultiByteToWideChar(CP_OEMCP, 0, &oem, 1, &back, 1) != 1 || back != wide)
        return -1;
    char shown = 0;
    wchar_t shown_wide = 0;
    OemToCharBuffA(&oem, &shown, 1);
    if (MultiByteToWideChar(CP_ACP, 0, &shown, 1, &shown_wide, 1) != 1 || shown_wide != wide)
        return -1;
    return static_cast<unsigned char>(oem);
}
