// What the soaks measure of a process: its handle count and working set.
#pragma once

#include <windows.h>

#include <cstdint>

// GetProcessHandleCount where the system answers it; Wine's reports 0, so
// there the entries of the process in the system's handle table are counted.
// 0 when neither can be had.
uint32_t process_handle_count(HANDLE process, DWORD process_id);

// The working set in KiB, 0 when it cannot be read.
uint32_t working_set_kib(HANDLE process);
