// Drawing resources that outlive one paint (the frame pens), fills with a
// brush of their own, fonts, and the OEM-to-ANSI conversions for display.
#include "win/model.h"
#include "win/win_host.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

HPEN frame_pens[FRAME_PEN_COUNT];

namespace {

// The order must follow the PEN_ indexes of frame_shapes.h, since each pen is created at its
// colour's position.
constexpr COLORREF FRAME_PEN_COLORS[FRAME_PEN_COUNT] = {text_color, shadow_color, face_color,
                                                        light_color, highlight_color};

} // namespace

void create_pens()
{
    for (int i = 0; i < FRAME_PEN_COUNT; ++i)
        frame_pens[i] = CreatePen(PS_SOLID, 1, FRAME_PEN_COLORS[i]);
}

// The array keeps the old handles, so create_pens must run again before the next use of a pen.
void delete_pens()
{
    for (HPEN pen : frame_pens)
        DeleteObject(pen);
}

void fill_rect_color(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    // FillRect leaves out the right and bottom edges, so exactly w by h pixels are filled.
    RECT rect = {x, y, x + w, y + h};
    FillRect(dc, &rect, brush);
    // Without this, every fill would leak a GDI handle.
    DeleteObject(brush);
}

// The caller owns the returned font and must release it with DeleteObject.
HFONT create_font(const char* face, int32_t height, uint32_t style)
{
    int weight = (style & STYLE_BOLD) ? FW_BOLD : FW_DONTCARE;
    return CreateFontA(height, 0, 0, 0, weight, (style & STYLE_ITALIC) ? TRUE : FALSE,
                       (style & STYLE_UNDERLINE) ? TRUE : FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DRAFT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

void oem_to_ansi_buffer(const char* source, char* destination, int32_t count)
{
    // A negative count would turn into a huge DWORD.
    if (count > 0)
        OemToCharBuffA(source, destination, static_cast<DWORD>(count));
}

void oem_to_ansi_string(const char* source, char* destination)
{
    std::size_t n = std::strlen(source);
    // Only the n characters are converted, so the terminator is written separately; destination
    // needs n + 1 bytes.
    OemToCharBuffA(source, destination, static_cast<DWORD>(n));
    destination[n] = '\0';
}
