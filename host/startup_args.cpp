// argc/argv for app_main, the reservation of descriptors 0, 1 and 2, and the
// executable name that both and the caption use.
#include "host/command_line.h"
#include "host/host_state.h"

#include "support/support.h"

#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#include <cstring>

module_path_text read_module_path()
{
    module_path_text path;
    get_module_path(path.text, MODULE_PATH_SIZE);
    return path;
}

void split_command_line(const char* text, int* argc, char*** argv)
{
    *argc = scan_arguments(text, nullptr);
    *argv = static_cast<char**>(std::calloc(static_cast<std::size_t>(*argc) + 1, sizeof(char*)));
    if (*argv == nullptr)
        return;
    scan_arguments(text, *argv);
    module_path_text path = read_module_path();
    (*argv)[0] = static_cast<char*>(std::malloc(std::strlen(path.text) + 1));
    if ((*argv)[0] != nullptr)
        std::strcpy((*argv)[0], path.text);
}

void reserve_std_descriptors()
{
    module_path_text path = read_module_path();
    // Files opened later must not become standard input, output or error.
    for (;;) {
        int fd = _open(path.text, _O_RDONLY | _O_BINARY);
        if (fd < 0 || fd == 2)
            return;
        if (fd > 2) {
            _close(fd);
            return;
        }
    }
}
