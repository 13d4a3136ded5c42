// Handle count and working set of a process, for the soaks.
#include "tests/soak/process_figures.h"

#include <psapi.h>

namespace {

// Handle values are multiples of 4, and Wine gives out the lowest free one,
// so a table has no long runs of free values below its last handle: after
// this many free values in a row there are no more handles.
constexpr uintptr_t HANDLE_VALUE_STEP = 4;
constexpr int FREE_VALUES_AFTER_THE_LAST = 1024;

bool handle_is_open(HANDLE process, HANDLE value)
{
    if (process == GetCurrentProcess()) {
        DWORD flags = 0;
        return GetHandleInformation(value, &flags) != 0;
    }
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, value, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    CloseHandle(copy);
    return true;
}

} // namespace

uint32_t process_handle_count(HANDLE process)
{
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count != 0)
        return count;
    uint32_t open = 0;
    int free_in_a_row = 0;
    for (uintptr_t value = HANDLE_VALUE_STEP; free_in_a_row < FREE_VALUES_AFTER_THE_LAST;
         value += HANDLE_VALUE_STEP) {
        if (handle_is_open(process, reinterpret_cast<HANDLE>(value))) {
            ++open;
            free_in_a_row = 0;
        } else {
            ++free_in_a_row;
        }
    }
    return open;
}

uint32_t working_set_kib(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process, &memory, sizeof memory))
        return 0;
    return static_cast<uint32_t>(memory.WorkingSetSize / 1024);
}
