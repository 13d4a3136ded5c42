# The language level and the warnings of every file of VELDRA's own, in the
# Windows trees and the native tree alike; any warning fails the build.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

set(VELDRA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual -Wformat=2
    -Wundef -Wmissing-declarations -Werror)
