// A program of the real host runtime whose start-up is made to fail in one
// of three ways, named by its first argument:
//   semaphore  the start-up semaphore cannot be created
//   thread     the GUI thread cannot be started
//   class      the window class "C" is already taken when the GUI thread
//              registers it
// The second argument is a file that receives the process's standard
// warning icon, then its error, information and question icons, so that the
// test can tell which icon the message box shows.
#include "host/zerud32_app.h"

#include <windows.h>

#include <process.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

bool mode_is(const char* mode)
{
    return std::strstr(GetCommandLineA(), mode) != nullptr;
}

using create_semaphore_call = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCSTR);
using begin_thread_call = uintptr_t(__cdecl*)(void*, unsigned, unsigned(__stdcall*)(void*), void*,
                                              unsigned, unsigned*);

// The system's own entry, found by name, for the calls that are not refused.
template <typename call>
call system_entry(const char* module, const char* name)
{
    return reinterpret_cast<call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

HANDLE WINAPI refusing_create_semaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial,
                                        LONG maximum, LPCSTR name)
{
    if (mode_is(" semaphore ")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return system_entry<create_semaphore_call>("kernel32.dll", "CreateSemaphoreA")(
        attributes, initial, maximum, name);
}

uintptr_t __cdecl refusing_begin_thread(void* security, unsigned stack,
                                        unsigned(__stdcall* start)(void*), void* argument,
                                        unsigned flags, unsigned* id)
{
    if (mode_is(" thread "))
        return 0;
    return system_entry<begin_thread_call>("msvcrt.dll", "_beginthreadex")(
        security, stack, start, argument, flags, id);
}

// Runs before WinMain.
struct startup_fault {
    startup_fault()
    {
        const char* line = GetCommandLineA();
        const char* file = std::strrchr(line, ' ');
        if (file != nullptr) {
            if (std::FILE* out = std::fopen(file + 1, "w")) {
                for (LPCSTR icon : {IDI_WARNING, IDI_ERROR, IDI_INFORMATION, IDI_QUESTION})
                    std::fprintf(out, "%p\n", static_cast<void*>(LoadIconA(nullptr, icon)));
                std::fclose(out);
            }
        }
        if (mode_is(" class ")) {
            WNDCLASSA taken = {};
            taken.lpfnWndProc = DefWindowProcA;
            taken.hInstance = GetModuleHandleA(nullptr);
            taken.lpszClassName = "C";
            RegisterClassA(&taken);
        }
    }
} fault;

} // namespace

// The host runtime calls these through its import entries; the program's own
// entries take their place.
#ifdef _WIN64
extern "C" void* imp_create_semaphore asm("__imp_CreateSemaphoreA");
extern "C" void* imp_begin_thread asm("__imp__beginthreadex");
#else
extern "C" void* imp_create_semaphore asm("__imp__CreateSemaphoreA@16");
extern "C" void* imp_begin_thread asm("__imp___beginthreadex");
#endif
void* imp_create_semaphore = reinterpret_cast<void*>(&refusing_create_semaphore);
void* imp_begin_thread = reinterpret_cast<void*>(&refusing_begin_thread);

int app_main(int, char**)
{
    std::printf("app_main ran\n");
    return 0;
}
