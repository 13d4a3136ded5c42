// The test environment itself: the faces that the form layer asks for are
// Wine's own fonts, not a substitute.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

TEST(Environment, FormFacesResolveToThemselves)
{
    HDC dc = GetDC(nullptr);
    for (const char* face : {"MS Sans Serif", "Courier", "Marlett"}) {
        HFONT font = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        char got[LF_FACESIZE] = "";
        GetTextFaceA(dc, LF_FACESIZE, got);
        SelectObject(dc, old);
        DeleteObject(font);
        EXPECT_EQ(std::string(got), face);
    }
    ReleaseDC(nullptr, dc);
}

} // namespace
