// A small Windows program that the input soak runs beside veldra.exe, under
// the same Wine desktop:
//   soak_probe stats CAPTION   prints "PID WORKING_SET_KIB HANDLES FOREGROUND"
//                              for the process of the top-level window of
//                              class "C" with that caption (FOREGROUND is 1
//                              while that window has the keyboard focus);
//                              exit 1 if there is no such window, 2 if its
//                              process cannot be opened
#include "tests/soak/process_figures.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int print_stats(const char* caption)
{
    HWND window = FindWindowA("C", caption);
    if (window == nullptr)
        return 1;
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE,
                                 process_id);
    if (process == nullptr)
        return 2;
    uint32_t working_set = working_set_kib(process);
    uint32_t handles = process_handle_count(process);
    CloseHandle(process);
    std::printf("%lu %u %u %d\n", static_cast<unsigned long>(process_id), working_set, handles,
                GetForegroundWindow() == window ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "stats") == 0)
        return print_stats(argv[2]);
    std::fprintf(stderr, "usage: soak_probe stats CAPTION\n");
    return 3;
}
