# GoogleTest from the system's sources, built with the tree's own compiler
# (the cross compiler in the Windows trees, clang with the sanitizers in the
# native tree), and CTest's discovery of its cases.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(GoogleTest)
