// argc/argv for app_main, and the reservation of descriptors 0, 1 and 2.
#include "host/command_line.h"
#include "host/host_state.h"

#include "support/support.h"

#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int MODULE_PATH_SIZE = 260;

} // namespace

void split_command_line(const char* text, int* argc, char*** argv)
{
    *argc = scan_arguments(text, nullptr);
    *argv = static_cast<char**>(std::calloc(static_cast<std::size_t>(*argc) + 1, sizeof(char*)));
    if (*argv == nullptr)
        return;
    scan_arguments(text, *argv);
    char path[MODULE_PATH_SIZE] = "";
    get_module_path(path, sizeof path);
    (*argv)[0] = static_cast<char*>(std::malloc(std::strlen(path) + 1));
    if ((*argv)[0] != nullptr)
        std::strcpy((*argv)[0], path);
}

void reserve_std_descriptors()
{
    char path[MODULE_PATH_SIZE] = "";
    get_module_path(path, sizeof path);
    // Files opened later must not become standard input, output or error.
    for (;;) {
        int fd = _open(path, _O_RDONLY | _O_BINARY);
        if (fd < 0 || fd == 2)
            return;
        if (fd > 2) {
            _close(fd);
            return;
        }
    }
}
