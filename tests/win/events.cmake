# Tests of the event layer: raw input, get_event, editing and the clipboard.

add_veldra_test(win_event_tests DESKTOP ${EVENT_PLATFORM_FREE_TESTS}
  win/edit_field_test.cpp win/event_dispatch_test.cpp
  win/event_deadline_test.cpp win/event_fetch_test.cpp win/event_fixtures.cpp
  win/event_press_test.cpp
  win/win_fixtures.cpp)

# The clipboard and the update region are shared with other processes.
add_veldra_test(win_event_serial_tests SERIAL
  win/edit_clipboard_test.cpp win/edit_repaint_test.cpp win/event_fixtures.cpp
  win/event_nested_test.cpp win/win_fixtures.cpp)
