// The baseline of the start-up benchmark: the least a Win32 program does to
// show a painted window (class, window, message loop, one FillRect per paint).
#include <windows.h>

namespace {

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH grey = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
        FillRect(dc, &paint.rcPaint, grey);
        DeleteObject(grey);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "minimal";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "minimal", "minimal window", WS_OVERLAPPEDWINDOW, 100, 100,
                                  308, 137, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
