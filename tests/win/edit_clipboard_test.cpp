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

TEST(Clipboard, PutAndGetTextOfOneFormat)
{
    create_main_screen(300, 110);
    ASSERT_EQ(clipboard_put_text("192.168.1.20", CF_OEMTEXT), 0);
    EXPECT_EQ(clipboard_text(CF_OEMTEXT), "192.168.1.20");
    char buffer[32];
    ASSERT_EQ(clipboard_get_text(buffer, sizeof buffer, CF_OEMTEXT), 0);
    EXPECT_STREQ(buffer, "192.168.1.20");
    // At most size - 1 characters, NUL-terminated.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(clipboard_get_text(buffer, 4, CF_OEMTEXT), 0);
    EXPECT_STREQ(buffer, "192");

    empty_clipboard();
    EXPECT_EQ(clipboard_get_text(buffer, sizeof buffer, CF_OEMTEXT), -1);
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
    EXPECT_EQ(clipboard_get_text(buffer, sizeof buffer, CF_OEMTEXT), -1);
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
        // Control characters arrive as '?'; trailing blanks stay.
        {"", 0, "a\tb\x01\x7f  ", "a?b??  ", 0},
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
