// The raw fetch's mouse comparison as a function of plain values: presses,
// drags and releases from the button state, and presses whose button is up
// again before the fetch looks, told apart by the GUI loop's press counts.
#include "win/event_rules.h"
#include "win/events.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// How a look stands to the fetch: within it (AGAIN), or the first of a
// fetch that notes the counts first, either as the last look saw them
// (QUIET: nothing happened while the application was busy) or as this look
// sees them (BUSY: the change came between the fetches).
enum look_start { AGAIN, QUIET, BUSY };

struct look {
    look_start start;
    mouse_sample sample;
    int code;
    int32_t x, y;
};

mouse_sample at(int32_t x, int32_t y, int32_t left = 0, int32_t right = 0,
                mouse_press_count left_presses = {}, mouse_press_count right_presses = {})
{
    return {left, right, x, y, left_presses, right_presses};
}

void run_looks(const std::vector<look>& looks)
{
    mouse_memory memory = {};
    mouse_sample last = {};
    int returned = 0;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const look& l = looks[i];
        if (l.start != AGAIN)
            note_mouse_presses(memory, l.start == BUSY ? l.sample : last, returned);
        last = l.sample;
        int code = mouse_report(memory, l.sample);
        if (code != 0)
            returned = code;
        EXPECT_EQ(code, l.code) << "look " << i;
        EXPECT_EQ(memory.x, l.x) << "look " << i;
        EXPECT_EQ(memory.y, l.y) << "look " << i;
    }
}

TEST(MouseReport, HeldButtonsGivePressDragRelease)
{
    run_looks({
        {QUIET, at(5, 5), 0, 5, 5},
        // A press after a move is one press, not a drag.
        {QUIET, at(7, 8, 1, 0, {1, 7, 8}), RAW_PRESS_LEFT, 7, 8},
        {QUIET, at(9, 9, 1, 0, {1, 7, 8}), RAW_DRAG, 9, 9},
        {QUIET, at(9, 9, 1, 0, {1, 7, 8}), 0, 9, 9},
        {QUIET, at(9, 9, 0, 0, {1, 7, 8}), RAW_RELEASE, 9, 9},
        {QUIET, at(9, 9, 0, 1, {1, 7, 8}, {1, 9, 9}), RAW_PRESS_RIGHT, 9, 9},
        // Both down: the press was reported, the second button adds nothing.
        {QUIET, at(9, 9, 1, 1, {2, 9, 9}, {1, 9, 9}), 0, 9, 9},
        {QUIET, at(9, 9, 0, 0, {2, 9, 9}, {1, 9, 9}), RAW_RELEASE, 9, 9},
        // Both down at once: a left press.
        {QUIET, at(9, 9, 1, 1, {3, 9, 9}, {2, 9, 9}), RAW_PRESS_LEFT, 9, 9},
    });
}

TEST(MouseReport, PressReleasedBeforeTheLookIsReportedWhereItWentDown)
{
    run_looks({
        {QUIET, at(1, 1), 0, 1, 1},
        // Pressed at (20, 30) and up again, pointer since moved to (25, 31).
        {AGAIN, at(25, 31, 0, 0, {1, 20, 30}), RAW_PRESS_LEFT, 20, 30},
        // The next fetch: the release, at the pointer's position.
        {QUIET, at(25, 31, 0, 0, {1, 20, 30}), RAW_RELEASE, 25, 31},
        {QUIET, at(25, 31, 0, 0, {1, 20, 30}), 0, 25, 31},
        // A right click the same way; left wins when both were clicked.
        {AGAIN, at(25, 31, 0, 0, {1, 20, 30}, {1, 4, 4}), RAW_PRESS_RIGHT, 4, 4},
        {QUIET, at(4, 4, 0, 0, {1, 20, 30}, {1, 4, 4}), RAW_RELEASE, 4, 4},
        {AGAIN, at(4, 4, 0, 0, {2, 6, 6}, {2, 4, 4}), RAW_PRESS_LEFT, 6, 6},
        {QUIET, at(4, 4, 0, 0, {2, 6, 6}, {2, 4, 4}), RAW_RELEASE, 4, 4},
    });
    // The counts wrap: only a difference counts.
    mouse_memory memory = {};
    mouse_sample before = at(0, 0, 0, 0, {0xFFFFFFFFu, 0, 0});
    note_mouse_presses(memory, before, 0);
    EXPECT_EQ(mouse_report(memory, before), 0);
    EXPECT_EQ(mouse_report(memory, at(0, 0, 0, 0, {0, 3, 3})), RAW_PRESS_LEFT);
}

TEST(MouseReport, ClickJustAfterAReleaseIsReported)
{
    run_looks({
        {QUIET, at(0, 0), 0, 0, 0},
        {AGAIN, at(0, 0, 0, 0, {1, 5, 5}), RAW_PRESS_LEFT, 5, 5},
        // The next fetch reports the release...
        {QUIET, at(0, 0, 0, 0, {1, 5, 5}), RAW_RELEASE, 0, 0},
        // ...and a click that comes before the fetch after it, which follows
        // at once, is still seen.
        {BUSY, at(0, 0, 0, 0, {2, 6, 6}), RAW_PRESS_LEFT, 6, 6},
        {QUIET, at(0, 0, 0, 0, {2, 6, 6}), RAW_RELEASE, 0, 0},
    });
}

TEST(MouseReport, ClickBeforeTheFetchBeganIsNotSeen)
{
    run_looks({
        {QUIET, at(0, 0), 0, 0, 0},
        // Clicked while the application was busy: counted before this fetch.
        {BUSY, at(0, 0, 0, 0, {1, 8, 8}), 0, 0, 0},
        {AGAIN, at(0, 0, 0, 0, {1, 8, 8}), 0, 0, 0},
    });
}

TEST(MouseReport, APressIsReportedOnceWhetherSeenHeldOrCounted)
{
    run_looks({
        {QUIET, at(3, 3, 1, 0, {1, 3, 3}), RAW_PRESS_LEFT, 3, 3},
        // Released and pressed again before the look: still held, no new press.
        {AGAIN, at(3, 3, 1, 0, {2, 3, 3}), 0, 3, 3},
        {QUIET, at(3, 3, 0, 0, {2, 3, 3}), RAW_RELEASE, 3, 3},
        // A count seen with its button down is the ordinary press, once.
        {QUIET, at(3, 3, 0, 0, {2, 3, 3}), 0, 3, 3},
        {AGAIN, at(3, 3, 0, 1, {2, 3, 3}, {1, 3, 3}), RAW_PRESS_RIGHT, 3, 3},
        {AGAIN, at(3, 3, 0, 0, {2, 3, 3}, {1, 3, 3}), RAW_RELEASE, 3, 3},
        {AGAIN, at(3, 3, 0, 0, {2, 3, 3}, {1, 3, 3}), 0, 3, 3},
    });
}

} // namespace
