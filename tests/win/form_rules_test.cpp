// The platform-free decisions of the form layer: geometry and collision
// tests, nested-screen figures, the repaint-request table, hotkey stripping
// and blank trimming.
#include "win/form_rules.h"
#include "win/model.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// Checks the form rules as plain functions over numbers, rectangles and strings, without a window.
// Several tests walk a table of cases; in the geometry table a null reason means that the object
// is accepted, and FITS stands for it. The repaint tests fill a table of their own, first up to
// its limit and then past it, since the rule changes once no entry is free. Sizes near INT32_MAX
// are there because a sum such as x plus size would wrap in 32 bits and look small.
constexpr const char* FITS = nullptr;

struct geometry_case {
    int32_t x, y, x_size, y_size;
    const char* reason;
};

// The checks run in the order x, y, x size, y size. A position must lie in 0 to 299 or 0 to 109,
// and position plus size may equal the limit: 295 + 5 = 300 fits, 1 + 300 = 301 does not. In the
// last case 299 + INT32_MAX - 200 would wrap to a negative number and pass a plain comparison.
TEST(FormRules, GeometryEdgesOfTheObjectArea)
{
    // Object area 300 x 110, minimum size 5 x 5.
    const geometry_case cases[] = {
        {0, 0, 300, 110, FITS},
        {295, 105, 5, 5, FITS},
        {-1, 0, 10, 10, "illegal x coordinate"},
        {300, 0, 1, 10, "illegal x coordinate"},
        {0, -1, 10, 10, "illegal y coordinate"},
        {0, 110, 10, 1, "illegal y coordinate"},
        {0, 0, 4, 10, "illegal x_size parameter"},
        {1, 0, 300, 10, "illegal x_size parameter"},
        {0, 0, 10, 4, "illegal y_size parameter"},
        {0, 1, 10, 110, "illegal y_size parameter"},
        // The first failing check decides.
        {-1, -1, 0, 0, "illegal x coordinate"},
        {0, 200, 0, 0, "illegal y coordinate"},
        {0, 0, 0, 0, "illegal x_size parameter"},
        // Huge sizes do not wrap past the checks.
        {10, 0, INT32_MAX, 10, "illegal x_size parameter"},
        {0, 10, 10, INT32_MAX, "illegal y_size parameter"},
        {299, 0, INT32_MAX - 200, 10, "illegal x_size parameter"},
    };
    for (const geometry_case& c : cases) {
        const char* fault = geometry_fault(c.x, c.y, c.x_size, c.y_size, 5, 5, 300, 110);
        // A std::string cannot be built from null, so null becomes "fits" on both sides and the
        // reasons are compared as text, not as pointers.
        EXPECT_EQ(std::string(fault ? fault : "fits"), std::string(c.reason ? c.reason : "fits"))
            << c.x << "," << c.y << " " << c.x_size << "x" << c.y_size;
    }
}

TEST(FormRules, FontHeightChecksDoNotWrap)
{
    EXPECT_TRUE(too_small_for_font(11, 12, 0));
    EXPECT_FALSE(too_small_for_font(12, 12, 0));
    // The third argument is added to the font height: 12 + 4 = 16, so 15 is one pixel short.
    EXPECT_TRUE(too_small_for_font(15, 12, 4));
    EXPECT_FALSE(too_small_for_font(16, 12, 4));
    // INT32_MAX + 4 would wrap to a negative need that every size meets.
    EXPECT_TRUE(too_small_for_font(INT32_MAX, INT32_MAX, 4));
}

win_object rect_object(int32_t x, int32_t y, int32_t x_size, int32_t y_size)
{
    // Everything but the geometry stays zero, so the collision result rests on these four fields.
    win_object object = {};
    object.x = x;
    object.y = y;
    object.x_size = x_size;
    object.y_size = y_size;
    return object;
}

TEST(FormRules, SharedEdgesDoNotCollideOnePixelOfOverlapDoes)
{
    // Covers x from 10 up to but not including 70, and y from 10 up to but not including 26. A
    // candidate at x = 70 therefore only touches it, while one at 69 shares a column.
    win_object placed = rect_object(10, 10, 60, 16);
    struct collision_case {
        win_object candidate;
        bool collides;
    };
    const collision_case cases[] = {
        {rect_object(70, 10, 20, 16), false},  // right edge shared
        {rect_object(0, 10, 10, 16), false},   // left edge shared
        {rect_object(10, 26, 60, 16), false},  // bottom edge shared
        {rect_object(10, 0, 60, 10), false},   // top edge shared
        {rect_object(69, 10, 20, 16), true},
        {rect_object(0, 10, 11, 16), true},
        {rect_object(10, 25, 60, 16), true},
        {rect_object(10, 0, 60, 11), true},
        {rect_object(20, 12, 5, 5), true},     // inside
        {rect_object(0, 0, 200, 100), true},   // around
        {rect_object(69, 25, INT32_MAX, INT32_MAX), true},
    };
    for (const collision_case& c : cases) {
        EXPECT_EQ(objects_collide(c.candidate, placed), c.collides)
            << c.candidate.x << "," << c.candidate.y << " " << c.candidate.x_size << "x"
            << c.candidate.y_size;
        // The answer must not depend on which object comes first; this also puts the huge sizes on
        // the other side of the comparison.
        EXPECT_EQ(objects_collide(placed, c.candidate), c.collides);
    }
}

TEST(FormRules, NestedScreenMustLieInsideTheClientArea)
{
    EXPECT_TRUE(nested_screen_fits(0, 0, 300, 110, 300, 110));
    EXPECT_TRUE(nested_screen_fits(100, 10, 200, 100, 300, 110));
    // An empty screen in the far corner still counts as inside, as 300 + 0 does not exceed 300.
    EXPECT_TRUE(nested_screen_fits(300, 110, 0, 0, 300, 110));
    EXPECT_FALSE(nested_screen_fits(101, 10, 200, 100, 300, 110));
    EXPECT_FALSE(nested_screen_fits(100, 11, 200, 100, 300, 110));
    EXPECT_FALSE(nested_screen_fits(-1, 0, 10, 10, 300, 110));
    EXPECT_FALSE(nested_screen_fits(0, -1, 10, 10, 300, 110));
    // Negative sizes need a check of their own, because 0 + -1 stays below the limit.
    EXPECT_FALSE(nested_screen_fits(0, 0, -1, 10, 300, 110));
    EXPECT_FALSE(nested_screen_fits(0, 0, 10, -1, 300, 110));
    EXPECT_FALSE(nested_screen_fits(10, 0, INT32_MAX, 10, 300, 110));
    EXPECT_FALSE(nested_screen_fits(0, 10, 10, INT32_MAX, 300, 110));
}

TEST(FormRules, NestedScreenFigures)
{
    screen_layout layout = nested_screen_layout(10, 10, 200, 100, 12);
    EXPECT_EQ(layout.title_height, 16);
    EXPECT_EQ(layout.inner_x, 12);
    EXPECT_EQ(layout.inner_y, 28);
    EXPECT_EQ(layout.inner_x_size, 196);
    EXPECT_EQ(layout.inner_y_size, 80);

    // A font too tall for any object area leaves an empty area, not a
    // wrapped one.
    layout = nested_screen_layout(10, 10, 200, 100, INT32_MAX);
    // Sums that would pass INT32_MAX are held there, for the title height and for the start of the
    // area alike.
    EXPECT_EQ(layout.title_height, INT32_MAX);
    EXPECT_EQ(layout.inner_y, INT32_MAX);
    // A negative height has no room for any object.
    EXPECT_LT(layout.inner_y_size, 0);
}

// Gives each test its own entries and counter. The counter goes in by pointer, and it moves only
// when a request takes a new entry.
struct repaint_table {
    repaint_rect rects[REPAINT_TABLE_SIZE] = {};
    int32_t count = 0;
    void add(repaint_rect r) { add_repaint_rect(rects, &count, r); }
};

bool same_rect(const repaint_rect& a, const repaint_rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FormRules, RepaintRequestInsideAnEarlierOneChangesNothing)
{
    repaint_table table;
    table.add({0, 0, 300, 110});
    table.add({10, 10, 70, 26});
    table.add({0, 0, 300, 110});
    // The third request equals the first, and equal counts as inside.
    EXPECT_EQ(table.count, 1);
    // A rectangle that sticks out by one pixel is a new entry.
    table.add({10, 10, 70, 111});
    // The bottom edge 111 passes 110. While entries are free the two are kept apart, although they
    // overlap almost completely.
    EXPECT_EQ(table.count, 2);
    EXPECT_TRUE(same_rect(table.rects[0], {0, 0, 300, 110}));
}

TEST(FormRules, ThirtyThirdRequestWidensTheBestMatchingRectangle)
{
    repaint_table table;
    // 32 disjoint strips along the top row.
    for (int i = 0; i < REPAINT_TABLE_SIZE; ++i)
        table.add({i * 10, 0, i * 10 + 5, 5});
    // Widening starts only with a full table, so this has to hold for the rest of the test to mean
    // anything.
    ASSERT_EQ(table.count, REPAINT_TABLE_SIZE);

    // Reaches below strip 7: strip 7 holds it on the left, top and right,
    // every other strip on two sides only.
    table.add({70, 1, 75, 9});
    EXPECT_EQ(table.count, REPAINT_TABLE_SIZE);
    // Strip 7 was {70, 0, 75, 5}. Only its bottom edge has to move, from 5 to 9; the top stays at
    // 0 because the result covers both rectangles.
    EXPECT_TRUE(same_rect(table.rects[7], {70, 0, 75, 9}));
    EXPECT_TRUE(same_rect(table.rects[6], {60, 0, 65, 5}));
    EXPECT_TRUE(same_rect(table.rects[8], {80, 0, 85, 5}));

    // Now inside the widened strip: nothing changes.
    table.add({71, 2, 74, 8});
    EXPECT_TRUE(same_rect(table.rects[7], {70, 0, 75, 9}));
}

TEST(FormRules, RepaintTieGoesToTheEarliestRectangle)
{
    repaint_table table;
    for (int i = 0; i < REPAINT_TABLE_SIZE; ++i)
        table.add({i * 10, 0, i * 10 + 5, 5});
    // Far right and below: every strip matches left >= S.left and top >= S.top
    // and none more, so the first strip grows.
    table.add({1000, 100, 1010, 110});
    // The result spans {0, 0, 5, 5} and the request. A later strip would have to match more sides
    // to be chosen, not just as many.
    EXPECT_TRUE(same_rect(table.rects[0], {0, 0, 1010, 110}));
    EXPECT_TRUE(same_rect(table.rects[1], {10, 0, 15, 5}));
}

struct hotkey_case {
    const char* label;
    const char* text;
    char hotkey;
};

TEST(FormRules, StripHotkey)
{
    // Pairs are read from the left, so "&&&x" gives a literal ampersand and then the hotkey x. The
    // last marker wins: "&a&b" yields b, and the lone marker at the end of "&a&" wipes out the
    // earlier a. Case is kept as written in the label.
    const hotkey_case cases[] = {
        {"TEST", "TEST", 0},
        {"&Test", "Test", 'T'},
        {"E&xit", "Exit", 'x'},
        {"&&OK", "&OK", 0},
        {"a&&b&c", "a&bc", 'c'},
        {"&a&b", "ab", 'b'},
        {"&a&", "a", 0},
        {"&", "", 0},
        {"", "", 0},
        {"&&&x", "&x", 'x'},
    };
    for (const hotkey_case& c : cases) {
        char text[32];
        // Neither -1 nor '?' is a valid result here, so an output that was never written fails the
        // checks.
        int32_t length = -1;
        char hotkey = '?';
        strip_hotkey(c.label, static_cast<int32_t>(std::string(c.label).size()), text, &length,
                     &hotkey);
        EXPECT_EQ(std::string(text), c.text) << c.label;
        EXPECT_EQ(length, static_cast<int32_t>(std::string(c.text).size())) << c.label;
        EXPECT_EQ(hotkey, c.hotkey) << c.label;
    }
}

TEST(FormRules, TrimBlanks)
{
    // Only blanks are cut, and only at the ends: "a b" keeps its inner one, and a leading tab
    // stays.
    const char* cases[][2] = {
        {"  80  ", "80"}, {"a b", "a b"}, {"   ", ""}, {"", ""}, {" x", "x"}, {"x ", "x"},
        {"\t1 ", "\t1"},
    };
    for (const auto& c : cases) {
        char text[16];
        std::string(c[0]).copy(text, sizeof text);
        // std::string::copy writes no terminator. The copy itself is needed because trim_blanks
        // changes the text in place.
        text[std::string(c[0]).size()] = '\0';
        trim_blanks(text);
        EXPECT_EQ(std::string(text), c[1]) << "[" << c[0] << "]";
    }
}

} // namespace
