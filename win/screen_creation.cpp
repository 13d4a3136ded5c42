// Choosing the font and creating screens. The first screen is the main
// window's client area: create_screen places, sizes and captions the window
// and fixes its outer size. Later screens are framed, titled areas inside it.
//
// The window belongs to the GUI thread, and moving or captioning it waits for
// that thread; nothing here holds a lock meanwhile, since the GUI thread may
// be waiting for object_lock (painting) or mouse_lock (sizing).
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "win/form_rules.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void set_up_main_screen(win_screen& screen, int32_t x, int32_t y, int32_t x_size,
                        int32_t y_size)
{
    if (x_size <= 0 || y_size <= 0)
        get_work_area(&x, &y, &x_size, &y_size);
    HWND window = host_window();
    SetWindowTextA(window, screen.caption);
    int32_t min_width = GetSystemMetrics(SM_CXMIN);
    int32_t min_height = GetSystemMetrics(SM_CYMIN);
    if (x_size <= min_width)
        x_size = min_width;
    if (y_size <= min_height)
        y_size = min_height;
    // The window procedure answers the sizing queries of the move with this.
    set_window_sizes(x_size, y_size);
    MoveWindow(window, x, y, x_size, y_size, TRUE);

    int32_t left = 0, top = 0, right = 0, bottom = 0;
    get_border_sizes(&left, &top, &right, &bottom);
    client_x_size = x_size - left - right;
    client_y_size = y_size - top - bottom;
    screen.x_size = screen.inner_x_size = client_x_size;
    screen.y_size = screen.inner_y_size = client_y_size;
    request_repaint({0, 0, client_x_size, client_y_size});
}

void set_up_nested_screen(win_screen& screen, int32_t x, int32_t y, int32_t x_size,
                          int32_t y_size)
{
    if (!nested_screen_fits(x, y, x_size, y_size, client_x_size, client_y_size))
        fatal_error("bad coordinates");
    screen.x = x;
    screen.y = y;
    screen.x_size = x_size;
    screen.y_size = y_size;
    screen_layout layout = nested_screen_layout(x, y, x_size, y_size, current_font.height);
    screen.title_height = layout.title_height;
    screen.inner_x = layout.inner_x;
    screen.inner_y = layout.inner_y;
    screen.inner_x_size = layout.inner_x_size;
    screen.inner_y_size = layout.inner_y_size;
    request_repaint({x, y, x + x_size, y + y_size});
}

} // namespace

void set_font(const char* face, int32_t font_height)
{
    current_function = "set_font()";
    if (font_height < 1)
        fatal_error("font_height must be >= 1");
    std::memset(current_font.face, 0, sizeof current_font.face);
    std::strncpy(current_font.face, face, FONT_FACE_MAX);
    current_font.height = font_height;
}

void create_screen(int32_t x, int32_t y, int32_t x_size, int32_t y_size, const char* caption)
{
    current_function = "create_screen()";
    auto* screen = static_cast<win_screen*>(std::calloc(1, sizeof(win_screen)));
    if (screen == nullptr)
        fatal_error("out of heap space");
    screen->caption = dup_string(caption);
    oem_to_ansi_string(screen->caption, screen->caption);

    if (top_screen == nullptr)
        set_up_main_screen(*screen, x, y, x_size, y_size);
    else
        set_up_nested_screen(*screen, x, y, x_size, y_size);
    screen->title_font = current_font;

    lock_scope guard(object_lock);
    screen->next = top_screen;
    top_screen = screen;
}

void get_border_sizes(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    int32_t frame_x = GetSystemMetrics(SM_CXFRAME);
    int32_t frame_y = GetSystemMetrics(SM_CYFRAME);
    if (left != nullptr) *left = frame_x;
    if (right != nullptr) *right = frame_x;
    if (top != nullptr) *top = frame_y + GetSystemMetrics(SM_CYCAPTION);
    if (bottom != nullptr) *bottom = frame_y;
}

void get_screen_size(int32_t* width, int32_t* height)
{
    if (width != nullptr) *width = GetSystemMetrics(SM_CXSCREEN);
    if (height != nullptr) *height = GetSystemMetrics(SM_CYSCREEN);
}

void get_work_area(int32_t* x, int32_t* y, int32_t* x_size, int32_t* y_size)
{
    RECT area = {};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        int32_t width = 0, height = 0;
        get_screen_size(&width, &height);
        area = {0, 0, width, height};
    }
    if (x != nullptr) *x = area.left;
    if (y != nullptr) *y = area.top;
    if (x_size != nullptr) *x_size = area.right - area.left;
    if (y_size != nullptr) *y_size = area.bottom - area.top;
}
