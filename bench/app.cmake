# End-to-end benchmark of the tool: see app_e2e.py.
add_executable(minimal_window minimal_window.cpp)
# Stripped, as the shipped program is.
target_link_options(minimal_window PRIVATE -mwindows ${VELDRA_LINK_OPTIONS} -s)
target_link_libraries(minimal_window PRIVATE gdi32 ws2_32)
target_include_directories(minimal_window PRIVATE ${PROJECT_SOURCE_DIR})

# The same window without the connect: the baseline of the size benchmark.
add_executable(bare_window minimal_window.cpp)
target_compile_definitions(bare_window PRIVATE BARE_WINDOW=1)
target_include_directories(bare_window PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(bare_window PRIVATE -mwindows ${VELDRA_LINK_OPTIONS} -s)

# The step-by-step account of one press (press_steps.py): the tool and the
# minimal click-connect program with their steps time-stamped.
add_executable(veldra_stamped ${PROJECT_SOURCE_DIR}/app/app_main.cpp)
target_compile_options(veldra_stamped PRIVATE ${VELDRA_WARNINGS} ${VELDRA_LEAN_FLAGS}
                       ${VELDRA_SHIPPED_FLAGS})
target_link_libraries(veldra_stamped PRIVATE app_stamped)
link_layers(veldra_stamped "_stamped" ${VELDRA_LAYERS})
add_executable(minimal_window_stamped minimal_window.cpp
               ${PROJECT_SOURCE_DIR}/support/step_stamps.cpp)
target_include_directories(minimal_window_stamped PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(minimal_window_stamped PRIVATE VELDRA_STEP_STAMPS)
target_link_options(minimal_window_stamped PRIVATE -mwindows ${VELDRA_LINK_OPTIONS})
target_link_libraries(minimal_window_stamped PRIVATE gdi32 ws2_32)
