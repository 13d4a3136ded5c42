/*
 * Drives the real window from the test thread: input helpers post keys, mouse messages and wheel
 * turns to it, and the read helpers turn events, fields, painting and update regions into values a
 * test can compare. Posted input is handled later on the GUI thread, so a test waits, through the
 * marker key, a queued key or a finished paint, before it looks at results. The stall pair holds
 * the GUI thread inside a message hook, and its handles are shared by both threads.
 */
#include "tests/win/event_fixtures.h"

#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "tests/harness/loop_input.h"
#include "tests/win/win_fixtures.h"
#include "win/event_internal.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

constexpr UINT STALL_MESSAGE = WM_APP + 20;

// Set up by the test thread before the hook is installed; the hook on the GUI
// thread only signals and waits on them.
HANDLE stall_entered = nullptr;
HANDLE stall_release = nullptr;
HHOOK stall_hook = nullptr;

LRESULT CALLBACK hold_on_stall_message(int code, WPARAM wparam, LPARAM lparam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lparam);
    // Only a removing fetch counts; a peek that leaves the message queued would otherwise stall
    // too early. Posted messages come out in order, so those posted before this one have already
    // left the queue.
    if (code == HC_ACTION && wparam == PM_REMOVE && msg->message == STALL_MESSAGE) {
        SetEvent(stall_entered);
        WaitForSingleObject(stall_release, INFINITE);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

} // namespace

// A zero ch marks a virtual key; press() tells the two kinds of input apart by it.
key_input key(int virtual_key, int modifiers)
{
    return {virtual_key, modifiers, 0};
}

key_input typed(int ch)
{
    return {0, 0, ch};
}

// Modifiers go down before the key and come up after it: 'G' with MOD_ALT_KEY posts Alt down, G
// down, G up, Alt up.
void press(const key_input& input)
{
    if (input.ch != 0) {
        post_to_window(WM_CHAR, static_cast<WPARAM>(input.ch & 0xFF), 1);
        return;
    }
    bool alt = (input.modifiers & MOD_ALT_KEY) != 0;
    if (input.modifiers & MOD_SHIFT_KEY) post_key_down(VK_SHIFT, alt);
    if (input.modifiers & MOD_CTRL_KEY) post_key_down(VK_CONTROL, alt);
    if (alt) post_key_down(VK_MENU, true);
    post_key_down(input.virtual_key, alt);
    post_key_up(input.virtual_key, alt);
    if (alt) post_key_up(VK_MENU, true);
    // Alt is already up here, so these releases go without the Alt flag that the presses carried.
    if (input.modifiers & MOD_CTRL_KEY) post_key_up(VK_CONTROL);
    if (input.modifiers & MOD_SHIFT_KEY) post_key_up(VK_SHIFT);
}

void press_all(const std::vector<key_input>& inputs)
{
    for (const key_input& input : inputs)
        press(input);
}

void type_text(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
        press(typed(static_cast<unsigned char>(*c)));
}

void post_mouse(UINT message, WPARAM buttons, int x, int y)
{
    post_to_window(message, buttons, MAKELPARAM(x & 0xFFFF, y & 0xFFFF));
}

void post_wheel(int delta)
{
    // The notch delta travels in the high word; the WORD cast keeps the sign bits, so -120 is sent
    // as 0xFF88.
    post_to_window(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
}

void post_marker()
{
    post_key_down(VK_F12);
}

void wait_for_queued_key()
{
    DWORD start = GetTickCount();
    while (!key_available()) {
        if (GetTickCount() - start >= SETTLE_TIMEOUT_MS) {
            ADD_FAILURE() << "the GUI loop queued no key";
            return;
        }
        // The 50 ms timer lets the loop look at its deadline again even when no key comes.
        wait_for_input(WAIT_KEY | WAIT_TIMER, 50);
    }
}

std::string describe(int32_t kind, int32_t id, int32_t value)
{
    return "kind " + std::to_string(kind) + " id " + std::to_string(id) + " value " +
           std::to_string(value);
}

std::string describe(const win_event& event)
{
    std::string text = describe(event.kind, event.object_id, event.value);
    // Geometry is added only when some part is nonzero, so a plain event reads the same as the
    // three-value form.
    if (event.x != 0 || event.y != 0 || event.width != 0 || event.height != 0)
        text += " at " + std::to_string(event.x) + "," + std::to_string(event.y) + " size " +
                std::to_string(event.width) + "x" + std::to_string(event.height);
    return text;
}

win_event next_event()
{
    win_event event;
    // The filler makes a member that get_event leaves unset show up as 1431655765 instead of a
    // zero that happens to match.
    std::memset(&event, 0x55, sizeof event);
    get_event(&event);
    return event;
}

void expect_marker_next()
{
    EXPECT_EQ(describe(next_event()), describe(EVENT_KEY, 0, MARKER_VALUE));
}

bool mouse_left_down()
{
    int left = 0, middle = 0, right = 0;
    get_mouse_buttons(&left, &middle, &right);
    return left != 0;
}

void wait_until_painted()
{
    flush_repaints();
    ASSERT_TRUE(wait_for_paint_done(SETTLE_TIMEOUT_MS));
    // Polls until the window has no update region left; FALSE keeps the check from triggering a
    // background erase.
    ASSERT_TRUE(eventually([] {
        RECT update = {};
        return !GetUpdateRect(host_window(), &update, FALSE);
    }));
}

gdi_live settled_gdi_counts()
{
    wait_until_painted();
    sync_with_gui_thread();
    return gdi_live_counts();
}

void show_form()
{
    SetCursorPos(630, 470);
    show_main_window();
    sync_with_gui_thread();
    // Showing the window can record a size change; taking it here keeps it out of the test's first
    // event.
    take_size_changed();
    wait_until_painted();
}

void set_field(int32_t id, const char* content, int32_t cursor, int32_t insert_mode)
{
    edit_put(content, id);
    win_object* field = find_object(id);
    // The id must name an existing field and the cursor must lie within its content, as neither is
    // checked here.
    lock_scope guard(object_lock);
    field->edit.cursor = cursor;
    field->edit.insert_mode = insert_mode;
}

std::string field_content(int32_t id)
{
    const edit_line& line = find_object(id)->edit;
    return std::string(line.buffer, static_cast<std::size_t>(line.length));
}

void focus_on(int32_t id)
{
    set_focus(find_object(id));
}

bool button_pressed(int32_t id)
{
    // Tests call this from helper threads while the flag may change, hence the atomic read of a
    // plain integer.
    return std::atomic_ref<int32_t>(find_object(id)->pressed).load() != 0;
}

int32_t text_width(const win_object& field, const std::string& text)
{
    HDC dc = GetDC(host_window());
    HFONT font = create_font(field.font.face, field.font.height, field.font.style);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    // The font must leave the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(host_window(), dc);
    return size.cx;
}

void stall_gui()
{
    stall_entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    stall_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD gui_thread = GetWindowThreadProcessId(host_window(), nullptr);
    stall_hook = SetWindowsHookExA(WH_GETMESSAGE, hold_on_stall_message, nullptr, gui_thread);
    ASSERT_NE(stall_hook, nullptr);
    // The hook is in place before the message is posted, so the message cannot slip past it. On
    // success the GUI thread is held when this returns.
    post_to_window(STALL_MESSAGE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(stall_entered, SETTLE_TIMEOUT_MS), WAIT_OBJECT_0);
}

// Each successful stall_gui() needs this call, because the hook waits without a time limit.
void resume_gui()
{
    SetEvent(stall_release);
    UnhookWindowsHookEx(stall_hook);
}

bool update_region_is(const std::vector<RECT>& rects)
{
    // CombineRgn and GetUpdateRgn write into an existing region, so both start empty. Order and
    // overlap of the rectangles do not matter, and an empty list means nothing awaits painting.
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN one = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(expected, expected, one, RGN_OR);
        DeleteObject(one);
    }
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(host_window(), update, FALSE);
    bool same = EqualRgn(update, expected) != 0;
    DeleteObject(update);
    DeleteObject(expected);
    return same;
}

RECT object_client_rect(int32_t id)
{
    repaint_rect r = object_rect_on(*top_screen, *find_object(id));
    return {r.left, r.top, r.right, r.bottom};
}

RECT caret_strip(int32_t id)
{
    RECT r = object_client_rect(id);
    // The right edge is exclusive, so the strip is one pixel wide: left 10 gives right 11.
    r.right = r.left + 1;
    return r;
}
