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

add_test(NAME soak.veldra_input
         COMMAND ${PROJECT_SOURCE_DIR}/tools/in-session.sh soak
                 ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/soak/ui_soak.py
                 --exe $<TARGET_FILE:veldra> --probe $<TARGET_FILE:probe>
                 --soak-probe $<TARGET_FILE:soak_probe>
                 --artifacts ${CMAKE_BINARY_DIR}/soak-artifacts)
# On a virtual desktop of its own: the longest test, beside the black-box
# cases rather than after them.
set_tests_properties(soak.veldra_input PROPERTIES TIMEOUT 150 LABELS soak)
use_session(soak soak.veldra_input)
