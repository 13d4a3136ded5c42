// The whole content of an edit field to and from the system clipboard, as
// NUL-terminated text of one clipboard format. The clipboard is opened
// without an owner window and closed again before each call returns.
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

int clipboard_get_text(char* buffer, int32_t size, unsigned int format)
{
    if (size < 1)
        return -1;
    if (!OpenClipboard(nullptr))
        return -1;
    HANDLE data = GetClipboardData(format);
    const char* text = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (text == nullptr) {
        CloseClipboard();
        return -1;
    }
    // Another program's data need not hold a NUL: nothing past its block is
    // read.
    std::size_t limit = GlobalSize(data);
    std::size_t room = static_cast<std::size_t>(size) - 1;
    if (limit > room)
        limit = room;
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = '\0';
    GlobalUnlock(data);
    return CloseClipboard() ? 0 : -1;
}

void clipboard_put(const char* text)
{
    current_function = "clipboard_put()";
    clipboard_put_text(text, CF_OEMTEXT);
}
