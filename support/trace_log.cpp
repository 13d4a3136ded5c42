// The trace log: a process-wide, thread-safe text log with optional date,
// time and millisecond prefixes and one backup file on rotation. Several
// processes may share one file: each line is appended in one write and
// rotation looks at the file's real size, whoever wrote it.
//
// Reading guide: log_printf is the only writer; write_line builds one line
// (prefix and message, newlines as CR LF) and append_to_log writes it with
// one WriteFile on a handle opened for appending, under a lock on the file
// itself that every writer takes; rotate_if_full moves a full file to the
// backup. The file is opened for each line and closed again: a handle kept
// open would go on writing into the backup once another process has rotated
// the file. enter_log_lock creates the process's lock on first use (an atomic
// exchange decides which thread creates it); log_open/log_close are the
// configuration: the tool opens the log at start-up only when the user names
// a file (app/log_request.cpp).
#include "support/support.h"

#include "support/checked_lock.h"
#include "support/log_prefix.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

// The file functions take names shorter than MAX_PATH characters.
constexpr std::size_t LOG_PATH_SIZE = MAX_PATH;
// A message shorter than this is built on the stack, a longer one in memory
// of its own; one of LONGEST_MESSAGE bytes or more is not written.
constexpr std::size_t SHORT_MESSAGE_SIZE = 1024;
constexpr std::size_t LONGEST_MESSAGE = std::size_t{1} << 24;

// Every field below is read and written only inside log_lock.
bool log_is_open = false;
wchar_t log_path[LOG_PATH_SIZE] = L"";
wchar_t log_backup_path[LOG_PATH_SIZE] = L"";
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

// Other processes (another instance, a reader) may write, rename and delete
// the file while this one has it open.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Append access without write access: every write goes to the end of the
// file as it is at that moment, also when another process wrote there last.
// Read access is what locking the file asks for.
HANDLE open_for_append(const wchar_t* path)
{
    return CreateFileW(path, FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       SHARE_ALL, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Wine appends by reading the file's size and then writing there, so two
// processes that append at once can write at the same offset: every writer
// holds this byte's lock for its write. The byte lies far past any log's
// end, so the lock never covers what is read or written.
constexpr DWORD WRITERS_LOCK_OFFSET_HIGH = 0x40000000;

struct file_lock {
    HANDLE file;
    OVERLAPPED at = {};
    bool held = false;
    explicit file_lock(HANDLE f) : file(f)
    {
        at.OffsetHigh = WRITERS_LOCK_OFFSET_HIGH;
        // Waits while another writer holds it; a file system without locks
        // is written without.
        held = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
    }
    ~file_lock()
    {
        if (held)
            UnlockFileEx(file, 0, 1, 0, &at);
    }
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;
};

// The file's size, or -1 when it cannot be read.
long long file_size(HANDLE file)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

// Writes the prefix for a line that starts now; out has LOG_PREFIX_MAX bytes.
std::size_t current_prefix(char* out)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    log_clock clock{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                    now.wSecond, now.wMilliseconds};
    return format_log_prefix(out, clock, log_with_date, log_with_time, log_with_millis);
}

// Moves a full log to the backup, replacing the previous one. The file is
// renamed through a handle of its own, and only when that file is full: if
// another process has just rotated, the name leads to its fresh file, which
// stays. The rename fails while another program holds the log open without
// delete sharing: the log is then kept and grows until a later rotation gets
// through.
void rotate_if_full()
{
    HANDLE file = CreateFileW(log_path, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, SHARE_ALL,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    bool moved = false;
    if (file_size(file) >= log_size_limit) {
        // The record ends in the new name, which may run past its one-letter
        // array.
        alignas(FILE_RENAME_INFO) unsigned char
            record[sizeof(FILE_RENAME_INFO) + LOG_PATH_SIZE * sizeof(wchar_t)] = {};
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record);
        const std::size_t name_length = std::wcslen(log_backup_path);
        rename->ReplaceIfExists = TRUE;
        rename->FileNameLength = static_cast<DWORD>(name_length * sizeof(wchar_t));
        std::wmemcpy(rename->FileName, log_backup_path, name_length);
        moved = SetFileInformationByHandle(file, FileRenameInfo, rename, sizeof record) != 0;
    }
    CloseHandle(file);
    // A fresh file begins at once, as readers of the log expect one there.
    if (moved) {
        HANDLE fresh = open_for_append(log_path);
        if (fresh != INVALID_HANDLE_VALUE)
            CloseHandle(fresh);
    }
}

// Writes the bytes with one call; rotates when the file has reached the
// limit. A file that cannot be opened loses this line only.
void append_to_log(const char* bytes, std::size_t length)
{
    HANDLE file = open_for_append(log_path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    bool full = false;
    {
        file_lock writing(file);
        DWORD written = 0;
        WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr);
        full = file_size(file) >= log_size_limit;
    }
    CloseHandle(file);
    if (full)
        rotate_if_full();
}

// The formatted message in text (the caller's buffer of capacity bytes, or
// memory of its own when it does not fit there, which the caller frees);
// its length, or -1 when it cannot be formatted. Formatted by the system's C
// library (msvcrt): in C++ the standard names mean the MinGW run-time's own
// formatter, which would add a large piece of code to the program.
int format_message(char*& text, std::size_t capacity, const char* format, va_list args)
{
    char* const callers = text;
    for (;;) {
        va_list attempt;
        va_copy(attempt, args);
        // -1 when the text does not fit (and no NUL when it just fits).
        const int length = _vsnprintf(text, capacity, format, attempt);
        va_end(attempt);
        if (length >= 0 && static_cast<std::size_t>(length) < capacity)
            return length;
        capacity *= 2;
        char* larger = capacity <= LONGEST_MESSAGE ? static_cast<char*>(std::malloc(capacity))
                                                   : nullptr;
        if (larger == nullptr)
            return -1;
        if (text != callers)
            std::free(text);
        text = larger;
    }
}

// The prefix (when this write starts a line) and the formatted message, with
// every newline as CR LF as a text file has it, written in one piece.
void write_line(const char* format, va_list args)
{
    char short_text[SHORT_MESSAGE_SIZE];
    char* text = short_text;
    const int length = format_message(text, sizeof short_text, format, args);
    if (length >= 0) {
        const std::size_t size = LOG_PREFIX_MAX + 2 * static_cast<std::size_t>(length);
        char short_line[LOG_PREFIX_MAX + 2 * SHORT_MESSAGE_SIZE];
        char* line = size <= sizeof short_line ? short_line : static_cast<char*>(std::malloc(size));
        if (line != nullptr) {
            std::size_t n = 0;
            if (log_at_line_start && (log_with_date || log_with_time || log_with_millis))
                n = current_prefix(line);
            n += log_file_text(line + n, text, static_cast<std::size_t>(length));
            append_to_log(line, n);
            if (line != short_line)
                std::free(line);
        }
    }
    if (text != short_text)
        std::free(text);
}

// Opens the file once, so that a name that cannot be written leaves the log
// closed at once.
bool can_append(const wchar_t* path)
{
    HANDLE file = open_for_append(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

void log_printf(const char* format, ...)
{
    enter_log_lock();
    if (log_is_open) {
        va_list args;
        va_start(args, format);
        write_line(format, args);
        va_end(args);
        // An empty format writes nothing and leaves the line state as it was.
        if (format[0] != '\0')
            log_at_line_start = format_ends_line(format);
    }
    leave_log_lock();
}

int log_open(const wchar_t* path, const wchar_t* backup_path, long size_limit,
             int with_date, int with_time, int with_millis)
{
    enter_log_lock();
    log_is_open = false;
    if (std::wcslen(path) < LOG_PATH_SIZE && std::wcslen(backup_path) < LOG_PATH_SIZE &&
        can_append(path)) {
        std::wcscpy(log_path, path);
        std::wcscpy(log_backup_path, backup_path);
        log_size_limit = size_limit;
        log_with_date = with_date;
        log_with_time = with_time;
        log_with_millis = with_millis;
        log_at_line_start = true;
        log_is_open = true;
    }
    const int open = log_is_open ? 1 : 0;
    leave_log_lock();
    return open;
}

int log_open(const char* path, const char* backup_path, long size_limit,
             int with_date, int with_time, int with_millis)
{
    wchar_t wide_path[LOG_PATH_SIZE];
    wchar_t wide_backup[LOG_PATH_SIZE];
    // A name that does not fit leaves the conversion failed, and the log closed.
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide_path, LOG_PATH_SIZE) == 0 ||
        MultiByteToWideChar(CP_ACP, 0, backup_path, -1, wide_backup, LOG_PATH_SIZE) == 0) {
        log_close();
        return 0;
    }
    return log_open(wide_path, wide_backup, size_limit, with_date, with_time, with_millis);
}

void log_close()
{
    enter_log_lock();
    log_is_open = false;
    leave_log_lock();
}
