# Tests of the form layer.

# A child program of the form-layer tests. Its malloc and calloc are wrapped,
# so that a test script can make one allocation of the layers fail.
function(add_win_child_program name source)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${VELDRA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  link_layers(${name} _checked ${VELDRA_LAYERS})
  target_link_options(${name} PRIVATE -Wl,--wrap=malloc -Wl,--wrap=calloc)
endfunction()

# A test program whose cases need the desktop to themselves: they move the
# focus, send real mouse input or look at the update region, which windows of
# tests running beside them would disturb.
function(add_serial_veldra_test name)
  add_executable(${name} harness/gtest_app_main.cpp ${ARGN})
  target_compile_options(${name} PRIVATE ${VELDRA_WARNINGS})
  target_link_libraries(${name} PRIVATE test_harness gtest)
  link_layers(${name} _checked ${VELDRA_LAYERS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE LABELS ${name})
endfunction()

add_win_child_program(fatal_child win/fatal_child.cpp)

add_veldra_test(win_tests
  win/form_model_test.cpp win/form_rules_test.cpp win/gdi_resources_test.cpp
  win/mouse_report_test.cpp win/win_fixtures.cpp)

# The main window shown, and the children's fatal-error boxes.
add_veldra_test(win_desktop_tests DESKTOP
  win/fatal_error_test.cpp win/win_fixtures.cpp win/window_calls_test.cpp)
add_dependencies(win_desktop_tests fatal_child)

add_serial_veldra_test(win_window_tests win/win_fixtures.cpp win/window_proc_test.cpp)
