// Opening the trace log when the user asks for it through the environment.
#include "app/log_request.h"

#include "support/support.h"

#include <cstdlib>
#include <string>

void open_log_on_request()
{
    const char* path = std::getenv(LOG_FILE_VARIABLE);
    if (path == nullptr || path[0] == '\0')
        return;
    const std::string backup = std::string(path) + ".bak";
    log_open(path, backup.c_str(), LOG_FILE_SIZE_LIMIT, 1, 1, 1);
}
