// One press of TEST, run from the application's event loop so that the
// window never waits: it reads the fields, looks a name up on a thread of
// its own, races the host's addresses, and shows the verdict with its detail
// line and leaves its log lines. One press runs at a time; app_main keeps
// the presses made meanwhile.
//
// Reading guide: press_begin starts a press (it may end at once, with an
// illegal address or port); while press_running, app_main calls press_step
// after every event, which moves the press on and says how long the next
// get_event_timed may wait. press_cancel is Escape, press_fields_edited a
// key that changed a field, press_copy_result Ctrl+C on TEST.
#pragma once

#include <cstdint>

// The tool's time-out for the whole of a press's race.
constexpr int32_t CONNECT_TIMEOUT_MS = 4000;

void press_begin();
bool press_running();
// The milliseconds until the press needs a look without news.
int32_t press_step();
// The lookup or the attempts are closed, the result line is cleared and the
// detail line says "cancelled".
void press_cancel();
// During a press the old verdict goes, its progress text stays; otherwise
// both lines are cleared.
void press_fields_edited();
// "ADDRESS port PORT: VERDICT - DETAIL" on the clipboard, when a result is
// shown.
void press_copy_result();
