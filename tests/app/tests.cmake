# Tests of the port checker's own decisions; the application as a whole is
# tested from outside, in blackbox/.
add_veldra_test(app_tests ${APP_PLATFORM_FREE_TESTS})
target_link_libraries(app_tests PRIVATE app_checked)

# The shipped program's file: system DLLs only, its resources, no symbols, no
# time stamp and no path of the folders it was built from.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME app.shipped_exe
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/app/shipped_exe.py
                 --exe $<TARGET_FILE:veldra> --objdump ${CMAKE_OBJDUMP} --windres ${CMAKE_RC_COMPILER}
                 --source-dir ${PROJECT_SOURCE_DIR} --build-dir ${PROJECT_BINARY_DIR})
set_tests_properties(app.shipped_exe PROPERTIES LABELS app_tests)
