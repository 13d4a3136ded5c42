# Black-box tests of the built veldra.exe: real X input, results read from
# the screen. They need the desktop and its keyboard focus to themselves.
include(${CMAKE_CURRENT_LIST_DIR}/probe.cmake)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# add_blackbox_tests(PREFIX DESKTOP CASE...): a test PREFIX.CASE for each case
# (a case_CASE function of blackbox/cases_*.py), run on the given desktop.
function(add_blackbox_tests prefix desktop)
  foreach(case ${ARGN})
    add_test(NAME ${prefix}.${case}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/blackbox/blackbox.py
                     --exe $<TARGET_FILE:veldra> --probe $<TARGET_FILE:probe>
                     --artifacts ${CMAKE_BINARY_DIR}/blackbox-artifacts --desktop ${desktop} ${case})
    set_tests_properties(${prefix}.${case} PROPERTIES RUN_SERIAL TRUE TIMEOUT 120 LABELS blackbox)
  endforeach()
endfunction()

set(BLACKBOX_CASES open_and_refused silent_peer addresses ports editing_and_pressing close
    close_during_attempt remote trace_log instant_clicks presses_during_an_attempt
    fast_clicks_on_test close_with_presses_queued fast_keys_after_a_click_while_busy)
add_blackbox_tests(blackbox virtual ${BLACKBOX_CASES})
# The same cases and those that only a window manager brings about, on a
# display with a real window manager and no virtual desktop, as ./run starts
# the tool on a user's display (tools/wm-display.sh).
add_blackbox_tests(blackbox_wm wm ${BLACKBOX_CASES} focus_at_start move minimise_and_restore
                   fixed_size alt_space_menu alt_tab_cycle shift_held_on_focus release_outside)
