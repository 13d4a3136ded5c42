// Support layer: the trace log and two small system calls, for every other
// layer.
//
// Reading guide: log_printf is what every layer calls; the log is closed
// unless log_open configured it, and then log_printf only takes its lock.
// The layer's other headers are each an interface of their own:
// checked_lock.h, the critical-section wrapper of every layer; decimal_text.h,
// integers as text without the C library's formatting; step_stamps.h, the
// time stamps of the step-by-step benchmarks. log_prefix.h (the date and time
// in front of a line) is the trace log's alone.
//
// Results: log_open gives 1 or 0, get_module_path a length or 0.
#pragma once

// The log is written by the system's C library (msvcrt), whose formats the
// compiler then checks.
#if defined(__GNUC__) && defined(_WIN32)
#define SUPPORT_PRINTF(fmt, args) __attribute__((format(ms_printf, fmt, args)))
#elif defined(__GNUC__)
#define SUPPORT_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define SUPPORT_PRINTF(fmt, args)
#endif

void log_printf(const char* format, ...) SUPPORT_PRINTF(1, 2);

// Opens the log at path for appending (a file that exists keeps its lines;
// other processes may write to the same file); rotation moves it to
// backup_path when it reaches size_limit bytes. Returns 1 when the file can be
// written, 0 otherwise (also for a name of MAX_PATH characters or more),
// which leaves the log closed. The names of the second form are in the
// system's code page, as the file functions' "A" forms take them.
int log_open(const wchar_t* path, const wchar_t* backup_path, long size_limit,
             int with_date, int with_time, int with_millis);
int log_open(const char* path, const char* backup_path, long size_limit,
             int with_date, int with_time, int with_millis);
void log_close();

void sleep_seconds(int seconds);
// The executable's full name and its length; 0 and an empty buffer when the
// name does not fit (a size of 0 leaves the buffer untouched).
int get_module_path(char* buffer, int size);
