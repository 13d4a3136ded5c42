# Soak tests: many connection cycles through the real host runtime, and a
# storm of random input into the built veldra.exe. Each is bounded here; their
# long modes run through tools/soak.sh.
add_veldra_test(soak_tests REMOTE_HOST soak/connection_soak_test.cpp soak/process_figures.cpp
                net/net_fixtures.cpp net/loopback_sockets.cpp)
target_link_libraries(soak_tests PRIVATE psapi)

add_executable(soak_probe soak/soak_probe.cpp soak/process_figures.cpp)
target_include_directories(soak_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(soak_probe PRIVATE ${VELDRA_WARNINGS})
target_link_options(soak_probe PRIVATE ${VELDRA_LINK_OPTIONS})
target_link_libraries(soak_probe PRIVATE psapi)

# add_veldra_soak(NAME SCRIPT): a soak script of soak/ against the built
# veldra.exe, on a virtual desktop of its own: the longest tests, beside the
# black-box cases rather than after them.
function(add_veldra_soak name script)
  add_test(NAME soak.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tools/in-session.sh soak
                   ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/soak/${script}
                   --exe $<TARGET_FILE:veldra> --probe $<TARGET_FILE:probe>
                   --soak-probe $<TARGET_FILE:soak_probe>
                   --artifacts ${CMAKE_BINARY_DIR}/soak-artifacts)
  set_tests_properties(soak.${name} PROPERTIES TIMEOUT 150 LABELS soak)
  use_session(soak soak.${name})
endfunction()

add_veldra_soak(veldra_input ui_soak.py)
# Watching a port that opens and closes, bounded; tools/soak.sh watch runs it
# for longer.
add_veldra_soak(veldra_watch watch_soak.py)
