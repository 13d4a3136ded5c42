/*
 * Compares what the painter draws, pixel by pixel, with pictures the tests build themselves. A
 * canvas holds 32-bit pixels that GDI draws into and the code reads back directly, so drawing is
 * flushed before its bits are read. The painter is reached through a message sent to the main
 * window and run by a hook on that window's thread, or through ordinary invalidation followed by a
 * wait. Expected pictures come from plain GDI text output and from functions that give a frame's
 * colour at one pixel; compare_area then sets the two against each other.
 */
#include "tests/win/paint_fixtures.h"

#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/win_host.h"
#include "win/win_internal.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr UINT GUI_CALL_MESSAGE = WM_APP + 7;

// Windows calls this on the thread that receives a sent message, before the window procedure gets
// it; that is how the function behind lParam comes to run on the GUI thread.
LRESULT CALLBACK gui_call_hook(int code, WPARAM wparam, LPARAM lparam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    // The message number is tested before lParam is used, since other messages sent to the thread
    // meanwhile pass through here too and carry something else there.
    if (code == HC_ACTION && sent->message == GUI_CALL_MESSAGE)
        (*reinterpret_cast<const std::function<void()>*>(sent->lParam))();
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

DWORD gui_thread_id()
{
    return GetWindowThreadProcessId(host_window(), nullptr);
}

} // namespace

canvas::canvas(int w, int h, COLORREF color) : width(w), height(h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height puts row 0 first in memory. At 32 bits a pixel the rows have no padding,
    // so pixel (x, y) is bits[y * width + x].
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    // The bitmap owns this memory: bits is valid only until the destructor deletes the bitmap.
    bits = static_cast<uint32_t*>(memory);
    dc = CreateCompatibleDC(nullptr);
    old_bitmap = SelectObject(dc, bitmap);
    fill(0, 0, w, h, color);
}

canvas::~canvas()
{
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

COLORREF canvas::at(int x, int y) const
{
    // GDI may batch drawing calls; without the flush the bits could lack the latest ones.
    GdiFlush();
    uint32_t p = bits[y * width + x];
    // The DIB keeps red in the high byte and COLORREF keeps it in the low one: 0x00FF8000 in
    // memory becomes RGB(255, 128, 0). The coordinates are not checked against the canvas.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void canvas::fill(int x, int y, int w, int h, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    RECT r = {x, y, x + w, y + h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    GdiFlush();
}

void capture_client(canvas& into)
{
    HDC window_dc = GetDC(host_window());
    BitBlt(into.dc, 0, 0, into.width, into.height, window_dc, 0, 0, SRCCOPY);
    ReleaseDC(host_window(), window_dc);
    GdiFlush();
}

bool write_bmp(const canvas& picture, const std::string& path)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, a
    // width of 4 takes exactly 12.
    int row = (picture.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(row * picture.height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    // Zeroed, so the padding at the end of a row has a defined value.
    std::vector<unsigned char> data(header.biSizeImage, 0);
    GdiFlush();
    for (int y = 0; y < picture.height; ++y) {
        // Bottom-up rows.
        unsigned char* out = &data[static_cast<std::size_t>((picture.height - 1 - y) * row)];
        for (int x = 0; x < picture.width; ++x) {
            uint32_t p = picture.bits[y * picture.width + x];
            out[3 * x] = p & 0xFF;
            out[3 * x + 1] = (p >> 8) & 0xFF;
            out[3 * x + 2] = (p >> 16) & 0xFF;
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool written = std::fwrite(&file, sizeof file, 1, f) == 1 &&
                   std::fwrite(&header, sizeof header, 1, f) == 1 &&
                   std::fwrite(data.data(), data.size(), 1, f) == 1;
    // The file is closed even after a failed write, and a failing close counts too, because
    // buffered data may reach the disk only then.
    return std::fclose(f) == 0 && written;
}

void run_on_gui_thread(const std::function<void()>& call)
{
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, gui_call_hook, nullptr, gui_thread_id());
    // SendMessageA returns only after the message has been handled, so call may refer to the
    // caller's locals and the hook can be removed right after.
    SendMessageA(host_window(), GUI_CALL_MESSAGE, 0, reinterpret_cast<LPARAM>(&call));
    UnhookWindowsHookEx(hook);
}

void paint_into(HDC dc, RECT update)
{
    run_on_gui_thread([dc, update] {
        PAINTSTRUCT paint = {};
        paint.hdc = dc;
        paint.rcPaint = update;
        // A paint's device context comes without the exclusions of the last.
        SelectClipRgn(dc, nullptr);
        // Taken on the GUI thread while the calling thread waits for it, so the caller must not
        // hold object_lock itself.
        lock_scope guard(object_lock);
        paint_window(dc, paint);
    });
}

void stay_on_top()
{
    SetWindowPos(host_window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    sync_with_gui_thread();
}

::testing::AssertionResult show_and_paint_all()
{
    show_main_window();
    stay_on_top();
    InvalidateRect(host_window(), nullptr, FALSE);
    paint_now();
    RECT client = {};
    GetClientRect(host_window(), &client);
    // The client rectangle's right and bottom lie just outside it: for 640 x 480 the pixel looked
    // at is (639, 479).
    return client_pixel_becomes(client.right - 1, client.bottom - 1, FACE);
}

void paint_now()
{
    // From another thread, UpdateWindow sends WM_PAINT and waits for it, but
    // returns at once when the GUI thread has already begun that paint by
    // itself; the message sent after it returns once that paint has ended.
    UpdateWindow(host_window());
    sync_with_gui_thread();
}

void flush_and_wait()
{
    flush_repaints();
    wait_for_paint_done(SETTLE_TIMEOUT_MS);
    // The GUI thread may have begun a paint between two of the invalidated
    // rectangles: what was invalidated after it began is painted now.
    paint_now();
}

caret_state gui_caret()
{
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is set. After a failure the zeroed structure reads as
    // no caret.
    info.cbSize = sizeof info;
    GetGUIThreadInfo(gui_thread_id(), &info);
    return {info.hwndCaret != nullptr, (info.flags & GUI_CARETBLINKING) != 0, info.rcCaret};
}

SIZE text_extent(const win_font& spec, const char* text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = create_font(spec.face, spec.height, spec.style);
    HGDIOBJ old_font = SelectObject(dc, font);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::char_traits<char>::length(text)),
                          &extent);
    SelectObject(dc, old_font);
    DeleteObject(font);
    DeleteDC(dc);
    return extent;
}

RECT ink_box(const canvas& picture, RECT area, COLORREF background)
{
    // Starts inside out, so the first differing pixel sets all four sides. For the area {55, 30,
    // 60, 40}, a single pixel at (57, 33) gives {57, 33, 58, 34}; with none, left stays at or
    // beyond right.
    RECT box = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (picture.at(x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.left >= box.right)
        return {0, 0, 0, 0};
    return box;
}

void render_text(canvas& into, const win_font& spec, const char* text, int x, int y, RECT clip,
                 COLORREF color, COLORREF background)
{
    HFONT font = create_font(spec.face, spec.height, spec.style);
    HGDIOBJ old_font = SelectObject(into.dc, font);
    COLORREF old_text = SetTextColor(into.dc, color);
    COLORREF old_background = SetBkColor(into.dc, background);
    // ETO_OPAQUE fills the whole clip rectangle, so an empty text still leaves a plain background
    // there.
    ExtTextOutA(into.dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &clip, text,
                static_cast<UINT>(std::char_traits<char>::length(text)), nullptr);
    SetBkColor(into.dc, old_background);
    SetTextColor(into.dc, old_text);
    SelectObject(into.dc, old_font);
    DeleteObject(font);
    GdiFlush();
}

pixel_mismatch compare_area(const canvas& picture, RECT area,
                            const std::function<COLORREF(int x, int y)>& expected)
{
    pixel_mismatch m = {0, 0, 0, 0, 0};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            COLORREF want = expected(x, y), got = picture.at(x, y);
            if (got == want)
                continue;
            // The first mismatch overwrites the whole record, with its count set to 1 again; later
            // ones only raise the count. The expected function gets canvas coordinates, not
            // offsets into area.
            if (m.count++ == 0)
                m = {1, x, y, got, want};
        }
    return m;
}

std::string describe(const pixel_mismatch& m)
{
    char text[128];
    // Colours print as COLORREF values, blue first: pure red appears as 0000ff.
    std::snprintf(text, sizeof text, "%d pixels differ, first at (%d, %d): %06lx instead of %06lx",
                  m.count, m.x, m.y, static_cast<unsigned long>(m.actual),
                  static_cast<unsigned long>(m.expected));
    return text;
}

RECT block(int x, int y, int w, int h)
{
    return {x, y, x + w, y + h};
}

std::optional<COLORREF> button_frame(bool pressed, int dx, int dy, int w, int h)
{
    int last_x = w - 1, last_y = h - 1;
    if (!pressed) {
        // The order of the tests decides the corners: in a 60 x 20 button at rest, (59, 0) and (0,
        // 19) are black although they also lie on the top row and left column.
        if (dy == last_y || dx == last_x) return BLACK;
        if (dy == 0 || dx == 0) return WHITE;
        if (dy == last_y - 1 || dx == last_x - 1) return GREY;
        return std::nullopt;
    }
    if (dy == last_y || dx == last_x) return WHITE;
    if (dy == 0 || dx == 0) return BLACK;
    if (dy == 1 || dx == 1) return GREY;
    return std::nullopt;
}

namespace {

// A frame two pixels wide: the outer and inner lines of the right and bottom
// edges, then those of the top and left edges.
std::optional<COLORREF> double_frame(int dx, int dy, int w, int h, COLORREF outer_low,
                                     COLORREF inner_low, COLORREF outer_high,
                                     COLORREF inner_high)
{
    int last_x = w - 1, last_y = h - 1;
    if (dy == last_y || dx == last_x) return outer_low;
    // The lower limits keep the inner line out of the outer top and left edges. With a height of
    // 18, (0, 16) still gets outer_high and (1, 16) gets inner_low.
    if ((dy == last_y - 1 && dx >= 1) || (dx == last_x - 1 && dy >= 1)) return inner_low;
    if (dy == 0 || dx == 0) return outer_high;
    if (dy == 1 || dx == 1) return inner_high;
    return std::nullopt;
}

} // namespace

std::optional<COLORREF> sunken_frame(int dx, int dy, int w, int h)
{
    return double_frame(dx, dy, w, h, WHITE, LIGHT, GREY, BLACK);
}

std::optional<COLORREF> raised_frame(int dx, int dy, int w, int h)
{
    return double_frame(dx, dy, w, h, BLACK, GREY, LIGHT, WHITE);
}
