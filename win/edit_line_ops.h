// The editing operations on one edit field's line as functions of plain
// values: typing in insert and overwrite mode, deleting, word moves, paste,
// and the arithmetic of horizontal scrolling and of a click's column. No
// platform calls, no windows.h: the caller holds object_lock and does the
// measuring and the clipboard work.
//
// Reading guide: classify_edit_key tells what a key code means for a field;
// apply_edit_key carries out every handled key except copy and paste, for
// which the caller fetches or stores the clipboard text (paste_line makes
// the clipboard's text into the field's, edit_paste applies it). The cursor
// may stand right of the content, on virtual blanks; typing and deleting
// never keep trailing blanks.
#pragma once

#include "win/model.h"

#include <cstddef>
#include <cstdint>

// The field's text starts this many pixels right of its left edge.
constexpr int32_t EDIT_TEXT_LEFT = 4;
// The text left of the cursor must be narrower than the field by this much.
constexpr int32_t EDIT_SCROLL_MARGIN = 6;

// Letters, digits, '_' and every byte from 128 up.
bool is_word_char(unsigned char c);

enum class edit_key_effect { not_handled, applied, copy, paste };
edit_key_effect classify_edit_key(int code);

// Keys that classify_edit_key calls applied; sets line.changed when the
// content changed.
void apply_edit_key(edit_line& line, int code);

// What a field takes of a pasted UTF-16 text, which ends at its first NUL or
// after count units: the text up to its first line end (CR or LF), so that a
// line copied with its end pastes as the line; a tab as a blank; the other
// control characters (below U+0020, U+007F to U+009F) left out; every other
// character as char_of(unit) gives it (field_char in the program): an OEM
// byte, or -1 when the fields cannot hold it exactly. At most size - 1
// characters (size >= 1) and a NUL go into out; the text after them is not
// looked at.
//
// Returns false, with out empty, when one of those characters cannot be
// held: the paste is refused whole, since an address with a character left
// out names another host as surely as one with a look-alike.
template <typename unit_to_char>
bool paste_line(const char16_t* text, std::size_t count, char* out, int32_t size,
                unit_to_char char_of)
{
    int32_t n = 0;
    for (std::size_t i = 0; i < count && n < size - 1; ++i) {
        char16_t unit = text[i];
        if (unit == u'\0' || unit == u'\r' || unit == u'\n')
            break;
        if (unit == u'\t')
            unit = u' ';
        else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            continue;
        int c = char_of(unit);
        if (c < 0) {
            out[0] = '\0';
            return false;
        }
        out[n++] = static_cast<char>(c);
    }
    out[n] = '\0';
    return true;
}

// Inserts as much of the NUL-terminated text (a paste_line) as the free room
// takes, at the cursor (or the end of the content). Sets changed even when
// nothing fits.
void edit_paste(edit_line& line, const char* text);

// The content followed by blanks: capacity bytes into displayed.
void edit_displayed_form(const edit_line& line, char* displayed);

struct scroll_result {
    int32_t scroll;
    // Whether the field must be drawn again (the scroll moved); otherwise
    // only the caret moves.
    bool redraw;
};

// The first visible column that keeps the cursor in view: the cursor becomes
// the first column when it lies left of scroll; when the text from scroll to
// the cursor is not narrower than visible_width, the field scrolls right to
// the first column from which it is (at most to the cursor). width(first,
// end) measures columns [first, end) of the displayed form.
//
// The width of the text up to the cursor only shrinks as its first column
// moves right, so that column is found by halving the range: about ten
// measurements where one per column would take up to 512 of a full field.
template <typename range_width>
scroll_result scroll_for_cursor(int32_t scroll, int32_t cursor, int32_t visible_width,
                                range_width width)
{
    if (cursor == scroll)
        return {scroll, false};
    if (cursor < scroll)
        return {cursor, true};
    if (width(scroll, cursor) < visible_width)
        return {scroll, false};
    // too_wide is a column known too wide; fits is one known to do.
    int32_t too_wide = scroll, fits = cursor;
    while (fits - too_wide > 1) {
        int32_t middle = too_wide + (fits - too_wide) / 2;
        if (width(middle, cursor) < visible_width)
            fits = middle;
        else
            too_wide = middle;
    }
    return {fits, true};
}

// The column before which a click at x (pixels from the field's left edge)
// puts the cursor: before a character clicked on its left half, after it on
// its right half, and at the end of the content right of the text, also when
// the field is scrolled past the content (never onto virtual blanks).
// width(c) measures column c of the displayed form.
template <typename char_width>
int32_t clicked_column(int32_t scroll, int32_t length, int32_t x, char_width width)
{
    if (scroll >= length)
        return length;
    int32_t column = scroll;
    int32_t left = EDIT_TEXT_LEFT;
    while (column < length) {
        int32_t w = width(column);
        if (x <= (left + (left + w)) / 2)
            break;
        ++column;
        left += w;
    }
    return column;
}
