// The command line's grammar (start_arguments.h): the options, HOST and PORT
// with HOST:PORT split, the refusals with their sentences, and the usage.
#include "app/start_arguments.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Each line a whole sentence or a whole entry. Wine's message box wraps its
// text at a fixed width that holds about 44 characters of its font
// (measured: 46 to 51 fit), so every line but the synopsis stays within
// BOX_LINE_LENGTH and the box breaks none of them; Windows' box is wider.
constexpr std::size_t BOX_LINE_LENGTH = 44;
constexpr const char* USAGE =
    "Usage: veldra.exe [-w SECONDS | --timeout SECONDS] [--watch | --once] [HOST [PORT]]\n"
    "\n"
    "HOST: an IPv4 or IPv6 address or host name.\n"
    "PORT: the TCP port, 1 to 65535.\n"
    "HOST:PORT and [IPV6]:PORT give both.\n"
    "HOST and PORT: at most 64 characters each.\n"
    "-w SECONDS: a test's time-out (default 4).\n"
    "--timeout SECONDS: the same as -w SECONDS.\n"
    "SECONDS: 0.1 to 60, such as 0.25 or 10.\n"
    "--watch: test again every second.\n"
    "F5 or Escape in the window stops watching.\n"
    "--once: test, then end with the exit code:\n"
    "  0: OK (PORT OUVERT)\n"
    "  1: ERREUR (PORT FERME)\n"
    "  2: ERREUR (IP illegale)\n"
    "  3: ERREUR (PORT illegal)\n"
    "The options come before HOST, each once.\n"
    "\n"
    "HOST fills the fields; Enter tests them.\n"
    "Without arguments, the form is as usual.\n"
    "/?, -h or --help shows this text.";

constexpr const char* TOO_MANY = "Too many arguments: at most HOST and PORT.";
constexpr const char* HOST_TOO_LONG = "The host given is longer than 64 characters.";
constexpr const char* PORT_TOO_LONG = "The port given is longer than 64 characters.";
constexpr const char* UNKNOWN_OPTION = "Unknown option: the options are below.";
constexpr const char* OPTION_AFTER_HOST = "The options must come before HOST.";
constexpr const char* NO_SECONDS = "-w and --timeout need SECONDS after them.";
constexpr const char* BAD_SECONDS = "SECONDS must be 0.1 to 60, like 0.25 or 10.";
constexpr const char* TIMEOUT_TWICE = "-w or --timeout may be given only once.";
constexpr const char* WATCH_TWICE = "--watch is given twice.";
constexpr const char* ONCE_TWICE = "--once is given twice.";
constexpr const char* WATCH_AND_ONCE = "Give --watch or --once, not both.";
constexpr const char* WATCH_WITHOUT_HOST = "--watch needs a HOST to watch.";
constexpr const char* ONCE_WITHOUT_HOST = "--once needs a HOST to test.";
constexpr const char* PORT_TWICE = "HOST:PORT gives the port: no PORT after it.";

// The texts name the length and the bounds.
static_assert(FIELD_LENGTH == 64);
static_assert(DEFAULT_TIMEOUT_MS == 4000 && SHORTEST_TIMEOUT_MS == 100 &&
              LONGEST_TIMEOUT_MS == 60000);

constexpr bool usage_lines_fit_the_box()
{
    std::string_view rest = std::string_view(USAGE);
    rest.remove_prefix(rest.find('\n') + 1);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (end > BOX_LINE_LENGTH)
            return false;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return true;
}
static_assert(usage_lines_fit_the_box());

// Each problem is one line of the box, above the usage, and all fit the
// buffer.
constexpr bool problems_fit(std::initializer_list<const char*> problems)
{
    for (const char* problem : problems) {
        const std::size_t length = std::string_view(problem).size();
        if (length > BOX_LINE_LENGTH ||
            std::string_view(USAGE).size() + length + 3 > START_MESSAGE_SIZE)
            return false;
    }
    return true;
}
static_assert(problems_fit({TOO_MANY, HOST_TOO_LONG, PORT_TOO_LONG, UNKNOWN_OPTION,
                            OPTION_AFTER_HOST, NO_SECONDS, BAD_SECONDS, TIMEOUT_TWICE, WATCH_TWICE,
                            ONCE_TWICE, WATCH_AND_ONCE, WATCH_WITHOUT_HOST, ONCE_WITHOUT_HOST,
                            PORT_TWICE}));

bool is_word(const char* argument, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (std::strcmp(argument, word) == 0)
            return true;
    return false;
}

bool asks_for_help(const char* argument) { return is_word(argument, {"/?", "-h", "--help"}); }

bool is_timeout_option(const char* argument) { return is_word(argument, {"-w", "--timeout"}); }

bool is_option_word(const char* argument)
{
    return is_timeout_option(argument) || is_word(argument, {"--watch", "--once"});
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// SECONDS in milliseconds, or -1 when the text is not one. The whole seconds
// stop counting past the longest time-out, so that no run of digits
// overflows.
int32_t read_seconds(const char* text)
{
    const char* p = text;
    if (!is_digit(*p))
        return -1;
    int32_t seconds = 0;
    for (; is_digit(*p); ++p)
        if (seconds <= LONGEST_TIMEOUT_MS / 1000)
            seconds = seconds * 10 + (*p - '0');
    int32_t ms = 0;
    if (*p == '.') {
        ++p;
        int32_t scale = 100;
        for (; is_digit(*p) && scale > 0; ++p, scale /= 10)
            ms += (*p - '0') * scale;
        if (scale == 100)
            return -1;
    }
    if (*p != '\0' || seconds > LONGEST_TIMEOUT_MS / 1000)
        return -1;
    ms += seconds * 1000;
    return ms >= SHORTEST_TIMEOUT_MS && ms <= LONGEST_TIMEOUT_MS ? ms : -1;
}

// Where HOST:PORT or [IPV6]:PORT splits: the host part runs from host_start
// for host_length characters and the port part from port_start to the end.
// split false: the argument is HOST as given.
struct host_split {
    bool split;
    std::size_t host_start;
    std::size_t host_length;
    std::size_t port_start;
};

bool is_port_part(const char* text)
{
    std::size_t length = 0;
    while (is_digit(text[length]))
        ++length;
    return text[length] == '\0' && length >= 1 && length <= 5;
}

host_split split_host(const char* argument)
{
    if (argument[0] == '[') {
        const char* close = std::strchr(argument, ']');
        if (close != nullptr && close - argument > 1 && close[1] == ':' && is_port_part(close + 2))
            return {true, 1, static_cast<std::size_t>(close - argument - 1),
                    static_cast<std::size_t>(close - argument + 2)};
        return {false, 0, std::strlen(argument), 0};
    }
    const char* colon = std::strchr(argument, ':');
    if (colon != nullptr && colon != argument && std::strchr(colon + 1, ':') == nullptr &&
        is_port_part(colon + 1))
        return {true, 0, static_cast<std::size_t>(colon - argument),
                static_cast<std::size_t>(colon - argument + 1)};
    return {false, 0, std::strlen(argument), 0};
}

start_request refused(const char* problem)
{
    return start_request{START_REFUSED, nullptr, nullptr, problem, DEFAULT_TIMEOUT_MS,
                         START_MODE_PLAIN};
}

} // namespace

start_request read_start_arguments(int argc, char* const* argv)
{
    start_request request{START_PLAIN, nullptr, nullptr, nullptr, DEFAULT_TIMEOUT_MS,
                          START_MODE_PLAIN};
    if (argc <= 1 || argv == nullptr)
        return request;
    for (int i = 1; i < argc; ++i)
        if (argv[i] == nullptr)
            return request;
    for (int i = 1; i < argc; ++i)
        if (asks_for_help(argv[i])) {
            request.action = START_HELP;
            return request;
        }

    // The options, up to the first argument that does not start with '-'.
    bool timeout_given = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const char* option = argv[i];
        if (is_timeout_option(option)) {
            if (timeout_given)
                return refused(TIMEOUT_TWICE);
            timeout_given = true;
            if (++i == argc)
                return refused(NO_SECONDS);
            request.timeout_ms = read_seconds(argv[i]);
            if (request.timeout_ms < 0)
                return refused(BAD_SECONDS);
        } else if (is_word(option, {"--watch", "--once"})) {
            const int mode =
                std::strcmp(option, "--watch") == 0 ? START_MODE_WATCH : START_MODE_ONCE;
            if (request.mode == mode)
                return refused(mode == START_MODE_WATCH ? WATCH_TWICE : ONCE_TWICE);
            if (request.mode != START_MODE_PLAIN)
                return refused(WATCH_AND_ONCE);
            request.mode = mode;
        } else {
            return refused(UNKNOWN_OPTION);
        }
    }

    // HOST [PORT].
    const int first = i;
    for (; i < argc; ++i)
        if (is_option_word(argv[i]))
            return refused(OPTION_AFTER_HOST);
    const int positional = argc - first;
    if (positional > 2)
        return refused(TOO_MANY);
    if (positional == 0) {
        if (request.mode != START_MODE_PLAIN)
            return refused(request.mode == START_MODE_WATCH ? WATCH_WITHOUT_HOST
                                                            : ONCE_WITHOUT_HOST);
        return request;
    }
    char* host = argv[first];
    const host_split split = split_host(host);
    if (split.split && positional == 2)
        return refused(PORT_TWICE);
    if (split.host_length > static_cast<std::size_t>(FIELD_LENGTH))
        return refused(HOST_TOO_LONG);
    if (positional == 2 && std::strlen(argv[first + 1]) > static_cast<std::size_t>(FIELD_LENGTH))
        return refused(PORT_TOO_LONG);

    request.action = START_FILLED;
    request.host = host;
    request.port = positional == 2 ? argv[first + 1] : nullptr;
    if (split.split) {
        host[split.host_start + split.host_length] = '\0';
        request.host = host + split.host_start;
        request.port = host + split.port_start;
    }
    return request;
}

void format_start_message(char (&out)[START_MESSAGE_SIZE], const start_request& request)
{
    out[0] = '\0';
    if (request.problem != nullptr) {
        std::strcat(out, request.problem);
        std::strcat(out, "\n\n");
    }
    std::strcat(out, USAGE);
}
