// The raw fetch's mouse rule as a function of plain values, run against a
// small model of the GUI loop's side: button messages change the buttons and
// queue the presses, typed keys are counted, looks report codes and take the
// presses they report (and a key when the mouse gives nothing).
#include "host/mouse_presses.h"
#include "win/event_internal.h"
#include "win/event_rules.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// ENTER_HELD: the pointer comes in from outside with the left button held
// since it went down there (no press message reached the window).
// KEY: a key typed. A look that expects KEY_TAKEN must give no mouse code
// while a key is queued; the fetch then takes the key.
enum step_kind { DOWN_LEFT, DOWN_RIGHT, UP_LEFT, UP_RIGHT, MOVE, ENTER_HELD, KEY, LOOK };
constexpr int KEY_TAKEN = 1;

// A mouse message at (x, y), or a look that must give code with the
// reported position at (x, y).
struct step {
    step_kind kind;
    int32_t x, y;
    int code;
};

struct mouse_model {
    mouse_sample buttons = {};
    mouse_press_queue queue = {};
    mouse_memory memory = {};
    uint32_t keys_stored = 0;
};

// As the GUI loop keeps them: a button that goes down while the other is up
// starts a press.
void apply(mouse_model& m, const step& s)
{
    mouse_sample& b = m.buttons;
    if (s.kind == KEY) {
        ++m.keys_stored;
        return;
    }
    b.x = s.x;
    b.y = s.y;
    if (s.kind == DOWN_LEFT || s.kind == DOWN_RIGHT) {
        bool right = s.kind == DOWN_RIGHT;
        if ((right ? b.left : b.right) == 0)
            queue_mouse_press(m.queue, {right ? 1 : 0, s.x, s.y, m.queue.count != 0 ? 1 : 0,
                                        m.keys_stored});
        (right ? b.right : b.left) = 1;
    } else if (s.kind == ENTER_HELD) {
        b.left = 1;
    } else if (s.kind == UP_LEFT) {
        b.left = 0;
    } else if (s.kind == UP_RIGHT) {
        b.right = 0;
    }
}

int look_at(mouse_model& m)
{
    mouse_sample sample = m.buttons;
    sample.queued_presses = m.queue.count;
    sample.oldest_press = m.queue.count != 0 ? oldest_mouse_press(m.queue) : mouse_press{};
    mouse_report_result report = mouse_report(m.memory, sample);
    if (report.press_taken)
        drop_oldest_mouse_press(m.queue);
    if (report.code == 0 && m.buttons.keys_taken != m.keys_stored) {
        ++m.buttons.keys_taken;
        return KEY_TAKEN;
    }
    return report.code;
}

void run_steps(mouse_model& m, const std::vector<step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const step& s = steps[i];
        if (s.kind != LOOK) {
            apply(m, s);
            continue;
        }
        EXPECT_EQ(look_at(m), s.code) << "step " << i;
        EXPECT_EQ(m.memory.x, s.x) << "step " << i;
        EXPECT_EQ(m.memory.y, s.y) << "step " << i;
    }
}

void run_steps(const std::vector<step>& steps)
{
    mouse_model m;
    run_steps(m, steps);
}

TEST(MouseReport, HeldButtonsGivePressDragRelease)
{
    run_steps({
        {MOVE, 5, 5, 0},
        {LOOK, 5, 5, 0},
        // A press after a move is one press, not a drag.
        {MOVE, 6, 6, 0},
        {DOWN_LEFT, 7, 8, 0},
        {LOOK, 7, 8, RAW_PRESS_LEFT},
        {MOVE, 9, 9, 0},
        {LOOK, 9, 9, RAW_DRAG},
        {LOOK, 9, 9, 0},
        {UP_LEFT, 9, 9, 0},
        {LOOK, 9, 9, RAW_RELEASE},
        {DOWN_RIGHT, 9, 9, 0},
        {LOOK, 9, 9, RAW_PRESS_RIGHT},
        // The second button of a press adds nothing; both must be up.
        {DOWN_LEFT, 9, 9, 0},
        {UP_RIGHT, 9, 9, 0},
        {LOOK, 9, 9, 0},
        {UP_LEFT, 9, 9, 0},
        {LOOK, 9, 9, RAW_RELEASE},
        // Right, then left while right is held, before the look: a left press.
        {DOWN_RIGHT, 3, 3, 0},
        {DOWN_LEFT, 3, 3, 0},
        {LOOK, 3, 3, RAW_PRESS_LEFT},
        {UP_LEFT, 3, 3, 0},
        {UP_RIGHT, 3, 3, 0},
        {LOOK, 3, 3, RAW_RELEASE},
        {LOOK, 3, 3, 0},
    });
}

TEST(MouseReport, ClicksMadeWhileBusyAreEachReportedInOrderWhereTheyWentDown)
{
    run_steps({
        {LOOK, 0, 0, 0},
        // Three instant clicks, left, right, left, and the pointer moved on,
        // all before the next look (the application was busy).
        {DOWN_LEFT, 20, 30, 0}, {UP_LEFT, 20, 30, 0},
        {DOWN_RIGHT, 4, 4, 0}, {UP_RIGHT, 4, 4, 0},
        {DOWN_LEFT, 6, 7, 0}, {UP_LEFT, 6, 7, 0},
        {MOVE, 25, 31, 0},
        {LOOK, 20, 30, RAW_PRESS_LEFT},
        {LOOK, 25, 31, RAW_RELEASE},
        {LOOK, 4, 4, RAW_PRESS_RIGHT},
        {LOOK, 25, 31, RAW_RELEASE},
        {LOOK, 6, 7, RAW_PRESS_LEFT},
        {LOOK, 25, 31, RAW_RELEASE},
        {LOOK, 25, 31, 0},
    });
}

TEST(MouseReport, TheFirstWaitingPressGoesBeforeQueuedKeysTheLaterOnesKeepTheirPlace)
{
    run_steps({
        {LOOK, 0, 0, 0},
        // Typed, clicked, typed, clicked twice, typed, all while busy.
        {KEY, 0, 0, 0},
        {DOWN_LEFT, 10, 10, 0}, {UP_LEFT, 10, 10, 0},
        {KEY, 0, 0, 0}, {KEY, 0, 0, 0},
        {DOWN_LEFT, 20, 20, 0}, {UP_LEFT, 20, 20, 0},
        {DOWN_RIGHT, 30, 30, 0}, {UP_RIGHT, 30, 30, 0},
        {KEY, 0, 0, 0},
        {MOVE, 5, 5, 0},
        {LOOK, 10, 10, RAW_PRESS_LEFT},
        {LOOK, 5, 5, RAW_RELEASE},
        // The three keys typed before the second press come first.
        {LOOK, 5, 5, KEY_TAKEN},
        {LOOK, 5, 5, KEY_TAKEN},
        {LOOK, 5, 5, KEY_TAKEN},
        {LOOK, 20, 20, RAW_PRESS_LEFT},
        {LOOK, 5, 5, RAW_RELEASE},
        {LOOK, 30, 30, RAW_PRESS_RIGHT},
        {LOOK, 5, 5, RAW_RELEASE},
        {LOOK, 5, 5, KEY_TAKEN},
        {LOOK, 5, 5, 0},
        // A press made once the queue is empty again goes before the keys
        // that wait, whenever they were typed.
        {KEY, 0, 0, 0},
        {DOWN_LEFT, 40, 40, 0}, {UP_LEFT, 40, 40, 0},
        {LOOK, 40, 40, RAW_PRESS_LEFT},
        {LOOK, 40, 40, RAW_RELEASE},
        {LOOK, 40, 40, KEY_TAKEN},
    });
}

TEST(MouseReport, APressThatIsStillHeldFollowsTheClicksBeforeIt)
{
    run_steps({
        {DOWN_LEFT, 1, 1, 0},
        {LOOK, 1, 1, RAW_PRESS_LEFT},
        // Released and pressed again before the look: two presses, so the
        // first is released first. The second is held and dragged.
        {UP_LEFT, 1, 1, 0},
        {DOWN_LEFT, 2, 2, 0}, {UP_LEFT, 2, 2, 0},
        {DOWN_LEFT, 8, 8, 0},
        {MOVE, 9, 9, 0},
        {LOOK, 9, 9, RAW_RELEASE},
        {LOOK, 2, 2, RAW_PRESS_LEFT},
        {LOOK, 9, 9, RAW_RELEASE},
        {LOOK, 8, 8, RAW_PRESS_LEFT},
        {LOOK, 9, 9, RAW_DRAG},
        {UP_LEFT, 9, 9, 0},
        {LOOK, 9, 9, RAW_RELEASE},
        {LOOK, 9, 9, 0},
    });
}

TEST(MouseReport, PressesPastTheQueueAreDroppedAndCounted)
{
    mouse_model m;
    // Used once around the ring first, so that the full queue wraps.
    for (int i = 0; i < 5; ++i) {
        apply(m, {DOWN_LEFT, i, 0, 0});
        apply(m, {UP_LEFT, i, 0, 0});
        ASSERT_EQ(look_at(m), RAW_PRESS_LEFT);
        ASSERT_EQ(look_at(m), RAW_RELEASE);
    }
    for (int i = 0; i < MOUSE_PRESS_QUEUE_SIZE + 2; ++i) {
        apply(m, {i % 2 ? DOWN_RIGHT : DOWN_LEFT, 100 + i, i, 0});
        apply(m, {i % 2 ? UP_RIGHT : UP_LEFT, 100 + i, i, 0});
    }
    EXPECT_EQ(m.queue.dropped, 2u);
    for (int i = 0; i < MOUSE_PRESS_QUEUE_SIZE; ++i) {
        EXPECT_EQ(look_at(m), i % 2 ? RAW_PRESS_RIGHT : RAW_PRESS_LEFT) << "press " << i;
        EXPECT_EQ(m.memory.x, 100 + i) << "press " << i;
        EXPECT_EQ(look_at(m), RAW_RELEASE) << "press " << i;
    }
    EXPECT_EQ(look_at(m), 0);
}

TEST(MouseReport, AButtonHeldWithNoPressQueuedIsAPressAtThePointer)
{
    run_steps({
        {LOOK, 0, 0, 0},
        {ENTER_HELD, 40, 41, 0},
        {LOOK, 40, 41, RAW_PRESS_LEFT},
        {UP_LEFT, 42, 43, 0},
        {LOOK, 42, 43, RAW_RELEASE},
    });
    // A press dropped from a full queue while its button is held merges with
    // the last queued press: that one counts as held until all are up.
    mouse_model m;
    for (int i = 0; i < MOUSE_PRESS_QUEUE_SIZE; ++i) {
        apply(m, {DOWN_LEFT, i, 0, 0});
        apply(m, {UP_LEFT, i, 0, 0});
    }
    apply(m, {DOWN_LEFT, 70, 0, 0});
    EXPECT_EQ(m.queue.dropped, 1u);
    for (int i = 0; i < MOUSE_PRESS_QUEUE_SIZE - 1; ++i) {
        ASSERT_EQ(look_at(m), RAW_PRESS_LEFT);
        ASSERT_EQ(look_at(m), RAW_RELEASE);
    }
    run_steps(m, {
        {LOOK, MOUSE_PRESS_QUEUE_SIZE - 1, 0, RAW_PRESS_LEFT},
        {LOOK, 70, 0, RAW_DRAG},
        {UP_LEFT, 70, 0, 0},
        {LOOK, 70, 0, RAW_RELEASE},
    });
}

} // namespace
