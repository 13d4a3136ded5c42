// The port checker: a form with an address field, a port field, a "TEST"
// button and a result line. Each press resolves the address, checks the
// port, races the host's addresses for a TCP connection within a time-out
// and closes it at once, and leaves its lines in the trace log.
//
// Reading guide: app_main opens the trace log if asked (log_request.h), reads
// the command line (start_arguments.h), builds the form (form_layout.h), then
// reads events for ever; test_port is one press of the button, detail_line.h
// the texts of the line under its verdict, press_line.h its log lines;
// Ctrl+C on the button copies the result (copy_result).
#include "app/detail_line.h"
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
constexpr int32_t CONNECT_TIMEOUT_MS = 4000;

constexpr const char* RESULT_OPEN = ": OK (PORT OUVERT)";
constexpr const char* RESULT_CLOSED = ": ERREUR (PORT FERME)";
constexpr const char* RESULT_BAD_ADDRESS = ": ERREUR (IP illegale)";
constexpr const char* RESULT_BAD_PORT = ": ERREUR (PORT illegal)";

// What the result and detail lines show, as Ctrl+C on TEST copies it.
// Application thread only.
struct result_shown {
    bool shown;
    char address[TEXT_BUFFER_SIZE];
    char port[TEXT_BUFFER_SIZE];
    const char* verdict;
    // Uncut.
    char detail[DETAIL_TEXT_SIZE];
};
result_shown last_result;

void show_detail(const char* text)
{
    char line[DETAIL_TEXT_SIZE];
    fit_detail_line(line, text);
    text_put(line, DETAIL_TEXT);
}

// A progress text, painted now: the press blocks next.
void show_progress(const char* text)
{
    show_detail(text);
    flush_screen();
}

// The verdict and its detail, in one repaint (at the next flush).
void show_verdict(const char* verdict, const char* detail, const char* address, const char* port)
{
    text_put(verdict, RESULT_TEXT);
    show_detail(detail);
    last_result.shown = true;
    std::strcpy(last_result.address, address);
    std::strcpy(last_result.port, port);
    last_result.verdict = verdict;
    std::strcpy(last_result.detail, detail);
}

void clear_result()
{
    text_put("", RESULT_TEXT);
    text_put("", DETAIL_TEXT);
    last_result.shown = false;
}

// "ADDRESS port PORT: VERDICT - DETAIL" on the clipboard, when a result is
// shown.
void copy_result()
{
    if (!last_result.shown)
        return;
    char line[2 * TEXT_BUFFER_SIZE + DETAIL_TEXT_SIZE + 32];
    std::strcpy(line, last_result.address);
    std::strcat(line, " port ");
    std::strcat(line, last_result.port);
    std::strcat(line, last_result.verdict);
    std::strcat(line, " - ");
    std::strcat(line, last_result.detail);
    clipboard_put(line);
}

int32_t milliseconds_since(DWORD start)
{
    return static_cast<int32_t>(GetTickCount() - start);
}

// One attempt line for each address of the race, in the order tried.
void log_attempts(const host_addresses& addresses, const race_state& race)
{
    for (int i = 0; i < race.count; ++i) {
        const race_attempt& attempt = race.attempts[i];
        const host_address& address = addresses.list[attempt.address];
        char text[ADDRESS_TEXT_SIZE];
        format_host_address(address, text);
        const bool tried = attempt.outcome != ATTEMPT_NOT_TRIED;
        attempt_facts facts{text, address.family, attempt.outcome, attempt.error,
                            tried ? attempt.started_ms : NOT_MEASURED,
                            tried ? attempt.ms : NOT_MEASURED};
        char line[ATTEMPT_LINE_SIZE];
        format_attempt_line(line, facts);
        log_printf("%s\n", line);
    }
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
                      ADDRESS_ACCEPTED, 0, 0, NOT_MEASURED, 0};
    char detail[DETAIL_TEXT_SIZE];

    // The host is looked up once; the field keeps what the user typed. A
    // literal is no lookup and says nothing of one.
    host_address literal;
    if (read_host_text(address, &literal) == HOST_TEXT_NAME) {
        detail_of_lookup(detail, address);
        show_progress(detail);
    }
    host_addresses addresses;
    address_reason reason;
    DWORD start = GetTickCount();
    int checked = CS_host_addresses(address, &addresses, &reason);
    facts.lookup_ms = milliseconds_since(start);
    facts.address_rule = reason.rule;
    facts.resolver_error = reason.lookup_error;
    facts.addresses = addresses.count;
    if (checked < 0) {
        detail_of_refusal(detail, reason);
        show_verdict(RESULT_BAD_ADDRESS, detail, address, port_text);
        log_press(facts);
        return;
    }
    char resolved[ADDRESS_TEXT_SIZE];
    format_host_address(addresses.list[0], resolved);
    facts.resolved = resolved;
    if (port < PORT_MIN || port > PORT_MAX) {
        facts.verdict = VERDICT_BAD_PORT;
        detail_of_bad_port(detail);
        show_verdict(RESULT_BAD_PORT, detail, address, port_text);
        log_press(facts);
        return;
    }
    detail_of_connecting(detail, addresses);
    show_progress(detail);
    race_state race;
    start = GetTickCount();
    int handle = CS_race(&addresses, port, CONNECT_TIMEOUT_MS, &race);
    facts.connect_ms = milliseconds_since(start);
    facts.verdict = handle >= 0 ? VERDICT_OPEN : VERDICT_CLOSED;
    detail_of_race(detail, addresses, race);
    show_verdict(handle >= 0 ? RESULT_OPEN : RESULT_CLOSED, detail, address, port_text);
    if (handle >= 0)
        CS_close(handle);
    // The address that connected, or else the first one tried.
    const int shown = race.winner >= 0 ? race.winner : 0;
    format_host_address(addresses.list[race.attempts[shown].address], resolved);
    log_attempts(addresses, race);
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
    for (;;) {
        win_event event;
        get_event(&event);
        // An old result vanishes as soon as the user edits either field.
        if (event.kind == EVENT_EDIT_CHANGED)
            clear_result();
        if (event.kind == EVENT_BUTTON_PRESSED)
            test_port();
        if (event.kind == EVENT_KEY && event.value == KEY_VALUE_CTRL_C)
            copy_result();
    }
}
