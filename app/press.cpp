// One press of TEST as a small machine over the event loop: idle, looking
// a name up, racing its addresses; and the two lines that show its verdict.
#include "app/press.h"

#include "app/detail_line.h"
#include "app/form_layout.h"
#include "app/port_text.h"
#include "app/press_line.h"
#include "app/start_arguments.h"
#include "net/deadline.h"
#include "net/net.h"
#include "support/support.h"
#include "win/win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int TEXT_BUFFER_SIZE = 100;
// A lookup's answer comes as socket news: this only bounds the wait.
constexpr int32_t LOOKUP_WAIT_MS = 60000;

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

int32_t milliseconds_since(DWORD start)
{
    return elapsed_ms(start, GetTickCount());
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

constexpr int STAGE_IDLE = 0;
constexpr int STAGE_LOOKING_UP = 1;
constexpr int STAGE_RACING = 2;

// The press that runs. Application thread only.
struct press_state {
    int stage;
    int32_t round;
    int32_t timeout_ms;
    int last_verdict;
    // As typed for the log; trimmed for the checks and the copy.
    char typed_address[TEXT_BUFFER_SIZE];
    char typed_port[TEXT_BUFFER_SIZE];
    char address[TEXT_BUFFER_SIZE];
    char port_text[TEXT_BUFFER_SIZE];
    press_facts facts;
    char resolved[ADDRESS_TEXT_SIZE];
    DWORD lookup_start;
    host_lookup* lookup;
    DWORD race_start;
    race_run race;
};
press_state press{STAGE_IDLE, 0, DEFAULT_TIMEOUT_MS, VERDICT_BAD_ADDRESS, {}, {}, {}, {}, {}, {},
                  0, nullptr, 0, {}};

// A progress text, painted now: the lookup and the first attempt may take a
// while before the next get_event. Only outside watching: a round keeps the
// last one's line.
void show_press_progress(const char* text)
{
    if (press.round == 0) {
        show_detail(text);
        flush_screen();
    }
}

void end_press(const char* verdict, const char* detail)
{
    char numbered[DETAIL_TEXT_SIZE];
    if (press.round > 0)
        number_detail(numbered, press.round, detail);
    show_verdict(verdict, press.round > 0 ? numbered : detail, press.address, press.port_text);
    log_press(press.facts);
    press.last_verdict = press.facts.verdict;
    press.stage = STAGE_IDLE;
}

// The host's addresses are known (or it was refused): the port is checked,
// then the race starts.
void addresses_known(int checked, const host_addresses& addresses, const address_reason& reason)
{
    press_facts& facts = press.facts;
    facts.lookup_ms = milliseconds_since(press.lookup_start);
    facts.address_rule = reason.rule;
    facts.resolver_error = reason.lookup_error;
    facts.addresses = addresses.count;
    char detail[DETAIL_TEXT_SIZE];
    if (checked < 0) {
        detail_of_refusal(detail, reason);
        end_press(RESULT_BAD_ADDRESS, detail);
        return;
    }
    format_host_address(addresses.list[0], press.resolved);
    facts.resolved = press.resolved;
    if (facts.port_value < PORT_MIN || facts.port_value > PORT_MAX) {
        facts.verdict = VERDICT_BAD_PORT;
        detail_of_bad_port(detail);
        end_press(RESULT_BAD_PORT, detail);
        return;
    }
    detail_of_connecting(detail, addresses);
    show_press_progress(detail);
    press.race_start = GetTickCount();
    CS_race_start(&press.race, &addresses, facts.port_value, press.timeout_ms);
    press.stage = STAGE_RACING;
}

void race_over()
{
    const race_state& race = press.race.race;
    press_facts& facts = press.facts;
    int handle = CS_race_finish(&press.race);
    facts.connect_ms = milliseconds_since(press.race_start);
    facts.verdict = handle >= 0 ? VERDICT_OPEN : VERDICT_CLOSED;
    if (handle >= 0)
        CS_close(handle);
    // The address that connected, or else the first one tried.
    const int shown = race.winner >= 0 ? race.winner : 0;
    format_host_address(press.race.addresses.list[race.attempts[shown].address], press.resolved);
    log_attempts(press.race.addresses, race);
    char detail[DETAIL_TEXT_SIZE];
    detail_of_race(detail, press.race.addresses, race);
    end_press(handle >= 0 ? RESULT_OPEN : RESULT_CLOSED, detail);
}

} // namespace

void press_begin(int32_t round)
{
    press.round = round;
    edit_get(press.typed_address, TEXT_BUFFER_SIZE, ADDRESS_FIELD);
    edit_get(press.typed_port, TEXT_BUFFER_SIZE, PORT_FIELD);
    edit_get2(press.address, TEXT_BUFFER_SIZE, ADDRESS_FIELD);
    edit_get2(press.port_text, TEXT_BUFFER_SIZE, PORT_FIELD);
    press.facts = press_facts{press.typed_address, nullptr, press.typed_port,
                              port_text_value(press.port_text), VERDICT_BAD_ADDRESS,
                              ADDRESS_ACCEPTED, 0, 0, NOT_MEASURED, 0, round};
    press.lookup_start = GetTickCount();
    // A literal is its own address at once; a name is looked up on a thread
    // of its own, and says so.
    host_address literal;
    host_addresses addresses;
    address_reason reason;
    if (read_host_text(press.address, &literal) == HOST_TEXT_NAME) {
        char detail[DETAIL_TEXT_SIZE];
        detail_of_lookup(detail, press.address);
        show_press_progress(detail);
        press.lookup = CS_lookup_start(press.address);
        if (press.lookup != nullptr) {
            press.stage = STAGE_LOOKING_UP;
            return;
        }
    }
    addresses_known(CS_host_addresses(press.address, &addresses, &reason), addresses, reason);
}

bool press_running()
{
    return press.stage != STAGE_IDLE;
}

int press_last_verdict()
{
    return press.last_verdict;
}

void press_set_timeout(int32_t timeout_ms)
{
    press.timeout_ms = timeout_ms;
}

int32_t press_step()
{
    if (press.stage == STAGE_LOOKING_UP) {
        host_addresses addresses;
        address_reason reason;
        int checked = -1;
        if (!CS_lookup_take(press.lookup, &addresses, &reason, &checked))
            return LOOKUP_WAIT_MS;
        addresses_known(checked, addresses, reason);
    }
    if (press.stage != STAGE_RACING)
        return 0;
    int32_t wait = CS_race_step(&press.race);
    if (wait >= 0)
        return wait;
    race_over();
    return 0;
}

void press_cancel(bool quiet)
{
    if (press.stage == STAGE_LOOKING_UP) {
        CS_lookup_cancel(press.lookup);
    } else if (press.stage == STAGE_RACING) {
        CS_race_cancel(&press.race);
        log_attempts(press.race.addresses, press.race.race);
    }
    press.facts.verdict = VERDICT_CANCELLED;
    log_press(press.facts);
    press.stage = STAGE_IDLE;
    if (quiet)
        return;
    text_put("", RESULT_TEXT);
    show_detail(DETAIL_CANCELLED);
    last_result.shown = false;
}

void press_fields_edited()
{
    last_result.shown = false;
    text_put("", RESULT_TEXT);
    if (!press_running())
        text_put("", DETAIL_TEXT);
}

void press_copy_result()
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

void press_show_note(const char* text)
{
    show_detail(text);
}
