// The drawing resources: the frame pens made when the window was created,
// solid fills, fonts from a spec, and the OEM-to-ANSI conversions.
#include "tests/harness/gdi_count.h"
#include "win/model.h"
#include "win/win_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Makes drawing resources and reads them back from GDI, as objects, pixels or font specs.
// Lifetimes differ: the frame pens exist from window creation and are only looked at, a font
// belongs to whoever called create_font and is deleted here, and a fill frees its brush before it
// returns. Live counts taken before and after a step show whether it left anything behind.
TEST(GdiResources, FramePensExistFromWindowCreation)
{
    // The index decides the shade, from black to white. Each value has three equal channels, so
    // the byte order of COLORREF plays no part.
    const COLORREF colors[FRAME_PEN_COUNT] = {0x000000, 0x808080, 0xC0C0C0, 0xE0E0E0, 0xFFFFFF};
    for (int i = 0; i < FRAME_PEN_COUNT; ++i) {
        ASSERT_EQ(GetObjectType(frame_pens[i]), static_cast<DWORD>(OBJ_PEN)) << i;
        LOGPEN pen = {};
        ASSERT_EQ(GetObjectA(frame_pens[i], sizeof pen, &pen), static_cast<int>(sizeof pen));
        EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID)) << i;
        EXPECT_EQ(pen.lopnWidth.x, 1) << i;
        EXPECT_EQ(pen.lopnColor, colors[i]) << i;
    }
}

// The leak checks of the form-layer tests count what this program makes.
TEST(GdiResources, CountsSeeObjectsAndDeviceContextsMadeAndFreed)
{
    // Counts are compared with this start, not with zero, because the frame pens are already
    // alive.
    gdi_live start = gdi_live_counts();
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HFONT font = create_font("Courier", 12, 0);
    HDC window_dc = GetDC(nullptr);
    gdi_live held = gdi_live_counts();
    EXPECT_EQ(held.objects, start.objects + 2);
    EXPECT_EQ(held.window_dcs, start.window_dcs + 1);
    ReleaseDC(nullptr, window_dc);
    DeleteObject(font);
    DeleteObject(pen);
    gdi_live end = gdi_live_counts();
    EXPECT_EQ(end.objects, start.objects);
    EXPECT_EQ(end.window_dcs, start.window_dcs);
}

TEST(GdiResources, FillCoversTheRectangleRightAndBottomExclusive)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Compatible with the screen, not with dc: a new memory context holds a monochrome bitmap, and
    // one made to match it would lose the title color.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int objects_before = gdi_live_counts().objects;

    // The last two figures are sizes: columns 2 to 2 + 4 - 1 = 5 and rows 3 to 3 + 5 - 1 = 7 are
    // filled.
    fill_rect_color(dc, 2, 3, 4, 5, title_color);
    EXPECT_EQ(GetPixel(dc, 2, 3), title_color);
    EXPECT_EQ(GetPixel(dc, 5, 7), title_color);
    EXPECT_EQ(GetPixel(dc, 6, 3), 0u);
    EXPECT_EQ(GetPixel(dc, 2, 8), 0u);
    EXPECT_EQ(GetPixel(dc, 1, 3), 0u);
    EXPECT_EQ(GetPixel(dc, 2, 2), 0u);
    // The brush lives for the one fill.
    EXPECT_EQ(gdi_live_counts().objects, objects_before);

    // A bitmap has to be selected out before it can be deleted.
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(GdiResources, FontsFollowTheSpec)
{
    struct font_case {
        uint32_t style;
        LONG weight;
        BYTE italic, underline;
    };
    const font_case cases[] = {
        {0, FW_DONTCARE, 0, 0},
        {STYLE_UNDERLINE, FW_DONTCARE, 0, 1},
        {STYLE_ITALIC, FW_DONTCARE, 1, 0},
        {STYLE_BOLD, FW_BOLD, 0, 0},
        {STYLE_BOLD | STYLE_ITALIC | STYLE_UNDERLINE, FW_BOLD, 1, 1},
    };
    for (const font_case& c : cases) {
        HFONT font = create_font("Courier", 12, c.style);
        ASSERT_NE(font, nullptr);
        LOGFONTA spec = {};
        // This returns the spec as requested, not the font that Windows picks for it, so Courier
        // need not be installed.
        GetObjectA(font, sizeof spec, &spec);
        EXPECT_EQ(spec.lfHeight, 12);
        EXPECT_EQ(spec.lfWidth, 0);
        EXPECT_EQ(spec.lfWeight, c.weight) << c.style;
        EXPECT_EQ(spec.lfItalic, c.italic) << c.style;
        EXPECT_EQ(spec.lfUnderline, c.underline) << c.style;
        EXPECT_EQ(spec.lfStrikeOut, 0);
        EXPECT_EQ(spec.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(spec.lfQuality, DRAFT_QUALITY);
        EXPECT_STREQ(spec.lfFaceName, "Courier");
        DeleteObject(font);
    }
}

TEST(GdiResources, OemToAnsiConversions)
{
    // e acute: 130 in the OEM code page, 233 in the ANSI one.
    const char oem[] = {'c', 'a', 'f', static_cast<char>(130), '!', '\0'};
    char separate[8];
    std::memset(separate, '#', sizeof separate);
    // The length leaves out the terminator: exactly five bytes are written and the filler at index
    // 5 survives.
    oem_to_ansi_buffer(oem, separate, 5);
    EXPECT_EQ(static_cast<unsigned char>(separate[3]), 233);
    EXPECT_EQ(separate[5], '#');

    char in_place[8];
    std::memcpy(in_place, oem, sizeof oem);
    oem_to_ansi_buffer(in_place, in_place, 5);
    EXPECT_EQ(std::string(in_place, 5), std::string(separate, 5));

    char untouched[4] = {static_cast<char>(130), 'x', 'y', 'z'};
    // Length 0 must leave even a convertible first byte alone.
    oem_to_ansi_buffer(untouched, untouched, 0);
    EXPECT_EQ(static_cast<unsigned char>(untouched[0]), 130);

    char text[8];
    std::memset(text, '#', sizeof text);
    oem_to_ansi_string(oem, text);
    EXPECT_EQ(std::string(text), std::string(separate, 5));
    std::memcpy(in_place, oem, sizeof oem);
    // Source and target may be the same buffer, since each character stays one byte; unlike the
    // buffer form, this one also writes the terminator.
    oem_to_ansi_string(in_place, in_place);
    EXPECT_EQ(std::string(in_place), std::string(separate, 5));
}

} // namespace
