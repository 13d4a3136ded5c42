// The platform-free editing operations on their own: long random key
// sequences keep every line inside its buffer and its bounds, and the scroll
// arithmetic stays within one measurement per column.
#include "host/key_codes.h"
#include "win/edit_line_ops.h"
#include "win/model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int GUARD = 16;
constexpr char GUARD_BYTE = '\x5a';

TEST(EditLineOps, RandomKeysKeepTheLineInsideItsBuffer)
{
    const int keys[] = {'a', ' ', '_', 0x82, 127, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END,
                        KEY_CTRL_LEFT, KEY_CTRL_RIGHT, KEY_INSERT, KEY_DELETE, KEY_BACKSPACE,
                        20};
    std::mt19937 random(12345);
    for (int32_t capacity = 1; capacity <= 12; ++capacity) {
        std::vector<char> storage(static_cast<std::size_t>(capacity + 2 * GUARD), GUARD_BYTE);
        edit_line line = {capacity, 0, storage.data() + GUARD, 0, 0, 1, 0};
        for (int step = 0; step < 5000; ++step) {
            int code = keys[random() % std::size(keys)];
            if (random() % 8 == 0)
                line.cursor = static_cast<int32_t>(random() % static_cast<unsigned>(capacity + 1));
            line.changed = 0;
            std::string before(line.buffer, static_cast<std::size_t>(line.length));
            ASSERT_EQ(classify_edit_key(code), edit_key_effect::applied) << code;
            apply_edit_key(line, code);
            ASSERT_GE(line.length, 0);
            ASSERT_LE(line.length, capacity);
            ASSERT_GE(line.cursor, 0);
            ASSERT_LE(line.cursor, capacity);
            std::string after(line.buffer, static_cast<std::size_t>(line.length));
            // Nothing changes unnoticed, and nothing leaves a trailing blank.
            if (!line.changed) {
                ASSERT_EQ(after, before) << "key " << code;
            }
            ASSERT_TRUE(after.empty() || after.back() != ' ') << "key " << code;
            for (int g = 0; g < GUARD; ++g) {
                ASSERT_EQ(storage[static_cast<std::size_t>(g)], GUARD_BYTE);
                ASSERT_EQ(storage[static_cast<std::size_t>(GUARD + capacity + g)], GUARD_BYTE);
            }
        }
    }
}

TEST(EditLineOps, PasteStaysInsideTheFreeRoom)
{
    std::vector<char> storage(5 + GUARD, GUARD_BYTE);
    edit_line line = {5, 3, storage.data(), 1, 0, 1, 0};
    std::memcpy(line.buffer, "abc", 3);
    edit_paste(line, "0123456789");
    EXPECT_EQ(std::string(line.buffer, 5), "a01bc");
    EXPECT_EQ(line.cursor, 1);
    EXPECT_EQ(line.changed, 1);
    EXPECT_EQ(storage[5], GUARD_BYTE);
}

// A code page for the tests: ASCII as itself, e acute as 0x82, nothing else.
int test_char(char16_t unit)
{
    if (unit < 0x80)
        return unit;
    return unit == 0xE9 ? 0x82 : -1;
}

TEST(EditLineOps, PasteLineTakesTheFirstLineOrNothing)
{
    struct line_case {
        std::u16string text;
        int32_t size;
        bool taken;
        std::string line;
    };
    const line_case cases[] = {
        {u"127.0.0.1\n", 16, true, "127.0.0.1"},
        {u"a\r\nb", 16, true, "a"},
        {u"\rb", 16, true, ""},
        {u"a\tb\x01\x1f\x7f\x80\x9f\x00e9 ", 16, true, "a b\x82 "},
        // One character the code page lacks refuses the whole line...
        {u"ab\x03A9" u"c", 16, false, ""},
        {u"\xD83D\xDE00", 16, false, ""},
        // ... but not one on a later line or past what fits.
        {u"ab\n\x03A9", 16, true, "ab"},
        {u"abcd\x03A9", 5, true, "abcd"},
        // Controls take no room.
        {u"\x01\x02" u"ab\x03", 3, true, "ab"},
        {u"xyz", 1, true, ""},
        // The text ends at its NUL.
        {std::u16string(u"ab\0\x03A9", 4), 16, true, "ab"},
    };
    for (const line_case& c : cases) {
        std::string out(static_cast<std::size_t>(c.size), '#');
        bool taken = paste_line(c.text.data(), c.text.size(), out.data(), c.size, test_char);
        EXPECT_EQ(taken, c.taken) << c.line;
        EXPECT_EQ(std::string(out.c_str()), c.line);
    }
    // Without a NUL, nothing past count units is read.
    const char16_t unended[] = {u'a', u'b', 0x03A9};
    char out[8];
    EXPECT_TRUE(paste_line(unended, 2, out, sizeof out, test_char));
    EXPECT_STREQ(out, "ab");
}

TEST(EditLineOps, ScrollMeasuresAtMostOncePerColumn)
{
    // A full 512-column field of 7-pixel columns, 100 pixels wide.
    int measurements = 0;
    auto width = [&measurements](int32_t first, int32_t end) {
        ++measurements;
        return (end - first) * 7;
    };
    scroll_result jump = scroll_for_cursor(0, 512, 94, width);
    EXPECT_EQ(jump.scroll, 512 - 13);
    EXPECT_TRUE(jump.redraw);
    EXPECT_LE(measurements, 512);
    // Halving the range: one look, then about log2(512) more.
    EXPECT_LE(measurements, 11);

    // Columns of uneven widths: the first column from which the text up to
    // the cursor fits, as stepping one column at a time finds it.
    const int32_t widths[] = {3, 9, 1, 1, 14, 2, 7, 7, 5, 12, 1, 6, 8, 2, 2, 11};
    auto uneven = [&widths](int32_t first, int32_t end) {
        int32_t w = 0;
        for (int32_t c = first; c < end; ++c)
            w += widths[c];
        return w;
    };
    for (int32_t visible : {1, 5, 13, 20, 30, 44}) {
        int32_t stepped = 0;
        while (stepped < 16 && uneven(stepped, 16) >= visible)
            ++stepped;
        EXPECT_EQ(scroll_for_cursor(0, 16, visible, uneven).scroll, stepped) << visible;
    }

    measurements = 0;
    scroll_result in_view = scroll_for_cursor(499, 510, 94, width);
    EXPECT_EQ(in_view.scroll, 499);
    EXPECT_FALSE(in_view.redraw);
    EXPECT_EQ(measurements, 1);

    scroll_result back = scroll_for_cursor(499, 3, 94, width);
    EXPECT_EQ(back.scroll, 3);
    EXPECT_TRUE(back.redraw);

    // A column wider than the field: the cursor becomes the first column.
    auto wide = [](int32_t first, int32_t end) { return (end - first) * 200; };
    EXPECT_EQ(scroll_for_cursor(0, 5, 94, wide).scroll, 5);
}

} // namespace
