/*
 * Finds where the name starts in one pass, then copies at most size - 1 characters and adds the
 * NUL; size 0 writes nothing.
 */
#include "host/window_caption.h"

void caption_from_module_path(const char* path, char* caption, std::size_t size)
{
    if (size == 0)
        return;
    const char* start = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == ':')
            start = p + 1;
    std::size_t n = 0;
    while (start[n] != '\0' && start[n] != '.' && n + 1 < size) {
        caption[n] = start[n];
        ++n;
    }
    caption[n] = '\0';
}
