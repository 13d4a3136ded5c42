// The editing operations on an edit_line. buffer holds capacity bytes, of
// which the first length are the content; every operation keeps
// 0 <= length <= capacity and 0 <= cursor <= capacity.
#include "win/edit_line_ops.h"

#include "host/key_codes.h"

#include <cstring>

namespace {

// Keeps blanks out of the end of the content after typing or deleting. The cursor is left alone,
// so it can end up right of the new length.
void drop_trailing_blanks(edit_line& line)
{
    while (line.length > 0 && line.buffer[line.length - 1] == ' ')
        --line.length;
}

// Moves past the end of the content too, up to capacity. At capacity itself no character fits any
// more, and typing there does nothing.
void cursor_right(edit_line& line)
{
    if (line.cursor < line.capacity)
        ++line.cursor;
}

void edit_type_char(edit_line& line, unsigned char ch)
{
    if (line.cursor >= line.capacity)
        return;
    if (line.insert_mode) {
        // A full line refuses insertion before anything moves, so no character falls off the end
        // and the cursor stays put.
        if (line.length >= line.capacity)
            return;
        if (line.cursor < line.length) {
            std::memmove(line.buffer + line.cursor + 1, line.buffer + line.cursor,
                         static_cast<std::size_t>(line.length - line.cursor));
            line.buffer[line.cursor] = ' ';
            ++line.length;
            line.changed = 1;
        }
    }
    // A blank at or right of the end would only be dropped again.
    if (!(ch == ' ' && line.cursor >= line.length)) {
        // Typing right of the end first fills the gap with blanks: with length 2 and cursor 5,
        // columns 2 to 4 become blank, the character lands in column 5 and length becomes 6.
        if (line.cursor >= line.length) {
            std::memset(line.buffer + line.length, ' ',
                        static_cast<std::size_t>(line.cursor - line.length));
            line.length = line.cursor + 1;
        }
        line.buffer[line.cursor] = static_cast<char>(ch);
        // Overtyping the last character with a blank shortens the content: "abc" with a blank
        // typed at column 2 becomes "ab", length 2.
        drop_trailing_blanks(line);
        line.changed = 1;
    }
    // Also reached for a blank at or past the end, which moves the cursor but leaves changed as it
    // was.
    cursor_right(line);
}

void edit_delete_at_cursor(edit_line& line)
{
    if (line.cursor >= line.length)
        return;
    std::memmove(line.buffer + line.cursor, line.buffer + line.cursor + 1,
                 static_cast<std::size_t>(line.length - line.cursor - 1));
    --line.length;
    // Removing "c" from "ab c" leaves "ab", not "ab ", with the cursor still at column 3.
    drop_trailing_blanks(line);
    line.changed = 1;
}

// Ctrl+T: a run of blanks, a run of word characters, or one other character.
void edit_delete_by_class(edit_line& line)
{
    if (line.cursor >= line.length)
        return;
    auto at_cursor = [&line] { return static_cast<unsigned char>(line.buffer[line.cursor]); };
    // Each deletion pulls the next character under the unmoved cursor. The loops test the length
    // again each time because dropped trailing blanks can put the end left of the cursor.
    if (at_cursor() == ' ') {
        while (line.cursor < line.length && at_cursor() == ' ')
            edit_delete_at_cursor(line);
    } else if (is_word_char(at_cursor())) {
        while (line.cursor < line.length && is_word_char(at_cursor()))
            edit_delete_at_cursor(line);
    } else {
        edit_delete_at_cursor(line);
    }
}

// Goes to the start of the word left of the cursor: in "ab  cd", from column 4 to 0. From beyond
// the end it goes only to the end, and with no word to the left it stays.
void edit_word_left(edit_line& line)
{
    if (line.length == 0)
        return;
    if (line.cursor > line.length) {
        line.cursor = line.length;
        return;
    }
    auto word_at = [&line](int32_t i) {
        return is_word_char(static_cast<unsigned char>(line.buffer[i]));
    };
    int32_t i = line.cursor - 1;
    while (i >= 0 && !word_at(i))
        --i;
    if (i < 0)
        return;
    while (i > 0 && word_at(i - 1))
        --i;
    line.cursor = i;
}

// Skips the rest of the current word, then everything up to the next one: in "ab  cd", from column
// 0 to 4. Without a next word it stops at the end of the content, or stays put if that end is at
// capacity.
void edit_word_right(edit_line& line)
{
    if (line.cursor >= line.length)
        return;
    auto word_at = [&line](int32_t i) {
        return is_word_char(static_cast<unsigned char>(line.buffer[i]));
    };
    int32_t i = line.cursor;
    while (i < line.length && word_at(i))
        ++i;
    while (i < line.length && !word_at(i))
        ++i;
    if (i == line.capacity)
        return;
    line.cursor = i;
}

} // namespace

// Bytes from 128 up count as letters. The parameter is unsigned because a signed char would make
// them negative and fail that test.
bool is_word_char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c >= 128;
}

// Anything not_handled makes edit_key_handler return the code to its caller, so a new editing key
// must be listed here as well as in apply_edit_key.
edit_key_effect classify_edit_key(int code)
{
    if (code >= 32 && code <= 255)
        return edit_key_effect::applied;
    switch (code) {
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_HOME:
    case KEY_END:
    case KEY_CTRL_LEFT:
    case KEY_CTRL_RIGHT:
    case KEY_INSERT:
    case KEY_DELETE:
    case KEY_BACKSPACE:
    case KEY_CTRL_T:
        return edit_key_effect::applied;
    case KEY_CTRL_C:
        return edit_key_effect::copy;
    case KEY_CTRL_V:
        return edit_key_effect::paste;
    default:
        return edit_key_effect::not_handled;
    }
}

void apply_edit_key(edit_line& line, int code)
{
    switch (code) {
    case KEY_CTRL_BACKSPACE:
        // Swallowed, so that it types nothing.
        return;
    case KEY_LEFT:
        if (line.cursor > 0)
            --line.cursor;
        return;
    case KEY_RIGHT:
        cursor_right(line);
        return;
    case KEY_HOME:
        line.cursor = 0;
        return;
    case KEY_END:
        line.cursor = line.length;
        return;
    case KEY_CTRL_LEFT:
        edit_word_left(line);
        return;
    case KEY_CTRL_RIGHT:
        edit_word_right(line);
        return;
    case KEY_INSERT:
        line.insert_mode = !line.insert_mode;
        return;
    case KEY_DELETE:
        edit_delete_at_cursor(line);
        return;
    case KEY_BACKSPACE:
        // Right of the end this only steps left, since the deletion then finds nothing under the
        // cursor.
        if (line.cursor > 0) {
            --line.cursor;
            edit_delete_at_cursor(line);
        }
        return;
    case KEY_CTRL_T:
        edit_delete_by_class(line);
        return;
    default:
        if (code >= 32 && code <= 255)
            edit_type_char(line, static_cast<unsigned char>(code));
        return;
    }
}

void edit_paste(edit_line& line, const char* text)
{
    int32_t room = line.capacity - line.length;
    int32_t n = 0;
    while (n < room && text[n] != '\0')
        ++n;
    if (line.cursor > line.length)
        line.cursor = line.length;
    char* at = line.buffer + line.cursor;
    std::memmove(at + n, at, static_cast<std::size_t>(line.length - line.cursor));
    std::memcpy(at, text, static_cast<std::size_t>(n));
    line.length += n;
    line.changed = 1;
}

// displayed needs room for capacity bytes and gets no NUL. The blanks let columns right of the
// content be measured, where buffer may hold leftovers.
void edit_displayed_form(const edit_line& line, char* displayed)
{
    std::memcpy(displayed, line.buffer, static_cast<std::size_t>(line.length));
    std::memset(displayed + line.length, ' ', static_cast<std::size_t>(line.capacity - line.length));
}
