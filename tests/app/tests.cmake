# Tests of the port checker's own decisions; the application as a whole is
# tested from outside, in blackbox/.
add_veldra_test(app_tests app/port_text_test.cpp)
target_link_libraries(app_tests PRIVATE app_checked)
