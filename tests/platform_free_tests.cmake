# The unit tests of the logic that needs no platform, by layer, relative to
# tests/: each layer's Windows test program runs its own list, and the native
# build (native/CMakeLists.txt) runs them all with the sanitizers.
set(HOST_PLATFORM_FREE_TESTS host/command_line_test.cpp host/key_translation_test.cpp)
set(SUPPORT_PLATFORM_FREE_TESTS support/log_prefix_test.cpp)
set(NET_PLATFORM_FREE_TESTS net/host_text_test.cpp net/race_test.cpp net/value_functions_test.cpp)
set(FORM_PLATFORM_FREE_TESTS win/form_rules_test.cpp win/mouse_report_test.cpp)
set(EVENT_PLATFORM_FREE_TESTS win/edit_ops_test.cpp)
set(APP_PLATFORM_FREE_TESTS app/detail_line_test.cpp app/port_text_test.cpp app/press_line_test.cpp
    app/watch_test.cpp
    app/start_arguments_test.cpp)
set(PLATFORM_FREE_TESTS ${HOST_PLATFORM_FREE_TESTS} ${SUPPORT_PLATFORM_FREE_TESTS}
    ${NET_PLATFORM_FREE_TESTS} ${FORM_PLATFORM_FREE_TESTS} ${EVENT_PLATFORM_FREE_TESTS}
    ${APP_PLATFORM_FREE_TESTS})
