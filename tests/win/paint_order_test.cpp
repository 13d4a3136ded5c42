// paint_window on the GUI thread into a canvas that starts out magenta and
// has no clip region of its own, so that what the painter leaves out shows:
// the update rectangle decides which items are drawn, the paint stops once
// that rectangle is covered, fonts are switched only when face, height or
// style change, and a failed allocation leaves only its own item out.
//
// This program's malloc is wrapped (--wrap), so that an allocation of the
// GUI thread can be made to fail.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/harness/gdi_count.h"
#include "tests/win/paint_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/model.h"
#include "win/painter.h"
#include "win/win.h"
#include "win/win_host.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

extern "C" {
void* __real_malloc(std::size_t size);
void* __wrap_malloc(std::size_t size);
}

namespace {

// Allocations of failing_thread still to succeed before one fails; negative:
// none fails.
std::atomic<int> allocations_before_failure{-1};
std::atomic<DWORD> failing_thread{0};

} // namespace

void* __wrap_malloc(std::size_t size)
{
    if (GetCurrentThreadId() == failing_thread.load() && allocations_before_failure.load() >= 0 &&
        allocations_before_failure.fetch_sub(1) == 0)
        return nullptr;
    return __real_malloc(size);
}

namespace {

// paint_window as the window procedure calls it, with the n-th allocation of
// the paint failing (none when n is negative).
void paint_with_failure(HDC dc, RECT update, int n)
{
    run_on_gui_thread([dc, update, n] {
        PAINTSTRUCT paint = {};
        paint.hdc = dc;
        paint.rcPaint = update;
        SelectClipRgn(dc, nullptr);
        lock_scope guard(object_lock);
        allocations_before_failure.store(n);
        failing_thread.store(GetCurrentThreadId());
        paint_window(dc, paint);
        failing_thread.store(0);
        allocations_before_failure.store(-1);
    });
}

COLORREF centre(const canvas& picture, const win_object& object)
{
    return picture.at(top_screen->inner_x + object.x + object.x_size / 2,
                      top_screen->inner_y + object.y + object.y_size / 2);
}

TEST(PaintBounds, ItemsThatMeetTheUpdateRectangleAreDrawnOthersAreNot)
{
    set_font("Courier", 12);
    create_main_screen(300, 110);
    const RECT update = {100, 30, 160, 60};
    struct field_case {
        int32_t x, y, width;
        bool drawn;
        const char* where;
    };
    const field_case fields[] = {
        {40, 35, 60, true, "right edge on the update's left"},
        {10, 35, 29, false, "left of it"},
        {110, 60, 40, true, "top on the update's bottom"},
        {110, 79, 40, false, "below it"},
        {160, 35, 40, true, "left edge on the update's right"},
        {210, 35, 40, false, "right of it"},
        {110, 35, 40, true, "inside"},
    };
    int32_t id = 1;
    for (const field_case& f : fields)
        create_edit(f.x, f.y, f.width, 18, 8, id++);
    canvas picture(300, 110, MAGENTA);
    paint_into(picture.dc, update);
    // The canvas has no clip region: a drawn field shows whole, white
    // inside; one passed over lies under the main screen's face colour.
    id = 1;
    for (const field_case& f : fields)
        EXPECT_EQ(centre(picture, *find_object(id++)), f.drawn ? WHITE : FACE) << f.where;
    EXPECT_EQ(picture.at(5, 100), FACE);
}

TEST(PaintBounds, PaintStopsOnceTheUpdateRectangleIsCovered)
{
    set_font("Courier", 12);
    create_main_screen(300, 110);
    create_edit(100, 40, 150, 18, 8, 1);
    create_screen(150, 20, 140, 80, "Over");
    canvas picture(300, 110, MAGENTA);
    paint_done.store(0);
    // Inside the nested screen's body: once the screen is drawn, nothing
    // below it is.
    paint_into(picture.dc, {160, 50, 200, 70});
    EXPECT_EQ(paint_done.load(), 1);
    EXPECT_EQ(picture.at(170, 60), FACE);
    EXPECT_EQ(picture.at(120, 49), MAGENTA) << "the main screen's edit field";
    EXPECT_EQ(picture.at(50, 50), MAGENTA) << "the main screen";

    // Where the update rectangle reaches beyond it, the main screen is drawn.
    paint_into(picture.dc, {140, 50, 200, 70});
    EXPECT_EQ(picture.at(120, 49), WHITE);
    EXPECT_EQ(picture.at(50, 50), FACE);
}

HFONT selected_font(HDC dc)
{
    return static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
}

LOGFONTA font_spec(HFONT font)
{
    LOGFONTA spec = {};
    GetObjectA(font, sizeof spec, &spec);
    return spec;
}

TEST(PaintFonts, FontIsSwitchedOnlyWhenFaceHeightOrStyleChange)
{
    canvas picture(20, 20, MAGENTA);
    HDC dc = picture.dc;
    HFONT initial = selected_font(dc);
    paint_fonts fonts = {};
    select_object_font(dc, fonts, {"Courier", 12, 0, BLACK});
    HFONT first = selected_font(dc);
    ASSERT_NE(first, initial);
    EXPECT_STREQ(font_spec(first).lfFaceName, "Courier");

    // The face in other letter cases, and another colour: the same font.
    const win_font same_fonts[] = {{"COURIER", 12, 0, BLACK}, {"courier", 12, 0, RGB(255, 0, 0)}};
    for (const win_font& same : same_fonts) {
        select_object_font(dc, fonts, same);
        EXPECT_EQ(selected_font(dc), first) << same.face << " " << same.color;
        EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_FONT));
    }
    // Each change of height, style or face: a font of its own, and the one
    // before is gone.
    const win_font changes[] = {{"courier", 13, 0, BLACK},
                                {"courier", 13, STYLE_BOLD, BLACK},
                                {"MS Sans Serif", 13, STYLE_BOLD, BLACK}};
    for (const win_font& next : changes) {
        HFONT before = selected_font(dc);
        select_object_font(dc, fonts, next);
        HFONT now = selected_font(dc);
        LOGFONTA spec = font_spec(now);
        EXPECT_STRCASEEQ(spec.lfFaceName, next.face);
        EXPECT_EQ(spec.lfHeight, next.height);
        EXPECT_EQ(spec.lfWeight, next.style == STYLE_BOLD ? FW_BOLD : FW_DONTCARE);
        EXPECT_EQ(GetObjectType(before), 0u) << next.face << " " << next.style;
    }
    HFONT last = selected_font(dc);
    release_paint_font(dc, fonts);
    EXPECT_EQ(selected_font(dc), initial);
    EXPECT_EQ(GetObjectType(last), 0u);
}

TEST(PaintFonts, PaintLeavesTheDeviceContextsFontAndNoObjectsBehind)
{
    set_font("Courier", 12);
    create_main_screen(300, 110);
    create_edit(10, 10, 100, 18, 8, 1);
    set_font("MS Sans Serif", 14);
    create_button(10, 40, 60, 20, "OK", 2);
    create_screen(150, 20, 140, 80, "Nested");
    set_font("Courier", 12);
    create_text(10, 10, 60, 16, 1);
    canvas picture(300, 110, MAGENTA);
    HFONT initial = selected_font(picture.dc);
    gdi_live before = gdi_live_counts();
    paint_into(picture.dc, {0, 0, 300, 110});
    EXPECT_EQ(selected_font(picture.dc), initial);
    gdi_live after = gdi_live_counts();
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.window_dcs, before.window_dcs);
    EXPECT_EQ(picture.at(20, 19), WHITE) << "painted";
}

TEST(PaintMemory, FailedAllocationsLeaveOnlyTheirOwnPartUndone)
{
    set_font("Courier", 12);
    create_main_screen(300, 110);
    create_edit(70, 10, 140, 18, 64, 1);
    edit_put("192.168.", 1);
    win_object* edit = find_object(1);
    const RECT all = {0, 0, 300, 110};
    SIZE letter = text_extent(edit->font, "A");
    int caret_top = 10 + 9 - letter.cy / 2;

    // The field's work copy fails: the field goes missing, the main screen
    // still leaves its rectangle alone, and the caret is placed.
    canvas picture(300, 110, MAGENTA);
    paint_with_failure(picture.dc, all, 0);
    EXPECT_EQ(centre(picture, *edit), MAGENTA);
    EXPECT_EQ(picture.at(70, 10), MAGENTA);
    EXPECT_EQ(picture.at(69, 10), FACE);
    EXPECT_EQ(picture.at(210, 28), FACE);
    caret_state caret = gui_caret();
    EXPECT_EQ(caret.rect.left, 74);
    EXPECT_EQ(caret.rect.top, caret_top);

    // The caret's work copy fails: the field is drawn and the caret stays.
    {
        lock_scope guard(object_lock);
        edit->edit.cursor = 3;
    }
    paint_with_failure(picture.dc, all, 1);
    EXPECT_EQ(picture.at(70, 10), GREY);
    EXPECT_EQ(gui_caret().rect.left, 74);
    paint_with_failure(picture.dc, all, -1);
    EXPECT_EQ(gui_caret().rect.left, 74 + text_extent(edit->font, "192").cx);
}

} // namespace
