// A small Windows program that the black-box suite runs beside the tool,
// under the same Wine desktop, for what X cannot tell about Windows windows:
//   probe rect CAPTION            prints the client area of the shown
//                                 top-level window with that caption as
//                                 "x y w h" in desktop coordinates (exit 1 if
//                                 none)
//   probe cover CAPTION           covers that client area with a magenta
//                                 window for a moment, so that the tool must
//                                 repaint it
//   probe render TEXT W H OUT.bmp renders TEXT the way a text object of the
//                                 form shows it ("Courier" 12, black on the
//                                 face grey, from the top-left corner, cut at
//                                 W x H) into a 24-bit BMP
//   probe launch EXE CAPTION      starts EXE and prints the milliseconds until
//                                 its window with that caption shows the face
//                                 grey at client (12, 50), then, a second
//                                 later, its working set in KiB and the
//                                 performance counter at its start; ends it
//   probe waitchange CAPTION X Y W H
//                                 prints "ready", then "changed" as soon as
//                                 that client rectangle shows other pixels
//   probe box CAPTION             prints the text of the visible message box
//                                 with that caption (exit 1 if none)
//   probe windows                 prints "CLASS<tab>CAPTION" for each visible
//                                 top-level window of the desktop
//   probe clipboard               prints the clipboard's text and a newline
//                                 (exit 1 when it holds none)
//   probe setclipboard TEXT       puts TEXT on the clipboard as Unicode text,
//                                 as another program would; \n, \r, \t,
//                                 \uXXXX and a doubled backslash in it stand
//                                 for those characters
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool client_rect(const char* caption, RECT* rect)
{
    // The tool captions its window before it sizes it, and shows it last.
    HWND window = FindWindowA("C", caption);
    if (window == nullptr || !IsWindowVisible(window))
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

constexpr COLORREF FACE_GREY = RGB(0xC0, 0xC0, 0xC0);

// The pixels of a client rectangle as the screen shows them.
std::vector<COLORREF> grab(HWND window, int x, int y, int w, int h)
{
    POINT origin = {x, y};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(w * h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            pixels.push_back(GetPixel(dc, i, j));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

int launch(const char* exe, const char* caption)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string command = std::string("\"") + exe + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return 1;
    double elapsed_ms = -1;
    for (;;) {
        HWND window = FindWindowA(nullptr, caption);
        if (window != nullptr && IsWindowVisible(window) &&
            grab(window, 12, 50, 1, 1)[0] == FACE_GREY) {
            QueryPerformanceCounter(&now);
            elapsed_ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                         static_cast<double>(frequency.QuadPart);
            break;
        }
        if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    Sleep(1000);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory);
    std::printf("%.1f %lu %lld\n", elapsed_ms,
                static_cast<unsigned long>(memory.WorkingSetSize / 1024),
                static_cast<long long>(start.QuadPart));
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 5000);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return elapsed_ms < 0 ? 1 : 0;
}

int wait_change(const char* caption, int x, int y, int w, int h)
{
    HWND window = FindWindowA("C", caption);
    if (window == nullptr)
        return 1;
    std::vector<COLORREF> first = grab(window, x, y, w, h);
    std::printf("ready\n");
    std::fflush(stdout);
    DWORD start = GetTickCount();
    while (grab(window, x, y, w, h) == first) {
        if (GetTickCount() - start > 20000)
            return 1;
    }
    std::printf("changed\n");
    std::fflush(stdout);
    return 0;
}

// The message box's text is its static control with the longest text (the
// icon is a static control too, without text).
BOOL CALLBACK longest_static_text(HWND child, LPARAM found)
{
    char name[16];
    char text[1024];
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0) {
        GetWindowTextA(child, text, sizeof text);
        auto* longest = reinterpret_cast<std::string*>(found);
        if (std::strlen(text) > longest->size())
            *longest = text;
    }
    return TRUE;
}

int print_box(const char* caption)
{
    HWND box = FindWindowA("#32770", caption);
    if (box == nullptr || !IsWindowVisible(box))
        return 1;
    std::string text;
    EnumChildWindows(box, longest_static_text, reinterpret_cast<LPARAM>(&text));
    std::printf("%s\n", text.c_str());
    return 0;
}

BOOL CALLBACK print_visible_window(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        char name[256];
        char caption[256];
        GetClassNameA(window, name, sizeof name);
        GetWindowTextA(window, caption, sizeof caption);
        std::printf("%s\t%s\n", name, caption);
    }
    return TRUE;
}

int print_clipboard()
{
    if (!OpenClipboard(nullptr))
        return 1;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (text != nullptr) {
        std::printf("%s\n", text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text != nullptr ? 0 : 1;
}

// TEXT with its escapes as UTF-16; an escape it does not know is kept as
// it stands.
std::wstring unescape(const char* text)
{
    std::wstring out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\\' || p[1] == '\0') {
            out.push_back(static_cast<unsigned char>(*p));
            continue;
        }
        char kind = *++p;
        if (kind == 'n') {
            out.push_back(L'\n');
        } else if (kind == 'r') {
            out.push_back(L'\r');
        } else if (kind == 't') {
            out.push_back(L'\t');
        } else if (kind == 'u' && std::strlen(p + 1) >= 4) {
            out.push_back(static_cast<wchar_t>(std::strtoul(std::string(p + 1, 4).c_str(),
                                                            nullptr, 16)));
            p += 4;
        } else {
            out.push_back(static_cast<unsigned char>(kind));
        }
    }
    return out;
}

int set_clipboard(const char* text)
{
    std::wstring wide = unescape(text);
    std::size_t size = (wide.size() + 1) * sizeof(wchar_t);
    if (!OpenClipboard(nullptr))
        return 1;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    void* locked = memory != nullptr ? GlobalLock(memory) : nullptr;
    bool set = false;
    if (locked != nullptr) {
        std::memcpy(locked, wide.c_str(), size);
        GlobalUnlock(memory);
        set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!set)
            GlobalFree(memory);
    }
    CloseClipboard();
    return set ? 0 : 1;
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
    if (argc == 4 && std::strcmp(argv[1], "launch") == 0)
        return launch(argv[2], argv[3]);
    if (argc == 7 && std::strcmp(argv[1], "waitchange") == 0)
        return wait_change(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                           std::atoi(argv[6]));
    if (argc == 3 && std::strcmp(argv[1], "box") == 0)
        return print_box(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "windows") == 0)
        return EnumWindows(print_visible_window, 0) ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "clipboard") == 0)
        return print_clipboard();
    if (argc == 3 && std::strcmp(argv[1], "setclipboard") == 0)
        return set_clipboard(argv[2]);
    std::fprintf(stderr, "usage: probe rect|cover|box CAPTION | render TEXT W H OUT.bmp |"
                         " launch EXE CAPTION | waitchange CAPTION X Y W H | windows |"
                         " clipboard | setclipboard TEXT\n");
    return 2;
}
