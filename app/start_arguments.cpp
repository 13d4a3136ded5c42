// The command line's rule: at most HOST and PORT, each no longer than its
// field, or a request for the usage.
#include "app/start_arguments.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* USAGE =
    "Usage: veldra.exe [HOST [PORT]]\n"
    "\n"
    "HOST: the host to test: an IPv4 or IPv6 address, or a host name.\n"
    "PORT: the TCP port to test, 1 to 65535.\n"
    "Each is at most 64 characters long.\n"
    "\n"
    "With HOST, the window opens with the fields filled in and TEST\n"
    "selected: press Enter to test. Without arguments, it opens as usual.\n"
    "veldra.exe /? (or -h, --help) shows this text.";

constexpr const char* TOO_MANY = "Too many arguments: give at most a host and a port.";
constexpr const char* HOST_TOO_LONG = "The host given is longer than 64 characters.";
constexpr const char* PORT_TOO_LONG = "The port given is longer than 64 characters.";

// The texts name the length.
static_assert(FIELD_LENGTH == 64);
static_assert(std::string_view(USAGE).size() + std::string_view(TOO_MANY).size() + 3 <=
              START_MESSAGE_SIZE);

bool asks_for_help(const char* argument)
{
    for (const char* word : {"/?", "-h", "--help"})
        if (std::strcmp(argument, word) == 0)
            return true;
    return false;
}

} // namespace

start_request read_start_arguments(int argc, char* const* argv)
{
    start_request request{START_PLAIN, nullptr, nullptr, nullptr};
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
    request.action = START_REFUSED;
    if (argc > 3) {
        request.problem = TOO_MANY;
        return request;
    }
    if (std::strlen(argv[1]) > static_cast<std::size_t>(FIELD_LENGTH)) {
        request.problem = HOST_TOO_LONG;
        return request;
    }
    if (argc == 3 && std::strlen(argv[2]) > static_cast<std::size_t>(FIELD_LENGTH)) {
        request.problem = PORT_TOO_LONG;
        return request;
    }
    request = start_request{START_FILLED, argv[1], argc == 3 ? argv[2] : nullptr, nullptr};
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
