# End-to-end benchmark of the tool: see app_e2e.py.
add_executable(minimal_window minimal_window.cpp)
# Stripped, as the shipped program is.
target_link_options(minimal_window PRIVATE -mwindows ${VELDRA_LINK_OPTIONS} -s)
target_link_libraries(minimal_window PRIVATE gdi32 wsock32)

# The same window without the connect: the baseline of the size benchmark.
add_executable(bare_window minimal_window.cpp)
target_compile_definitions(bare_window PRIVATE BARE_WINDOW=1)
target_link_options(bare_window PRIVATE -mwindows ${VELDRA_LINK_OPTIONS} -s)
