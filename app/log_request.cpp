// Opening the trace log when the user asks for it through the environment.
#include "app/log_request.h"

#include "support/support.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

void open_log_on_request()
{
    const char* path = std::getenv(LOG_FILE_VARIABLE);
    if (path == nullptr || path[0] == '\0')
        return;
    // The backup's name is the path with ".bak" added; log_open refuses
    // names of MAX_PATH bytes or more, so a path whose backup name would be
    // that long leaves the log closed here already.
    static constexpr char BACKUP_SUFFIX[] = ".bak";
    char backup[MAX_PATH];
    std::size_t length = std::strlen(path);
    if (length + sizeof BACKUP_SUFFIX > sizeof backup)
        return;
    std::memcpy(backup, path, length);
    std::memcpy(backup + length, BACKUP_SUFFIX, sizeof BACKUP_SUFFIX);
    log_open(path, backup, LOG_FILE_SIZE_LIMIT, 1, 1, 1);
}
