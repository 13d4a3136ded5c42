// The port checker: a form with an address field, a port field, a "TEST"
// button and a result line. Each press resolves the address, checks the
// port, opens a TCP connection with a time-out and closes it at once, and
// leaves one line in the trace log.
//
// Reading guide: app_main opens the trace log if asked (log_request.h), reads
// the command line (start_arguments.h), builds the form (form_layout.h), then
// reads events for ever; test_port is one press of the button, press_line.h
// its line.
#include "app/form_layout.h"
#include "app/log_request.h"
#include "app/port_text.h"
#include "app/press_line.h"
#include "app/start_arguments.h"
#include "host/zerud32_app.h"
#include "net/net.h"
#include "support/support.h"
#include "win/win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int TEXT_BUFFER_SIZE = 100;
constexpr int CONNECT_TIMEOUT_S = 4;

constexpr const char* RESULT_OPEN = ": OK (PORT OUVERT)";
constexpr const char* RESULT_CLOSED = ": ERREUR (PORT FERME)";
constexpr const char* RESULT_BAD_ADDRESS = ": ERREUR (IP illegale)";
constexpr const char* RESULT_BAD_PORT = ": ERREUR (PORT illegal)";

void show_result(const char* text)
{
    text_put(text, RESULT_TEXT);
}

int32_t milliseconds_since(DWORD start)
{
    return static_cast<int32_t>(GetTickCount() - start);
}

void log_press(const press_facts& facts)
{
    char line[PRESS_LINE_SIZE];
    format_press_line(line, facts);
    log_printf("%s\n", line);
}

void test_port()
{
    // As typed for the log; trimmed for the checks.
    char typed_address[TEXT_BUFFER_SIZE];
    char typed_port[TEXT_BUFFER_SIZE];
    edit_get(typed_address, TEXT_BUFFER_SIZE, ADDRESS_FIELD);
    edit_get(typed_port, TEXT_BUFFER_SIZE, PORT_FIELD);
    char address[TEXT_BUFFER_SIZE];
    char port_text[TEXT_BUFFER_SIZE];
    edit_get2(address, TEXT_BUFFER_SIZE, ADDRESS_FIELD);
    edit_get2(port_text, TEXT_BUFFER_SIZE, PORT_FIELD);
    int32_t port = port_text_value(port_text);
    press_facts facts{typed_address, nullptr, typed_port, port, VERDICT_BAD_ADDRESS,
                      ADDRESS_ACCEPTED, 0, 0, NOT_MEASURED};

    // The buffer gets the dotted form; the field keeps what the user typed.
    address_reason reason;
    DWORD start = GetTickCount();
    int checked = CS_check_address_reason(address, address, &reason);
    facts.lookup_ms = milliseconds_since(start);
    facts.address_rule = reason.rule;
    facts.resolver_error = reason.lookup_error;
    if (checked < 0) {
        show_result(RESULT_BAD_ADDRESS);
        log_press(facts);
        return;
    }
    facts.resolved = address;
    if (port < PORT_MIN || port > PORT_MAX) {
        facts.verdict = VERDICT_BAD_PORT;
        show_result(RESULT_BAD_PORT);
        log_press(facts);
        return;
    }
    start = GetTickCount();
    int handle = CS_connect(address, port, CONNECT_TIMEOUT_S);
    facts.connect_ms = milliseconds_since(start);
    facts.verdict = handle >= 0 ? VERDICT_OPEN : VERDICT_CLOSED;
    show_result(handle >= 0 ? RESULT_OPEN : RESULT_CLOSED);
    // Also for a failed attempt, whose -1 only puts a line in the trace log.
    CS_close(handle);
    log_press(facts);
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
    open_log_on_request();
    start_request start = read_start_arguments(argc, argv);
    if (start.action == START_HELP) {
        show_start_message(start);
        // The window was never shown; returning ends the process with 0.
        return 0;
    }
    if (start.action == START_REFUSED)
        show_start_message(start);
    build_port_form();
    if (start.action == START_FILLED) {
        put_argument(start.host, ADDRESS_FIELD);
        if (start.port != nullptr)
            put_argument(start.port, PORT_FIELD);
        focus_put(TEST_BUTTON);
    }
    for (;;) {
        win_event event;
        get_event(&event);
        // An old result vanishes as soon as the user edits either field.
        if (event.kind == EVENT_EDIT_CHANGED)
            show_result("");
        if (event.kind == EVENT_BUTTON_PRESSED)
            test_port();
    }
}
