// Input through the real GUI loop: key-downs and characters posted to the
// window become key codes in the queue; mouse messages update the mouse state
// and post at most one pending wake.
#include "host/host_state.h"
#include "host/zerud32_form.h"
#include "tests/harness/loop_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using codes = std::vector<int>;

// Presses the modifiers, presses the key, releases the modifiers.
codes codes_for(int virtual_key, bool shift, bool ctrl, bool alt)
{
    if (shift) post_key_down(VK_SHIFT, alt);
    if (ctrl) post_key_down(VK_CONTROL, alt);
    if (alt) post_key_down(VK_MENU, true);
    post_key_down(virtual_key, alt);
    if (alt) post_key_up(VK_MENU, true);
    if (ctrl) post_key_up(VK_CONTROL);
    if (shift) post_key_up(VK_SHIFT);
    return codes_before_marker();
}

TEST(GuiLoop, KeyDownsBecomeCodesUnderTheModifierFlags)
{
    EXPECT_EQ(codes_for(VK_TAB, true, false, false), codes{KEY_SHIFT_TAB});
    EXPECT_EQ(codes_for(VK_TAB, true, true, false), codes{KEY_SHIFT_TAB});
    EXPECT_EQ(codes_for(VK_TAB, false, true, false), codes{KEY_CTRL_TAB});
    EXPECT_EQ(codes_for(VK_INSERT, true, false, false), codes{KEY_SHIFT_INSERT});
    EXPECT_EQ(codes_for(VK_F11, false, false, false), codes{KEY_F11});
    EXPECT_EQ(codes_for('A', true, false, true), codes{KEY_ALT_A});
    // AltGr reports Ctrl and Alt.
    EXPECT_EQ(codes_for('Q', false, true, true), codes{KEY_ALT_Q});
    EXPECT_EQ(codes_for(VK_BACK, false, true, false), codes{KEY_CTRL_BACKSPACE});
    // Released modifiers no longer count.
    EXPECT_EQ(codes_for(VK_TAB, false, false, false), codes{KEY_TAB});
}

TEST(GuiLoop, TranslatedKeysGiveNoSecondCharacter)
{
    // Backspace, Tab and Enter are not translated into WM_CHAR as well.
    post_key_down(VK_BACK);
    post_key_down(VK_TAB);
    post_key_down(VK_RETURN);
    EXPECT_EQ(codes_before_marker(), (codes{KEY_BACKSPACE, KEY_TAB, KEY_ENTER}));
}

TEST(GuiLoop, AutoRepeatRepeatsTheCode)
{
    for (int i = 0; i < 3; ++i)
        post_to_window(WM_KEYDOWN, VK_LEFT, 1 | (LPARAM(1) << 30));
    EXPECT_EQ(codes_before_marker(), (codes{KEY_LEFT, KEY_LEFT, KEY_LEFT}));
}

TEST(GuiLoop, CharactersAreConvertedToOem)
{
    post_to_window(WM_CHAR, 'a', 1);
    post_to_window(WM_CHAR, 3, 1);  // Ctrl+C
    // e acute is 233 in the ANSI code page 1252 and 130 in the OEM code page 437.
    ASSERT_EQ(GetACP(), 1252u);
    ASSERT_EQ(GetOEMCP(), 437u);
    post_to_window(WM_CHAR, 233, 1);
    EXPECT_EQ(codes_before_marker(), (codes{'a', 3, 130}));
}

// A typed character as the system's keyboard translation posts it: in its
// UTF-16 form, whatever the window's code page.
void post_typed(wchar_t unit)
{
    ASSERT_TRUE(PostMessageW(host_window(), WM_CHAR, unit, 1));
}

TEST(GuiLoop, CharactersTheFieldsCannotHoldExactlyGiveNoCode)
{
    ASSERT_EQ(GetACP(), 1252u);
    ASSERT_EQ(GetOEMCP(), 437u);
    // Taken: e acute, pound and sharp s are in both code pages (130, 156 and
    // 225 in OEM 437). Refused: Omega, alpha and a double box line are in OEM
    // 437 only (the ANSI form draws "O", "a" and "-"), the euro is in ANSI
    // 1252 only, and an emoji's surrogate pair is in neither.
    const wchar_t units[] = {L'x', 0x03A9, 0x00E9, 0x20AC, 0x00A3, 0x03B1,
                             0x2550, 0x00DF, 0xD83D, 0xDE00, L'y'};
    for (wchar_t unit : units)
        post_typed(unit);
    EXPECT_EQ(codes_before_marker(), (codes{'x', 130, 156, 225, 'y'}));
}

TEST(GuiLoop, F10DoesNotOpenTheSystemMenu)
{
    // F10 comes as a system key-down, without Alt in its context code.
    post_to_window(WM_SYSKEYDOWN, VK_F10, 1);
    EXPECT_EQ(codes_before_marker(), codes{KEY_F10});
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(host_window(), nullptr), &info));
    EXPECT_EQ(info.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u);
}

TEST(GuiLoop, AltCombinationLeavesTheWindowOutOfMenuMode)
{
    EXPECT_EQ(codes_for('T', false, false, true), codes{KEY_ALT_T});
    // The next keys still reach the queue: the Alt release opened no menu.
    post_key_down(VK_TAB);
    post_key_down(VK_RIGHT);
    EXPECT_EQ(codes_before_marker(), (codes{KEY_TAB, KEY_RIGHT}));
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(host_window(), nullptr), &info));
    EXPECT_EQ(info.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u);
}

TEST(GuiLoop, AltDigitGivesNoCode)
{
    post_key_down(VK_MENU, true);
    post_key_down('1', true);
    post_key_up('1', true);
    post_key_up(VK_MENU, true);
    EXPECT_EQ(codes_before_marker(), codes{});
}

// The window manager takes a key message: the key state changes, the loop
// never sees the message.
TEST(GuiLoop, ModifiersFollowTheKeyStateOfEachKeyDown)
{
    // Alt+Tab in the manager: the Alt press came here, the release did not.
    post_key_down(VK_MENU, true);
    set_key_state_elsewhere(VK_MENU, false);
    post_key_down(VK_HOME);
    post_key_down('E');
    // The letter's character is posted when the loop translates its
    // key-down, before or after the first marker, but always before the
    // second, which is posted once the first has come through.
    codes typed = codes_before_marker();
    for (int code : codes_before_marker())
        typed.push_back(code);
    EXPECT_EQ(typed, (codes{KEY_HOME, 'e'}));
    // Shift pressed while another window had the input, Ctrl released there.
    post_key_down(VK_CONTROL);
    set_key_state_elsewhere(VK_CONTROL, false);
    set_key_state_elsewhere(VK_SHIFT, true);
    post_key_down(VK_TAB);
    post_key_down(VK_BACK);
    set_key_state_elsewhere(VK_SHIFT, false);
    EXPECT_EQ(codes_before_marker(), (codes{KEY_SHIFT_TAB, KEY_BACKSPACE}));
}

TEST(GuiLoop, ShiftStillDownAfterResetKeyStateCounts)
{
    // The focus came back while Shift was held.
    post_key_down(VK_SHIFT);
    post_to_window(RESET_KEY_STATE, 0, 0);
    post_key_down(VK_TAB);
    post_key_up(VK_SHIFT);
    post_key_down(VK_TAB);
    EXPECT_EQ(codes_before_marker(), (codes{KEY_SHIFT_TAB, KEY_TAB}));
}

TEST(GuiLoop, MouseMessagesUpdateStateAndPostOneWake)
{
    codes_before_marker();
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    ASSERT_EQ(count_pending(WAKE_MOUSE), 0);

    post_to_window(WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    post_to_window(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8));
    post_to_window(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, MAKELPARAM(-3 & 0xFFFF, 9));
    codes_before_marker();
    EXPECT_EQ(count_pending(WAKE_MOUSE), 1);

    int left = -1, middle = -1, right = -1, x = 0, y = 0;
    get_mouse_buttons(&left, &middle, &right);
    get_mouse_position(&x, &y);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(middle, 1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(x, -3);  // sign-extended
    EXPECT_EQ(y, 9);

    // Taking the wake lets the next message post a fresh one.
    wait_for_input(WAIT_MOUSE, 0);
    EXPECT_EQ(count_pending(WAKE_MOUSE), 0);
    post_to_window(WM_LBUTTONUP, 0, MAKELPARAM(7, 8));
    codes_before_marker();
    EXPECT_EQ(count_pending(WAKE_MOUSE), 1);
    get_mouse_buttons(&left, &middle, &right);
    EXPECT_EQ(left + middle + right, 0);
}

TEST(GuiLoop, WheelNotchesAreDividedPerMessage)
{
    struct wheel_case {
        int delta;
        WPARAM keys;
        int notches;
    };
    const wheel_case cases[] = {
        {120, 0, 1}, {-360, 0, -3}, {60, 0, 0}, {-240, 0, -2},
        {120, MK_CONTROL, 0}, {-120, MK_SHIFT, 0},
    };
    for (const wheel_case& c : cases) {
        post_to_window(WM_MOUSEWHEEL, MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)), 0);
        codes_before_marker();
        int steps = 99;
        take_wheel_steps(&steps);
        EXPECT_EQ(steps, c.notches) << c.delta;
        take_wheel_steps(&steps);
        EXPECT_EQ(steps, 0);
    }
    // Three notches between two reads add up.
    for (int i = 0; i < 3; ++i)
        post_to_window(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    codes_before_marker();
    int steps = 0;
    take_wheel_steps(&steps);
    EXPECT_EQ(steps, 3);
}

TEST(GuiLoop, WheelWithModifierWakesNobody)
{
    codes_before_marker();
    wait_for_input(WAIT_MOUSE | WAIT_TIMER, 1);
    ASSERT_EQ(count_pending(WAKE_MOUSE), 0);
    post_to_window(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
    codes_before_marker();
    EXPECT_EQ(count_pending(WAKE_MOUSE), 0);
}

} // namespace
