# Tests of the painter.

# Cases that show the window and read its pixels back.
add_veldra_test(paint_window_tests SERIAL win/paint_fixtures.cpp win/paint_window_test.cpp
  win/win_fixtures.cpp)

# Drawing into canvases; the painter's allocations can be made to fail.
add_veldra_test(paint_tests win/paint_drawing_test.cpp win/paint_fixtures.cpp
  win/paint_order_test.cpp win/win_fixtures.cpp)
target_link_options(paint_tests PRIVATE -Wl,--wrap=malloc)
