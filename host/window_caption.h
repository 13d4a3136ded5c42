// The main window's first caption: the executable's base name, from after the
// last backslash or colon up to its first dot. Plain values only.
#pragma once

#include <cstddef>

void caption_from_module_path(const char* path, char* caption, std::size_t size);
