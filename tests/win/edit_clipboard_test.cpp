// Copy and paste of edit fields through the real system clipboard, and the
// two clipboard calls on their own. The clipboard is shared by every process
// of the desktop, so these cases run alone.
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/event_internal.h"
#include "win/model.h"
#include "win/win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>

namespace {

const key_input CTRL_C = typed(3);
const key_input CTRL_V = typed(22);
const key_input SHIFT_INSERT = key(VK_INSERT, MOD_SHIFT_KEY);

void empty_clipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// What the clipboard holds in a format, read with the system's own calls.
std::string clipboard_text(UINT format)
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "<clipboard busy>";
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        if (const auto* locked = static_cast<const char*>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    } else {
        text = "<none>";
    }
    CloseClipboard();
    return text;
}

// Unicode text as another program puts it.
void put_unicode(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    std::size_t size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), text.c_str(), size);
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
}

TEST(Clipboard, PutTextAndGetALine)
{
    create_main_screen(300, 110);
    ASSERT_EQ(clipboard_put_text("192.168.1.20", CF_OEMTEXT), 0);
    EXPECT_EQ(clipboard_text(CF_OEMTEXT), "192.168.1.20");
    // Read back through the Unicode text that the system makes of it.
    char buffer[32];
    ASSERT_EQ(clipboard_get_line(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "192.168.1.20");
    // At most size - 1 characters, NUL-terminated.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(clipboard_get_line(buffer, 4), 0);
    EXPECT_STREQ(buffer, "192");
    // A line that the fields cannot hold is no line.
    put_unicode(L"\x03A9x");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(clipboard_get_line(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");

    empty_clipboard();
    EXPECT_EQ(clipboard_get_line(buffer, sizeof buffer), -1);
    // While another thread holds the clipboard open, both calls fail.
    ASSERT_EQ(clipboard_put_text("kept", CF_OEMTEXT), 0);
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        // A window of its own: the clipboard is held by a window, not a thread.
        HWND window = CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, nullptr, nullptr);
        BOOL open = OpenClipboard(window);
        SetEvent(opened);
        WaitForSingleObject(done, INFINITE);
        if (open)
            CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(opened, INFINITE);
    EXPECT_EQ(clipboard_put_text("x", CF_OEMTEXT), -1);
    EXPECT_EQ(clipboard_get_line(buffer, sizeof buffer), -1);
    SetEvent(done);
    holder.join();
    EXPECT_EQ(clipboard_text(CF_OEMTEXT), "kept");
}

// One field of capacity 10, focused, with content and cursor.
void create_field(const char* content, int32_t cursor)
{
    create_main_screen(300, 110);
    create_edit(10, 10, 120, 20, 10, 10);
    show_form();
    set_field(10, content, cursor);
}

TEST(Clipboard, CtrlCCopiesTheWholeContentAsOemText)
{
    // 0x82 is e acute in the OEM code page.
    create_field("ab\x82 d", 1);
    empty_clipboard();
    press(CTRL_C);
    post_marker();
    expect_marker_next();
    EXPECT_EQ(clipboard_text(CF_OEMTEXT), "ab\x82 d");
    char ansi[] = "ab\x82 d";
    OemToCharBuffA(ansi, ansi, 5);
    EXPECT_EQ(clipboard_text(CF_TEXT), ansi);
    EXPECT_EQ(field_content(10), "ab\x82 d");
}

struct paste_case {
    const char* content;
    int32_t cursor;
    const char* clipboard;
    const char* result;
    int32_t result_cursor;
};

TEST(Clipboard, PasteInsertsAtTheCursorAsMuchAsFits)
{
    create_field("", 0);
    const paste_case cases[] = {
        {"ab", 1, "xy", "axyb", 1},
        // From virtual blanks the text goes to the end of the content.
        {"ab", 6, "x", "abx", 2},
        // A tab becomes a blank, other control characters are left out;
        // trailing blanks stay.
        {"", 0, "a\tb\x01\x7f  ", "a b  ", 0},
        // Longer than the room: cut to it.
        {"abcdefgh", 8, "0123456789ABCDEF", "abcdefgh01", 8},
        // A full field reports a change without one.
        {"abcdefghij", 3, "xyz", "abcdefghij", 3},
    };
    for (const paste_case& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " <- " + c.clipboard);
        set_field(10, c.content, c.cursor);
        ASSERT_EQ(clipboard_put_text(c.clipboard, CF_OEMTEXT), 0);
        press(CTRL_V);
        post_marker();
        EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 10, 0));
        expect_marker_next();
        EXPECT_EQ(field_content(10), c.result);
        EXPECT_EQ(find_object(10)->edit.cursor, c.result_cursor);
    }
}

struct unicode_paste_case {
    const wchar_t* clipboard;
    const char* result;
};

TEST(Clipboard, PasteTakesTheFirstLineOfTheUnicodeText)
{
    create_field("", 0);
    const unicode_paste_case cases[] = {
        // A line copied with its end pastes as the line.
        {L"127.0.0.1\n", "127.0.0.1"},
        {L"127.0.0.1\r\nsecond line", "127.0.0.1"},
        {L"a\rb", "a"},
        // An empty first line pastes nothing, and reports the change as a
        // full field does.
        {L"\nabc", ""},
        // Tab, bell and next line (a C1 control) are not typed characters.
        {L"x\ty\x0085z\x0007", "x yz"},
        // e acute and pound are 0x82 and 0x9C in the OEM code page.
        {L"\x00E9\x00A3", "\x82\x9c"},
        // What the field does not take is not looked at: a later line, and
        // the text past its capacity.
        {L"ab\n\x03A9", "ab"},
        {L"0123456789\x03A9", "0123456789"},
    };
    for (const unicode_paste_case& c : cases) {
        SCOPED_TRACE(c.result);
        set_field(10, "", 0);
        put_unicode(c.clipboard);
        press(CTRL_V);
        post_marker();
        EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 10, 0));
        expect_marker_next();
        EXPECT_EQ(field_content(10), c.result);
    }
}

TEST(Clipboard, TextThatTheFieldsCannotHoldExactlyIsNotPasted)
{
    create_field("ab", 1);
    // Omega (drawn "O"), the euro (not in the OEM code page), a double box
    // line (drawn "-"), an emoji (a surrogate pair): the field stays as it
    // was and reports no change.
    for (const wchar_t* text : {L"\x03A9x", L"10.0.0.1\x20AC", L"1\x2550", L"x\xD83D\xDE00y"}) {
        put_unicode(text);
        press(CTRL_V);
        post_marker();
        expect_marker_next();
        EXPECT_EQ(field_content(10), "ab");
        EXPECT_EQ(find_object(10)->edit.cursor, 1);
    }
}

TEST(Clipboard, ShiftInsertPastesAndAnEmptyClipboardChangesNothing)
{
    create_field("ab", 2);
    ASSERT_EQ(clipboard_put_text("cd", CF_OEMTEXT), 0);
    press(SHIFT_INSERT);
    EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 10, 0));
    EXPECT_EQ(field_content(10), "abcd");

    empty_clipboard();
    press(CTRL_V);
    post_marker();
    expect_marker_next();
    EXPECT_EQ(field_content(10), "abcd");
}

TEST(Clipboard, TextOfAnotherProgramArrivesInTheOemCodePage)
{
    create_field("", 0);
    // e acute in the ANSI code page, as another program would put it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(memory), "\xe9x", 3);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    press(CTRL_V);
    EXPECT_EQ(describe(next_event()), describe(EVENT_EDIT_CHANGED, 10, 0));
    char oem[] = "\xe9x";
    CharToOemBuffA(oem, oem, 2);
    EXPECT_EQ(field_content(10), oem);
}

} // namespace
