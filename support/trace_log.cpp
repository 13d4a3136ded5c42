// The trace log: a process-wide, thread-safe text log with optional date,
// time and millisecond prefixes and one backup file on rotation.
//
// Reading guide: log_printf is the only writer; enter_log_lock creates the
// lock on first use (an atomic exchange decides which thread creates it);
// log_open/log_close are the configuration: the tool opens the log at
// start-up only when the user names a file (app/log_request.cpp).
#include "support/support.h"

#include "support/checked_lock.h"
#include "support/log_prefix.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The file functions take names shorter than MAX_PATH bytes.
constexpr std::size_t LOG_PATH_SIZE = MAX_PATH;

// Every field below is read and written only inside log_lock.
FILE* log_file = nullptr;
char log_path[LOG_PATH_SIZE] = "";
char log_backup_path[LOG_PATH_SIZE] = "";
long log_size_limit = 0;
int log_with_date = 0;
int log_with_time = 0;
int log_with_millis = 0;
bool log_at_line_start = true;

checked_lock log_lock;
// The first thread to exchange LOCK_BEING_CREATED into log_lock_guard creates
// log_lock and then sets log_lock_created to 1; any other thread that arrives
// before that waits for the 1. The value 7 has no meaning beyond "not 0".
constexpr uint32_t LOCK_BEING_CREATED = 7;
std::atomic<uint32_t> log_lock_guard{0};
std::atomic<int> log_lock_created{0};

void enter_log_lock()
{
    if (log_lock_created.load() != 1) {
        if (log_lock_guard.exchange(LOCK_BEING_CREATED) == LOCK_BEING_CREATED) {
            while (log_lock_created.load() != 1)
                Sleep(0);
        } else {
            // The log lock is the one lock that may be taken while another is held.
            lock_init(log_lock, true);
            log_lock_created.store(1);
        }
    }
    lock_enter(log_lock);
}

void leave_log_lock()
{
    if (log_lock_created.load() == 1)
        lock_leave(log_lock);
}

void write_prefix()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    log_clock clock{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                    now.wSecond, now.wMilliseconds};
    char prefix[LOG_PREFIX_MAX];
    format_log_prefix(prefix, clock, log_with_date, log_with_time, log_with_millis);
    std::fputs(prefix, log_file);
}

void rotate_if_full()
{
    if (std::ftell(log_file) < log_size_limit)
        return;
    std::fclose(log_file);
    std::remove(log_backup_path);
    // The rename fails while another program holds the log open without
    // delete sharing: the log is then kept and grows until a later rotation
    // gets through. A failed reopen closes the log for good.
    const bool moved = std::rename(log_path, log_backup_path) == 0;
    log_file = std::fopen(log_path, moved ? "w" : "a");
}

} // namespace

void log_printf(const char* format, ...)
{
    enter_log_lock();
    if (log_file != nullptr) {
        if (log_at_line_start && (log_with_date || log_with_time || log_with_millis))
            write_prefix();
        va_list args;
        va_start(args, format);
        // Formatted by the system's C library (msvcrt): in C++ the standard
        // name vfprintf means the MinGW run-time's own formatter, which would
        // add a large piece of code to the program.
        __ms_vfprintf(log_file, format, args);
        va_end(args);
        std::fflush(log_file);
        // An empty format writes nothing and leaves the line state as it was.
        if (format[0] != '\0')
            log_at_line_start = format_ends_line(format);
        rotate_if_full();
    }
    leave_log_lock();
}

int log_open(const char* path, const char* backup_path, long size_limit,
             int with_date, int with_time, int with_millis)
{
    enter_log_lock();
    if (log_file != nullptr)
        std::fclose(log_file);
    log_file = nullptr;
    if (std::strlen(path) >= LOG_PATH_SIZE || std::strlen(backup_path) >= LOG_PATH_SIZE) {
        leave_log_lock();
        return 0;
    }
    std::strcpy(log_path, path);
    std::strcpy(log_backup_path, backup_path);
    log_size_limit = size_limit;
    log_with_date = with_date;
    log_with_time = with_time;
    log_with_millis = with_millis;
    log_at_line_start = true;
    log_file = std::fopen(path, "w");
    int open = log_file != nullptr;
    leave_log_lock();
    return open;
}

void log_close()
{
    enter_log_lock();
    if (log_file != nullptr)
        std::fclose(log_file);
    log_file = nullptr;
    leave_log_lock();
}
