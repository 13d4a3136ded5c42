// fatal_error: the one way the form layer reports misuse. The form built so
// far is shown and drawn behind a message box that names the call and the
// reason; the process then ends with FATAL_ERROR_EXIT_CODE, so no application
// code runs after a failed check.
#include "host/zerud32_form.h"
#include "support/support.h"
#include "win/model.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// "function NAME :\nREASON" on the heap, or null when there is no memory.
char* fatal_error_text(const char* reason)
{
    const char* parts[] = {"function ", current_function, " :\n", reason};
    std::size_t size = 1;
    for (const char* part : parts)
        size += std::strlen(part);
    auto* text = static_cast<char*>(std::malloc(size));
    if (text == nullptr)
        return nullptr;
    char* end = text;
    for (const char* part : parts) {
        std::size_t n = std::strlen(part);
        std::memcpy(end, part, n);
        end += n;
    }
    *end = '\0';
    return text;
}

} // namespace

void fatal_error(const char* reason)
{
    // The caller holds no lock: showing the window and the message box wait
    // for the GUI thread, which may itself be waiting for object_lock.
    show_main_window();
    flush_repaints();
    char* text = fatal_error_text(reason);
    const char* shown = text != nullptr ? text : "";
    log_printf("fatal error in win layer : %s\n", shown);
    MessageBoxA(host_window(), shown, "FATAL ERROR", MB_OK | MB_ICONEXCLAMATION);
    ExitProcess(FATAL_ERROR_EXIT_CODE);
}

char* dup_string(const char* text)
{
    std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr)
        fatal_error("out of heap space");
    return static_cast<char*>(std::memcpy(copy, text, size));
}
