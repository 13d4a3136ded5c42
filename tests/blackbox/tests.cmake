# Black-box tests of the built veldra.exe: real X input, results read from
# the screen. They need the desktop and its keyboard focus to themselves.
include(${CMAKE_CURRENT_LIST_DIR}/probe.cmake)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The cases are the case_ functions of blackbox/cases_*.py, each with the
# desktops it runs on and what it needs (blackbox.py --list); a change of
# those files lists them again.
file(GLOB case_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/blackbox/cases_*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${case_files})
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/blackbox/blackbox.py --list
                OUTPUT_VARIABLE case_list COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" case_list "${case_list}")

# A test per case and desktop, named blackbox.CASE on the virtual desktop,
# blackbox_wm.CASE under openbox (the first manager) and blackbox_MANAGER.CASE
# under the others. The cases of a desktop are dealt in turn to two sessions
# of its kind (openbox and openbox2, tools/sessions.sh): each session's cases
# run one at a time, beside the other sessions'.
foreach(entry IN LISTS case_list)
  string(REPLACE " " ";" words "${entry}")
  list(POP_FRONT words case desktops)
  string(REPLACE "," ";" desktops "${desktops}")
  foreach(desktop IN LISTS desktops)
    set(prefix blackbox_${desktop})
    if(desktop STREQUAL virtual)
      set(prefix blackbox)
    elseif(desktop STREQUAL openbox)
      set(prefix blackbox_wm)
    endif()
    list(APPEND dealt_${desktop} ${case})
    list(LENGTH dealt_${desktop} count)
    math(EXPR second "1 - ${count} % 2")
    set(session ${desktop})
    if(second)
      set(session ${desktop}2)
    endif()
    add_test(NAME ${prefix}.${case}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/in-session.sh ${session}
                     ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/blackbox/blackbox.py
                     --exe $<TARGET_FILE:veldra> --probe $<TARGET_FILE:probe>
                     --artifacts ${CMAKE_BINARY_DIR}/blackbox-artifacts --desktop ${session} ${case})
    set_tests_properties(${prefix}.${case} PROPERTIES TIMEOUT 120 LABELS blackbox)
    use_session(${session} ${prefix}.${case})
    # Cases that listen on fixed loopback ports run one at a time across the
    # sessions, which share the network namespace.
    if(fixed_ports IN_LIST words)
      set_property(TEST ${prefix}.${case} APPEND PROPERTY RESOURCE_LOCK loopback_fixed_ports)
    endif()
    if(remote_host IN_LIST words)
      needs_remote_host(${prefix}.${case})
    endif()
  endforeach()
endforeach()
