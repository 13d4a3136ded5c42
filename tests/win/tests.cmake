# Tests of the form layer.

# A child program of the form-layer tests. Its malloc and calloc are wrapped,
# so that a test script can make one allocation of the layers fail.
add_child_program(fatal_child win/fatal_child.cpp)
target_link_options(fatal_child PRIVATE -Wl,--wrap=malloc -Wl,--wrap=calloc)

add_veldra_test(win_tests ${FORM_PLATFORM_FREE_TESTS}
  win/form_model_test.cpp win/gdi_resources_test.cpp win/win_fixtures.cpp)

# The main window shown, and the children's fatal-error boxes.
add_veldra_test(win_desktop_tests DESKTOP
  win/fatal_error_test.cpp win/win_fixtures.cpp win/window_calls_test.cpp)
add_dependencies(win_desktop_tests fatal_child)

add_veldra_test(win_window_tests SERIAL win/win_fixtures.cpp win/window_proc_test.cpp)
