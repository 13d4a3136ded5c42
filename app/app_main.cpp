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
#include "app/start_arguments.h"
#include "host/zerud32_app.h"
#include "win/win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

// Escape's value in an EVENT_KEY.
constexpr int32_t KEY_VALUE_ESCAPE = 100;

// For ever: every event is handled at once, also while a press runs; the
// press moves on between events, and presses of TEST made meanwhile wait
// their turn.
[[noreturn]] void read_events()
{
    int presses_waiting = 0;
    int32_t wait_ms = 0;
    for (;;) {
        // The next waiting press starts as soon as the last one is over.
        while (!press_running() && presses_waiting > 0) {
            --presses_waiting;
            press_begin();
            if (press_running())
                wait_ms = press_step();
        }
        win_event event;
        if (press_running())
            get_event_timed(&event, wait_ms);
        else
            get_event(&event);
        if (event.kind == EVENT_EDIT_CHANGED)
            press_fields_edited();
        if (event.kind == EVENT_BUTTON_PRESSED)
            ++presses_waiting;
        if (event.kind == EVENT_KEY && event.value == KEY_VALUE_CTRL_C)
            press_copy_result();
        // Escape ends the press and those waiting behind it; at other times
        // it does nothing.
        if (event.kind == EVENT_KEY && event.value == KEY_VALUE_ESCAPE && press_running()) {
            press_cancel();
            presses_waiting = 0;
        }
        if (press_running())
            wait_ms = press_step();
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
    read_events();
}
