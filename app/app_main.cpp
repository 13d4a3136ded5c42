// The port checker: a form with an address field, a port field, a "TEST"
// button, a result line and a detail line under it. Each press resolves the
// address, checks the port, races the host's addresses for a TCP connection
// within a time-out and closes it at once, and leaves its lines in the trace
// log; the window takes input all the while.
//
// Reading guide: app_main opens the trace log if asked (log_request.h), reads
// the command line (start_arguments.h), builds the form (form_layout.h), then
// reads events for ever (read_events); press.h is one press of the button,
// detail_line.h the texts of the line under its verdict, press_line.h its log
// lines.
#include "app/detail_line.h"
#include "app/form_layout.h"
#include "app/log_request.h"
#include "app/press.h"
#include "app/press_line.h"
#include "app/start_arguments.h"
#include "app/watch.h"
#include "host/zerud32_app.h"
#include "win/win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

// The value of EVENT_KEY for F5, which starts and stops watching.
constexpr int32_t KEY_VALUE_F5 = KEY_VALUE_F1 + 4;

// What the event loop keeps between events. Application thread only.
struct loop_state {
    // Presses of TEST made while a press ran, each a test of its own after it.
    int presses_waiting;
    watch_state watch;
    // --once: the tool ends once its press's verdict is shown.
    bool once;
    // How long the next get_event_timed may wait.
    int32_t wait_ms;
};

// Stops watching: the round that runs is dropped without a verdict; with
// summary, the detail line says what the rounds saw.
void stop_watching(loop_state& loop, bool summary)
{
    if (press_running())
        press_cancel(true);
    loop.watch.on = false;
    if (summary) {
        char text[DETAIL_TEXT_SIZE];
        watch_summary(text, loop.watch);
        press_show_note(text);
    }
}

// A press just ended: a watch round counts, asks for attention when its
// verdict changed between open and closed, and an illegal verdict stops the
// watching.
void press_ended(loop_state& loop)
{
    if (!loop.watch.on || !loop.watch.in_round)
        return;
    int verdict = press_last_verdict();
    if (verdict != VERDICT_OPEN && verdict != VERDICT_CLOSED) {
        loop.watch.on = false;
        return;
    }
    if (watch_round_ended(loop.watch, verdict))
        ask_for_attention_of_user();
}

// Moves the running press on after an event, and notices its end.
void step_press(loop_state& loop)
{
    if (!press_running())
        return;
    loop.wait_ms = press_step();
    if (!press_running())
        press_ended(loop);
}

void begin_press(loop_state& loop, int32_t round)
{
    press_begin(round);
    if (press_running())
        loop.wait_ms = press_step();
    if (!press_running())
        press_ended(loop);
}

// Starts what is due: the next waiting press, or the next watch round.
void start_due(loop_state& loop)
{
    while (!press_running() && loop.presses_waiting > 0) {
        --loop.presses_waiting;
        begin_press(loop, 0);
    }
    if (loop.watch.on && !press_running() && watch_wait_ms(loop.watch, GetTickCount()) == 0)
        begin_press(loop, watch_round_started(loop.watch, GetTickCount()));
}

void handle_event(loop_state& loop, const win_event& event)
{
    if (event.kind == EVENT_EDIT_CHANGED) {
        // A key that edits a field stops watching, as typing clears the lines.
        if (loop.watch.on)
            stop_watching(loop, false);
        press_fields_edited();
    }
    if (event.kind == EVENT_BUTTON_PRESSED) {
        // TEST stops watching and tests once.
        if (loop.watch.on)
            stop_watching(loop, false);
        ++loop.presses_waiting;
    }
    if (event.kind != EVENT_KEY)
        return;
    if (event.value == KEY_VALUE_CTRL_C)
        press_copy_result();
    if (event.value == KEY_VALUE_F5) {
        if (loop.watch.on) {
            stop_watching(loop, true);
        } else {
            if (press_running())
                press_cancel(true);
            loop.presses_waiting = 0;
            watch_begin(loop.watch);
        }
    }
    // Escape stops watching, or ends the press and those waiting behind it;
    // at other times it does nothing.
    if (event.value == KEY_VALUE_ESCAPE) {
        if (loop.watch.on) {
            stop_watching(loop, true);
        } else if (press_running()) {
            press_cancel();
            loop.presses_waiting = 0;
        }
    }
}

// For ever, or with --once until its verdict is shown (then its exit code):
// every event is handled at once, also while a press runs; the press moves
// on between events, presses of TEST made meanwhile wait their turn, and a
// watched port gets a round each second.
int read_events(const start_request& start)
{
    loop_state loop{0, {}, start.mode == START_MODE_ONCE, 0};
    // The window shows at the first look for events, before any test.
    win_event event;
    get_event_timed(&event, 0);
    handle_event(loop, event);
    if (start.mode == START_MODE_ONCE)
        ++loop.presses_waiting;
    if (start.mode == START_MODE_WATCH)
        watch_begin(loop.watch);
    for (;;) {
        start_due(loop);
        if (loop.once && !press_running()) {
            paint_screen_now();
            return once_exit_code(press_last_verdict());
        }
        if (press_running())
            get_event_timed(&event, loop.wait_ms);
        else if (loop.watch.on)
            get_event_timed(&event, watch_wait_ms(loop.watch, GetTickCount()));
        else
            get_event(&event);
        handle_event(loop, event);
        step_press(loop);
    }
}

struct start_message {
    char text[START_MESSAGE_SIZE];
    UINT icon;
};

DWORD WINAPI start_message_thread(void* parameter)
{
    const auto* message = static_cast<const start_message*>(parameter);
    MessageBoxA(nullptr, message->text, PORT_FORM_CAPTION,
                MB_OK | message->icon | MB_SETFOREGROUND);
    return 0;
}

// The box runs on a thread of its own: a modal loop on this thread would take
// the wake messages queued for it and drop them, after which the GUI thread
// would post no more of that kind. The window's creation may leave a
// WAKE_MOUSE queued here, from a size message during it (under Wine none is
// queued at this point). The thread needs nothing of the C run-time, so
// CreateThread does; without a thread the start goes on without the message.
// The usage asked for is information, a refused command line a warning.
void show_start_message(const start_request& request)
{
    start_message message;
    format_start_message(message.text, request);
    message.icon = request.action == START_HELP ? MB_ICONINFORMATION : MB_ICONWARNING;
    HANDLE thread = CreateThread(nullptr, 0, start_message_thread, &message, 0, nullptr);
    if (thread == nullptr)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// Fills a field with a command-line argument, which comes in the ANSI code
// page; the fields hold OEM text. The argument fits (read_start_arguments).
void put_argument(const char* argument, int32_t id)
{
    char text[FIELD_LENGTH + 1];
    std::size_t length = std::strlen(argument);
    CharToOemBuffA(argument, text, static_cast<DWORD>(length));
    text[length] = '\0';
    edit_put(text, id);
}

} // namespace

int app_main(int argc, char** argv)
{
    const bool log_opened = open_log_on_request();
    start_request start = read_start_arguments(argc, argv);
    if (start.action == START_HELP) {
        show_start_message(start);
        // The window was never shown; returning ends the process with 0.
        return 0;
    }
    if (start.action == START_REFUSED)
        show_start_message(start);
    build_port_form();
    // Until the first press: a log was asked for and cannot be written.
    if (!log_opened)
        text_put(DETAIL_NO_LOG, DETAIL_TEXT);
    if (start.action == START_FILLED) {
        put_argument(start.host, ADDRESS_FIELD);
        if (start.port != nullptr)
            put_argument(start.port, PORT_FIELD);
        focus_put(TEST_BUTTON);
    }
    press_set_timeout(start.timeout_ms);
    set_exit_code(read_events(start));
    return 0;
}
