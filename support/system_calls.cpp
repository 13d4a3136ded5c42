// The two small system calls of the support layer.
#include "support/support.h"

#include <windows.h>

void sleep_seconds(int seconds)
{
    // With 0 this only gives up the rest of the time slice.
    Sleep(static_cast<DWORD>(seconds) * 1000);
}

int get_module_path(char* buffer, int size)
{
    if (size <= 0)
        return 0;
    DWORD n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    // A cut name (which may lack its terminating zero) is no usable path:
    // the callers get an empty one.
    if (n == 0 || n >= static_cast<DWORD>(size)) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(n);
}
