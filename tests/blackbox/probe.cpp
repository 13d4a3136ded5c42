// A small Windows program that the black-box suite runs beside the tool,
// under the same Wine desktop, for what X cannot tell about Windows windows:
//   probe rect CAPTION            prints the client area of the top-level
//                                 window with that caption as "x y w h" in
//                                 desktop coordinates (exit 1 if none)
//   probe cover CAPTION           covers that client area with a magenta
//                                 window for a moment, so that the tool must
//                                 repaint it
//   probe render TEXT W H OUT.bmp renders TEXT the way a text object of the
//                                 form shows it ("Courier" 12, black on the
//                                 face grey, from the top-left corner, cut at
//                                 W x H) into a 24-bit BMP
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool client_rect(const char* caption, RECT* rect)
{
    HWND window = FindWindowA("C", caption);
    if (window == nullptr)
        return false;
    GetClientRect(window, rect);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(rect, origin.x, origin.y);
    return true;
}

int print_rect(const char* caption)
{
    RECT r;
    if (!client_rect(caption, &r))
        return 1;
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

int cover(const char* caption)
{
    RECT r;
    if (!client_rect(caption, &r))
        return 1;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    wc.lpszClassName = "probe_cover";
    RegisterClassA(&wc);
    HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "probe_cover",
                                 "", WS_POPUP, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    UpdateWindow(popup);
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < 400) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    DestroyWindow(popup);
    return 0;
}

bool write_bmp(const char* path, const std::vector<unsigned char>& bgr, int w, int h)
{
    int row = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(row * h);
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    std::fwrite(bgr.data(), 1, bgr.size(), out);
    std::fclose(out);
    return true;
}

int render(const char* text, int w, int h, const char* path)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as a BMP file stores it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    HFONT font = CreateFontA(12, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             "Courier");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
    RECT r = {0, 0, w, h};
    ExtTextOutA(dc, 0, 0, ETO_CLIPPED | ETO_OPAQUE, &r, text, static_cast<UINT>(std::strlen(text)),
                nullptr);
    GdiFlush();
    int row = (w * 3 + 3) & ~3;
    std::vector<unsigned char> data(static_cast<const unsigned char*>(bits),
                                    static_cast<const unsigned char*>(bits) + row * h);
    bool ok = write_bmp(path, data, w, h);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "rect") == 0)
        return print_rect(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "cover") == 0)
        return cover(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "render") == 0)
        return render(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    std::fprintf(stderr, "usage: probe rect|cover CAPTION | render TEXT W H OUT.bmp\n");
    return 2;
}
