# The probe: a small Windows program that finds the tool's window and reads
# the screen under the same Wine desktop. The black-box tests use it, and so
# does ./run to wait for the window before its screenshot; it lives in the
# tree's tests/ folder either way.
add_executable(probe ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
target_compile_options(probe PRIVATE ${VELDRA_WARNINGS})
target_link_options(probe PRIVATE ${VELDRA_LINK_OPTIONS})
target_link_libraries(probe PRIVATE gdi32 psapi)
set_target_properties(probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
