/*
 * Sizes and creates the test window and lets a test thread wait for the GUI thread, by a sent
 * message or by polling, before it reads pixels or object order.
 */
#include "tests/win/win_fixtures.h"

#include "host/zerud32_wait.h"
#include "win/model.h"
#include "win/win.h"

#include <cstdint>
#include <ios>

void create_main_screen(int32_t client_width, int32_t client_height, int32_t x, int32_t y,
                        const char* caption)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    get_border_sizes(&left, &top, &right, &bottom);
    // create_screen gets the outer size: with borders of 4 left and 4 right, a client width of 300
    // becomes 308.
    create_screen(x, y, left + right + client_width, top + bottom + client_height, caption);
}

RECT window_rect()
{
    RECT rect = {};
    GetWindowRect(host_window(), &rect);
    return rect;
}

void sync_with_gui_thread()
{
    // Across threads SendMessageA returns only once the window's thread has processed the message;
    // posted messages may still be queued.
    SendMessageA(host_window(), WM_NULL, 0, 0);
}

bool wait_for_paint_done(DWORD timeout_ms)
{
    DWORD start = GetTickCount();
    // The flag is only read here, so a 1 left by an earlier paint ends the wait at once.
    while (paint_done.load() != 1) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(1);
    }
    return true;
}

COLORREF client_pixel(int x, int y)
{
    HDC dc = GetDC(host_window());
    COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(host_window(), dc);
    return pixel;
}

::testing::AssertionResult client_pixel_becomes(int x, int y, COLORREF color)
{
    COLORREF last = client_pixel(x, y);
    if (eventually([&] { return (last = client_pixel(x, y)) == color; }))
        return ::testing::AssertionSuccess();
    // COLORREF keeps blue in the high byte, so NAVY prints as 0x800000.
    return ::testing::AssertionFailure() << "the client pixel at (" << x << ", " << y << ") is 0x"
                                         << std::hex << last << ", not 0x" << color << " after "
                                         << SETTLE_TIMEOUT_MS << " ms";
}

std::string ring_ids()
{
    std::string ids;
    // Dereferences top_screen, so a screen must exist; ids 1 and 2 give "1 2".
    for_each_ring_object(*top_screen, [&ids](const win_object& object) {
        if (!ids.empty())
            ids += ' ';
        ids += std::to_string(object.id);
    });
    return ids;
}
