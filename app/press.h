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

// A press's round while a port is watched (1, 2, ...), 0 outside watching:
// a round shows no progress texts and numbers its detail line ("#12 ...").
void press_begin(int32_t round);
bool press_running();
// The verdict of the last press that ended (VERDICT_ of press_line.h).
int press_last_verdict();
// The time-out of every later press's race (DEFAULT_TIMEOUT_MS of
// start_arguments.h unless set).
void press_set_timeout(int32_t timeout_ms);
// The milliseconds until the press needs a look without news.
int32_t press_step();
// The lookup or the attempts are closed, the result line is cleared and the
// detail line says "cancelled"; a quiet cancel changes neither line.
void press_cancel(bool quiet = false);
// During a press the old verdict goes, its progress text stays; otherwise
// both lines are cleared.
void press_fields_edited();
// "ADDRESS port PORT: VERDICT - DETAIL" on the clipboard, when a result is
// shown.
void press_copy_result();
// A text of the loop's own on the detail line, cut as every detail.
void press_show_note(const char* text);
