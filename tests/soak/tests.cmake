# Soak tests: many connection cycles through the real host runtime, and a
# storm of random input into the built veldra.exe. Each is bounded here; their
# long modes run through tools/soak.sh.
add_veldra_test(soak_tests soak/connection_soak_test.cpp soak/process_figures.cpp
                net/net_fixtures.cpp)
target_link_libraries(soak_tests PRIVATE psapi)
