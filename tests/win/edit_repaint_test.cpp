// Which repaints a key in an edit field asks for, seen in the window's update
// region while the GUI thread is held: the caret strip alone while the field
// does not scroll, the whole field when it does. Windows of tests running
// beside these would add to the update region, so they run alone.
#include "tests/win/event_fixtures.h"
#include "tests/win/win_fixtures.h"
#include "win/win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

TEST(EditRepaint, CursorKeysRepaintOnlyTheCaretUnlessTheFieldScrolls)
{
    create_main_screen(300, 110);
    set_font("Courier", 12);
    create_edit(10, 10, 60, 20, 40, 50);
    show_form();
    set_field(50, std::string(30, 'W').c_str(), 0);
    wait_until_painted();

    press(key(VK_RIGHT));
    post_marker();
    stall_gui();
    expect_marker_next();
    EXPECT_TRUE(update_region_is({caret_strip(50)}));
    resume_gui();
    wait_until_painted();

    for (UINT vk : {VK_END, VK_HOME}) {
        press(key(static_cast<int>(vk)));
        post_marker();
        stall_gui();
        expect_marker_next();
        EXPECT_TRUE(update_region_is({object_client_rect(50)})) << vk;
        resume_gui();
        wait_until_painted();
    }
}

} // namespace
