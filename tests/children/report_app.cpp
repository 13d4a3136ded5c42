// Child program: writes what the host handed to app_main into the file named
// by its first argument: argc, each argv entry in brackets, then for each of
// descriptors 0..2 whether it is the executable itself (by size), and the
// descriptor that a newly opened file gets.
#include "host/zerud32_app.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

int app_main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    struct _stat exe = {};
    _stat(argv[0], &exe);
    int fresh = _open(argv[1], _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    FILE* report = _fdopen(fresh, "wb");
    if (report == nullptr)
        return 1;
    std::fprintf(report, "argc=%d\n", argc);
    for (int i = 0; i < argc; ++i)
        std::fprintf(report, "[%s]\n", argv[i]);
    for (int fd = 0; fd <= 2; ++fd) {
        struct _stat st = {};
        bool open = _fstat(fd, &st) == 0;
        bool is_exe = open && (st.st_mode & _S_IFREG) && st.st_size == exe.st_size;
        std::fprintf(report, "fd%d=%s\n", fd, !open ? "closed" : is_exe ? "exe" : "other");
    }
    std::fprintf(report, "fresh=%d\n", fresh);
    std::fclose(report);
    return 42;
}
