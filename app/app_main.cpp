// The port checker: a form with an address field, a port field, a "TEST"
// button and a result line. Each press resolves the address, checks the
// port, opens a TCP connection with a time-out and closes it at once.
//
// Reading guide: app_main opens the trace log if asked (log_request.h),
// builds the form, then reads events for ever; test_port is one press of the
// button.
#include "app/log_request.h"
#include "app/port_text.h"
#include "host/zerud32.h"
#include "net/net.h"
#include "win/events.h"
#include "win/win.h"

#include <cstdint>

namespace {

constexpr int32_t ADDRESS_LABEL = 99;
constexpr int32_t ADDRESS_FIELD = 100;
constexpr int32_t PORT_LABEL = 199;
constexpr int32_t PORT_FIELD = 200;
constexpr int32_t TEST_BUTTON = 1000;
constexpr int32_t RESULT_TEXT = 1001;

constexpr int32_t FIELD_LENGTH = 64;
constexpr int TEXT_BUFFER_SIZE = 100;
constexpr int CONNECT_TIMEOUT_S = 4;

constexpr const char* RESULT_OPEN = ": OK (PORT OUVERT)";
constexpr const char* RESULT_CLOSED = ": ERREUR (PORT FERME)";
constexpr const char* RESULT_BAD_ADDRESS = ": ERREUR (IP illegale)";
constexpr const char* RESULT_BAD_PORT = ": ERREUR (PORT illegal)";

void build_form()
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    get_border_sizes(&left, &top, &right, &bottom);
    set_font("Courier", 12);
    // A client area of exactly 300 x 110 at (100, 100) on the desktop.
    create_screen(100, 100, left + right + 300, top + bottom + 110, "VELDRA Version 3");
    create_text(10, 10, 60, 16, ADDRESS_LABEL);
    text_put("IP   : ", ADDRESS_LABEL);
    create_edit(70, 10, 140, 18, FIELD_LENGTH, ADDRESS_FIELD);
    edit_put("192.168.", ADDRESS_FIELD);
    create_text(10, 30, 60, 16, PORT_LABEL);
    text_put("PORT : ", PORT_LABEL);
    create_edit(70, 30, 60, 18, FIELD_LENGTH, PORT_FIELD);
    edit_put("12000", PORT_FIELD);
    create_button(20, 70, 60, 20, "TEST", TEST_BUTTON);
    create_text(90, 72, 200, 16, RESULT_TEXT);
    text_put("", RESULT_TEXT);
}

void show_result(const char* text)
{
    text_put(text, RESULT_TEXT);
}

void test_port()
{
    char address[TEXT_BUFFER_SIZE];
    char port_text[TEXT_BUFFER_SIZE];
    edit_get2(address, TEXT_BUFFER_SIZE, ADDRESS_FIELD);
    edit_get2(port_text, TEXT_BUFFER_SIZE, PORT_FIELD);
    // The buffer gets the dotted form; the field keeps what the user typed.
    if (CS_check_address(address, address) < 0) {
        show_result(RESULT_BAD_ADDRESS);
        return;
    }
    int32_t port = port_text_value(port_text);
    if (port < PORT_MIN || port > PORT_MAX) {
        show_result(RESULT_BAD_PORT);
        return;
    }
    int handle = CS_connect(address, port, CONNECT_TIMEOUT_S);
    show_result(handle >= 0 ? RESULT_OPEN : RESULT_CLOSED);
    // Also for a failed attempt, whose -1 only puts a line in the trace log.
    CS_close(handle);
}

} // namespace

int app_main(int, char**)
{
    open_log_on_request();
    build_form();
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
