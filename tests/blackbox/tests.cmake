# Black-box tests of the built veldra.exe: real X input, results read from
# the screen. They need the desktop and its keyboard focus to themselves.
include(${CMAKE_CURRENT_LIST_DIR}/probe.cmake)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# add_blackbox_tests(PREFIX DESKTOP CASE...): a test PREFIX.CASE for each case
# (a case_CASE function of blackbox/cases_*.py), run on the given desktop:
# virtual (a Wine virtual desktop) or a window manager, openbox (also named
# wm), icewm or fluxbox. The cases of a desktop are dealt in turn to two
# sessions of its kind (openbox and openbox2, tools/sessions.sh): each
# session's cases run one at a time, beside the other sessions'.
function(add_blackbox_tests prefix desktop)
  set(kind ${desktop})
  if(desktop STREQUAL wm)
    set(kind openbox)
  endif()
  set(sessions ${kind} ${kind}2)
  list(LENGTH sessions count)
  set(turn 0)
  foreach(case ${ARGN})
    list(GET sessions ${turn} session)
    math(EXPR turn "(${turn} + 1) % ${count}")
    add_test(NAME ${prefix}.${case}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/in-session.sh ${session}
                     ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/blackbox/blackbox.py
                     --exe $<TARGET_FILE:veldra> --probe $<TARGET_FILE:probe>
                     --artifacts ${CMAKE_BINARY_DIR}/blackbox-artifacts --desktop ${session} ${case})
    set_tests_properties(${prefix}.${case} PROPERTIES TIMEOUT 120 LABELS blackbox)
    use_session(${session} ${prefix}.${case})
    # Cases that listen on fixed loopback ports run one at a time across the
    # sessions, which share the network namespace.
    if(case IN_LIST BLACKBOX_FIXED_PORT_CASES)
      set_property(TEST ${prefix}.${case} APPEND PROPERTY RESOURCE_LOCK loopback_fixed_ports)
    endif()
  endforeach()
endfunction()

# The cases that listen on fixed loopback ports (1, 80, 65535, and 12000, the
# port field's preset).
set(BLACKBOX_FIXED_PORT_CASES ports host_and_port command_line_refused)
set(BLACKBOX_CASES open_and_refused silent_peer addresses ports editing_and_pressing close
    close_during_attempt remote trace_log instant_clicks presses_during_an_attempt
    fast_clicks_on_test close_with_presses_queued fast_keys_after_a_click_while_busy
    empty_address press_log host_and_port command_line_refused command_line_help)
add_blackbox_tests(blackbox virtual ${BLACKBOX_CASES})
# The same cases and those that only a window manager brings about, on a
# display with a real window manager and no virtual desktop, as ./run starts
# the tool on a user's display; then the same under IceWM and fluxbox, each
# manager a session of its own.
add_blackbox_tests(blackbox_wm wm ${BLACKBOX_CASES} focus_at_start move minimise_and_restore
                   fixed_size alt_space_menu alt_tab_cycle shift_held_on_focus release_outside)
add_blackbox_tests(blackbox_wm wm shared_log)
add_blackbox_tests(blackbox_icewm icewm ${BLACKBOX_CASES} focus_at_start move minimise_and_restore
                   fixed_size alt_space_menu alt_tab_cycle shift_held_on_focus release_outside)
add_blackbox_tests(blackbox_fluxbox fluxbox ${BLACKBOX_CASES} focus_at_start move
                   minimise_and_restore fixed_size alt_space_menu alt_tab_cycle shift_held_on_focus
                   release_outside)
