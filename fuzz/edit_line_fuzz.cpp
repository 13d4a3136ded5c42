// Fuzz target: the editing operations of one edit field driven by a key
// sequence, against a small model of the line on std::string and the
// invariants every key keeps: length within capacity, cursor in
// 0..capacity, no trailing blank after typing or deleting, the change flag
// set exactly when the key changed the content (a paste: always, unless the
// clipboard's line was refused), and scroll keeping the cursor in view.
//
// Input: byte 0 chooses the capacity, byte 1 the visible width; then one key
// per byte. Bytes 32..255 type that character; bytes 0..31 pick an editing
// key, a key the field does not handle, a paste (a length byte and the
// clipboard text follow, a UTF-16 unit per byte: below 0x80 that character,
// above it one of PASTE_UNITS), a click (an x byte follows) or a content set
// as edit_put does it (a length byte and the text follow).
#include "fuzz/fuzz_check.h"
#include "host/key_codes.h"
#include "win/edit_line_ops.h"
#include "win/model.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct byte_reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    bool done() const { return pos >= size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

// The line as the editing rules describe it, on a string.
struct model_line {
    std::string text;
    int capacity;
    int cursor = 0;
    bool insert = true;
    bool changed = false;
};

bool model_word(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           u == '_' || u >= 128;
}

void model_strip(model_line& m)
{
    while (!m.text.empty() && m.text.back() == ' ')
        m.text.pop_back();
}

void model_delete(model_line& m)
{
    if (m.cursor >= static_cast<int>(m.text.size()))
        return;
    m.text.erase(static_cast<std::size_t>(m.cursor), 1);
    model_strip(m);
    m.changed = true;
}

void model_type(model_line& m, char ch)
{
    int length = static_cast<int>(m.text.size());
    if (m.cursor == m.capacity)
        return;
    if (m.insert) {
        if (length == m.capacity)
            return;
        if (m.cursor < length) {
            m.text.insert(static_cast<std::size_t>(m.cursor), 1, ' ');
            m.changed = true;
        }
    }
    length = static_cast<int>(m.text.size());
    if (!(ch == ' ' && m.cursor >= length)) {
        if (m.cursor >= length)
            m.text.append(static_cast<std::size_t>(m.cursor - length + 1), ' ');
        m.text[static_cast<std::size_t>(m.cursor)] = ch;
        model_strip(m);
        m.changed = true;
    }
    if (m.cursor < m.capacity)
        ++m.cursor;
}

void model_delete_class(model_line& m)
{
    auto at = [&m] { return m.text[static_cast<std::size_t>(m.cursor)]; };
    auto inside = [&m] { return m.cursor < static_cast<int>(m.text.size()); };
    if (!inside())
        return;
    if (at() == ' ') {
        while (inside() && at() == ' ')
            model_delete(m);
    } else if (model_word(at())) {
        while (inside() && model_word(at()))
            model_delete(m);
    } else {
        model_delete(m);
    }
}

void model_word_left(model_line& m)
{
    int length = static_cast<int>(m.text.size());
    if (length == 0)
        return;
    if (m.cursor > length) {
        m.cursor = length;
        return;
    }
    int i = m.cursor - 1;
    while (i >= 0 && !model_word(m.text[static_cast<std::size_t>(i)]))
        --i;
    if (i < 0)
        return;
    while (i > 0 && model_word(m.text[static_cast<std::size_t>(i - 1)]))
        --i;
    m.cursor = i;
}

void model_word_right(model_line& m)
{
    int length = static_cast<int>(m.text.size());
    if (m.cursor >= length)
        return;
    int i = m.cursor;
    while (i < length && model_word(m.text[static_cast<std::size_t>(i)]))
        ++i;
    while (i < length && !model_word(m.text[static_cast<std::size_t>(i)]))
        ++i;
    if (i != m.capacity)
        m.cursor = i;
}

// The clipboard's units above ASCII: held ones (e acute, u umlaut), C1
// controls, and ones that the fuzzing code page lacks (Omega, the euro, a
// no-break space, a surrogate pair's halves, a box line).
constexpr char16_t PASTE_UNITS[16] = {0x00E9, 0x00FC, 0x0085, 0x0080, 0x009F, 0x03A9,
                                      0x20AC, 0x00A0, 0xD83D, 0xDE00, 0x2550, 0x00E9,
                                      0x00FC, 0x0090, 0x00E9, 0x03A9};

// The code page of the fuzzing: ASCII as itself, e acute 0x82, u umlaut 0x81.
int fuzz_char(char16_t unit)
{
    if (unit < 0x80)
        return unit;
    if (unit == 0x00E9)
        return 0x82;
    return unit == 0x00FC ? 0x81 : -1;
}

bool model_control(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// The clipboard's line as the paste rules describe it, or false when it is
// refused.
bool model_paste_line(std::u16string clipboard, int capacity, std::string& line)
{
    clipboard = clipboard.substr(0, clipboard.find_first_of(std::u16string(u"\r\n\0", 3)));
    std::replace(clipboard.begin(), clipboard.end(), u'\t', u' ');
    clipboard.erase(std::remove_if(clipboard.begin(), clipboard.end(), model_control),
                    clipboard.end());
    if (static_cast<int>(clipboard.size()) > capacity)
        clipboard.resize(static_cast<std::size_t>(capacity));
    line.clear();
    if (std::any_of(clipboard.begin(), clipboard.end(), [](char16_t u) { return fuzz_char(u) < 0; }))
        return false;
    for (char16_t u : clipboard)
        line.push_back(static_cast<char>(fuzz_char(u)));
    return true;
}

void model_paste(model_line& m, std::string text)
{
    std::size_t room = static_cast<std::size_t>(m.capacity) - m.text.size();
    if (text.size() > room)
        text.resize(room);
    if (m.cursor > static_cast<int>(m.text.size()))
        m.cursor = static_cast<int>(m.text.size());
    m.text.insert(static_cast<std::size_t>(m.cursor), text);
    m.changed = true;
}

void model_key(model_line& m, int code)
{
    switch (code) {
    case KEY_LEFT:
        if (m.cursor > 0)
            --m.cursor;
        break;
    case KEY_RIGHT:
        if (m.cursor < m.capacity)
            ++m.cursor;
        break;
    case KEY_HOME:
        m.cursor = 0;
        break;
    case KEY_END:
        m.cursor = static_cast<int>(m.text.size());
        break;
    case KEY_CTRL_LEFT:
        model_word_left(m);
        break;
    case KEY_CTRL_RIGHT:
        model_word_right(m);
        break;
    case KEY_INSERT:
        m.insert = !m.insert;
        break;
    case KEY_DELETE:
        model_delete(m);
        break;
    case KEY_BACKSPACE:
        if (m.cursor > 0) {
            --m.cursor;
            model_delete(m);
        }
        break;
    case KEY_CTRL_T:
        model_delete_class(m);
        break;
    case KEY_CTRL_BACKSPACE:
        break;
    default:
        model_type(m, static_cast<char>(code));
        break;
    }
}

enum pick { PICK_PASTE = 1000, PICK_CLICK, PICK_PUT };

constexpr int PICKS[32] = {
    KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_CTRL_LEFT, KEY_CTRL_RIGHT, KEY_INSERT,
    KEY_DELETE, KEY_BACKSPACE, KEY_CTRL_T, KEY_CTRL_C, PICK_PASTE, KEY_CTRL_BACKSPACE,
    KEY_TAB, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_ESCAPE, KEY_F1, KEY_SHIFT_TAB, KEY_CTRL_ENTER,
    KEY_PAGE_UP, KEY_CTRL_HOME, KEY_ALT_DELETE, PICK_CLICK, PICK_PUT, ' ', ' ', 'a', '_',
    0x82, '.'};

// Column widths of the displayed form in pixels: 1..6, by character.
int column_width(const std::vector<char>& displayed, int32_t column)
{
    return 1 + static_cast<unsigned char>(displayed[static_cast<std::size_t>(column)]) % 6;
}

void check_line(const edit_line& line, const model_line& m)
{
    REQUIRE(line.length >= 0 && line.length <= line.capacity);
    REQUIRE(line.cursor >= 0 && line.cursor <= line.capacity);
    REQUIRE(std::string(line.buffer, static_cast<std::size_t>(line.length)) == m.text);
    REQUIRE(line.cursor == m.cursor);
    REQUIRE((line.insert_mode != 0) == m.insert);
    REQUIRE((line.changed != 0) == m.changed);
}

void check_scroll(edit_line& line, int32_t visible_width)
{
    std::vector<char> displayed(static_cast<std::size_t>(line.capacity));
    edit_displayed_form(line, displayed.data());
    int measured = 0;
    auto width = [&](int32_t first, int32_t end) {
        REQUIRE(first >= 0 && first <= end && end <= line.capacity);
        ++measured;
        int32_t w = 0;
        for (int32_t c = first; c < end; ++c)
            w += column_width(displayed, c);
        return w;
    };
    int32_t before = line.scroll;
    scroll_result r = scroll_for_cursor(line.scroll, line.cursor, visible_width, width);
    int by_scroll = measured;
    REQUIRE(r.scroll >= 0 && r.scroll <= line.cursor);
    REQUIRE(r.scroll == line.cursor || width(r.scroll, line.cursor) < visible_width);
    // Scrolled no further than needed.
    REQUIRE(!r.redraw || r.scroll <= before || width(r.scroll - 1, line.cursor) >= visible_width);
    // One measurement to find out, then the range of columns halved.
    uint32_t columns = line.cursor > before ? static_cast<uint32_t>(line.cursor - before) : 0;
    REQUIRE(by_scroll <= 1 + static_cast<int>(std::bit_width(columns)));
    REQUIRE(r.redraw == (r.scroll != before));
    line.scroll = r.scroll;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    byte_reader in{data, size};
    uint8_t shape = in.next();
    int32_t capacity = shape >= 240 ? EDIT_CAPACITY_MAX - (shape - 240) : 1 + shape % 40;
    int32_t visible_width = 1 + in.next();

    // Exactly capacity bytes, so that any access past them is reported.
    std::vector<char> storage(static_cast<std::size_t>(capacity));
    edit_line line = {capacity, 0, storage.data(), 0, 0, default_insert_mode, 0};
    model_line m{std::string(), capacity};

    while (!in.done()) {
        uint8_t b = in.next();
        int code = b < 32 ? PICKS[b] : b;
        line.changed = 0;
        m.changed = false;
        std::string before(line.buffer, static_cast<std::size_t>(line.length));

        if (code == PICK_PUT) {
            std::size_t n = in.next() % static_cast<std::size_t>(capacity + 1);
            std::string text;
            for (std::size_t i = 0; i < n; ++i)
                text.push_back(static_cast<char>(in.next()));
            // As edit_put stores it: exactly, trailing blanks included.
            std::memcpy(line.buffer, text.data(), n);
            line.length = static_cast<int32_t>(n);
            line.cursor = 0;
            line.scroll = 0;
            m.text = text;
            m.cursor = 0;
        } else if (code == PICK_CLICK) {
            std::vector<char> displayed(static_cast<std::size_t>(capacity));
            edit_displayed_form(line, displayed.data());
            int32_t x = in.next() * 2 - 20;
            int32_t column = clicked_column(line.scroll, line.length, x, [&](int32_t c) {
                REQUIRE(c >= 0 && c < line.length);
                return column_width(displayed, c);
            });
            // Within the content, and not left of the view unless the view
            // starts past the content.
            REQUIRE(column <= line.length);
            REQUIRE(column >= (line.scroll < line.length ? line.scroll : line.length));
            line.cursor = column;
            m.cursor = column;
        } else if (code == PICK_PASTE) {
            std::size_t n = in.next() * 3u;
            std::u16string clipboard;
            for (std::size_t i = 0; i < n && !in.done(); ++i) {
                uint8_t unit = in.next();
                clipboard.push_back(unit < 0x80 ? unit : PASTE_UNITS[unit % 16]);
            }
            // The field reads at most capacity characters and a NUL; the
            // clipboard's block need not end in a NUL.
            std::vector<char> text(static_cast<std::size_t>(capacity) + 1, '#');
            REQUIRE(classify_edit_key(KEY_CTRL_V) == edit_key_effect::paste);
            bool taken = paste_line(clipboard.data(), clipboard.size(), text.data(),
                                    capacity + 1, fuzz_char);
            std::string expected;
            REQUIRE(taken == model_paste_line(clipboard, capacity, expected));
            REQUIRE(std::string(text.data()) == expected);
            // A refused line changes nothing.
            if (taken) {
                edit_paste(line, text.data());
                model_paste(m, expected);
            }
        } else {
            edit_key_effect effect = classify_edit_key(code);
            bool handled = (code >= 32 && code <= 255) || code == KEY_LEFT || code == KEY_RIGHT ||
                           code == KEY_HOME || code == KEY_END || code == KEY_CTRL_LEFT ||
                           code == KEY_CTRL_RIGHT || code == KEY_INSERT || code == KEY_DELETE ||
                           code == KEY_BACKSPACE || code == KEY_CTRL_T;
            if (code == KEY_CTRL_C) {
                REQUIRE(effect == edit_key_effect::copy);
            } else if (handled) {
                REQUIRE(effect == edit_key_effect::applied);
                apply_edit_key(line, code);
                model_key(m, code);
            } else {
                REQUIRE(effect == edit_key_effect::not_handled);
            }
        }

        check_line(line, m);
        std::string after(line.buffer, static_cast<std::size_t>(line.length));
        // A key changes the content exactly when it sets the flag; a content
        // set from outside sets none.
        if (code != PICK_PUT && !line.changed)
            REQUIRE(after == before);
        if (code != PICK_PUT && after != before)
            REQUIRE(line.changed != 0);
        // Typing and deleting never leave a trailing blank; a paste or a
        // content set from outside may.
        if (line.changed && code != PICK_PASTE && code != PICK_PUT)
            REQUIRE(after.empty() || after.back() != ' ');
        check_scroll(line, visible_width);
    }
    return 0;
}
