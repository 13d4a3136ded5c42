// Opening the trace log when the user asks for it through the environment.
#include "app/log_request.h"

#include "support/support.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

bool open_log_on_request()
{
    // The name as the Unicode text it is: the "A" form would turn letters
    // outside the code page into others ("Ω" into "O") or into '?'.
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(LOG_FILE_VARIABLE, path, MAX_PATH);
    // 0: no variable or an empty one; MAX_PATH or more: the size it would need.
    if (length == 0)
        return true;
    if (length >= MAX_PATH)
        return false;
    // The backup's name is the path with ".bak" added; log_open refuses
    // names of MAX_PATH characters or more, so a path whose backup name would
    // be that long leaves the log closed here already.
    static constexpr wchar_t BACKUP_SUFFIX[] = L".bak";
    constexpr std::size_t SUFFIX_LENGTH = std::size(BACKUP_SUFFIX) - 1;
    wchar_t backup[MAX_PATH];
    if (length + SUFFIX_LENGTH >= MAX_PATH)
        return false;
    std::wmemcpy(backup, path, length);
    std::wmemcpy(backup + length, BACKUP_SUFFIX, SUFFIX_LENGTH + 1);
    return log_open(path, backup, LOG_FILE_SIZE_LIMIT, 1, 1, 1) == 1;
}
