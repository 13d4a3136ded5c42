// The whole content of an edit field to and from the system clipboard. A
// field's content goes out as NUL-terminated text of one clipboard format;
// what comes in is the clipboard's Unicode text, made into the field's line
// (paste_line). The clipboard is opened without an owner window and closed
// again before each call returns.
//
// Only the Unicode text is read: the system makes it from the 8-bit formats
// when a program put only those (measured under Wine for CF_OEMTEXT and
// CF_TEXT), so that reading an 8-bit format as well would never be reached.
#include "host/field_chars.h"
#include "win/edit_line_ops.h"
#include "win/event_internal.h"
#include "win/model.h"
#include "win/win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

int clipboard_put_text(const char* text, unsigned int format)
{
    if (!OpenClipboard(nullptr))
        return -1;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return -1;
    }
    std::size_t size = std::strlen(text) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    void* locked = memory != nullptr ? GlobalLock(memory) : nullptr;
    if (locked == nullptr) {
        if (memory != nullptr)
            GlobalFree(memory);
        CloseClipboard();
        return -1;
    }
    std::memcpy(locked, text, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
        CloseClipboard();
        return -1;
    }
    // From here on the memory belongs to the clipboard.
    return CloseClipboard() ? 0 : -1;
}

int clipboard_get_line(char* buffer, int32_t size)
{
    if (size < 1)
        return -1;
    if (!OpenClipboard(nullptr))
        return -1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data != nullptr ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr;
    if (text == nullptr) {
        CloseClipboard();
        return -1;
    }
    // Another program's data need not hold a NUL: nothing past its block is
    // read.
    bool taken = paste_line(text, GlobalSize(data) / sizeof(char16_t), buffer, size, field_char);
    GlobalUnlock(data);
    return CloseClipboard() && taken ? 0 : -1;
}

void clipboard_put(const char* text)
{
    current_function = "clipboard_put()";
    clipboard_put_text(text, CF_OEMTEXT);
}
