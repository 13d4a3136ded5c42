// What the soaks measure of a process: its handle count and working set.
#pragma once

#include <windows.h>

#include <cstdint>

// GetProcessHandleCount where the system answers it; Wine's reports 0, so
// there each handle value is asked for in turn (of another process, through
// a copy; the process handle needs PROCESS_DUP_HANDLE). Wine's system-wide
// handle table query is not used: it crashed the wineserver now and then
// when a process ended meanwhile. 0 when no handle can be seen.
uint32_t process_handle_count(HANDLE process);

// The working set in KiB, 0 when it cannot be read.
uint32_t working_set_kib(HANDLE process);
