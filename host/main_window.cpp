// Creation of the one main window (class "C") on the GUI thread.
#include "host/host_state.h"
#include "host/icon_resource.h"
#include "host/window_caption.h"

// Registers the class with host_window_proc and creates the window hidden, leaving its handle in
// host_state. host_state.instance must be set beforehand.
int create_main_window()
{
    host_state.arrow_cursor = LoadCursorA(nullptr, IDC_ARROW);
    host_state.wait_cursor = LoadCursorA(nullptr, IDC_WAIT);

    HICON icon = LoadIconA(host_state.instance, MAKEINTRESOURCEA(ICON_RESOURCE));
    if (icon == nullptr)
        icon = LoadIconA(nullptr, IDI_APPLICATION);

    WNDCLASSA window_class = {};
    // Class style 0: double clicks arrive as two separate presses.
    window_class.style = 0;
    window_class.lpfnWndProc = host_window_proc;
    window_class.hInstance = host_state.instance;
    window_class.hIcon = icon;
    window_class.hCursor = host_state.arrow_cursor;
    // Without a class brush, default erasing leaves the client area unpainted.
    window_class.hbrBackground = nullptr;
    window_class.lpszClassName = "C";
    if (RegisterClassA(&window_class) == 0)
        return 0;

    module_path_text path = read_module_path();
    char caption[MODULE_PATH_SIZE];
    caption_from_module_path(path.text, caption, sizeof caption);

    // Created 0 by 0, so a real size must be set later. Messages sent during this call reach
    // host_window_proc while host_state.window is still null.
    HWND window = CreateWindowExA(0, "C", caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                                  host_state.instance, nullptr);
    // After a failure this stays null, which makes wait_for_input return at once instead of
    // blocking.
    host_state.window = window;
    if (window == nullptr)
        return 0;
    ShowWindow(window, SW_HIDE);
    return 1;
}
