// Fuzz target: a command-line text split as the runtime splits it, then read
// as the tool's start arguments. Whatever the text: the usage is asked for
// exactly when one argument is /?, -h or --help. Otherwise, with no argument
// the start is plain; a request that is not refused has the time-out in
// 0.1..60 s and comes from options that all start with '-' (the time-out's
// taking the next argument as its value) before HOST, if any; its host is that argument or the
// host part of its HOST:PORT or [IPV6]:PORT (port part of 1 to 5 digits, no
// PORT argument after it), its port the argument after HOST; both fit their
// fields. A refusal says why and leaves the arguments as they were; the
// message for a refusal or the usage fits its buffer.
#include "app/start_arguments.h"
#include "fuzz/fuzz_check.h"
#include "host/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool all_digits(const std::string& text, std::size_t from)
{
    return text.size() > from && text.size() - from <= 5 &&
           text.find_first_not_of("0123456789", from) == std::string::npos;
}

// HOST, or one of the two forms that carry the port, gives these fields.
bool host_gives(const std::string& argument, const std::string& host, const char* port)
{
    if (port == nullptr)
        return argument == host;
    const std::string port_text = port;
    const std::size_t split = argument.size() - port_text.size();
    if (!all_digits(argument, split) || argument.compare(split, std::string::npos, port_text) != 0)
        return false;
    return argument == host + ":" + port_text || argument == "[" + host + "]:" + port_text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    int argc = scan_arguments(text.c_str(), nullptr);
    std::vector<char*> argv(static_cast<std::size_t>(argc), nullptr);
    char program[] = "veldra.exe";
    argv[0] = program;
    scan_arguments(text.c_str(), argv.data());
    std::vector<std::string> given(argv.begin() + 1, argv.end());

    bool help = false;
    for (const std::string& argument : given)
        help = help || argument == "/?" || argument == "-h" || argument == "--help";
    start_request request = read_start_arguments(argc, argv.data());
    REQUIRE((request.action == START_HELP) == help);
    if (argc == 1)
        REQUIRE(request.action == START_PLAIN);
    if (request.action == START_PLAIN || request.action == START_FILLED) {
        REQUIRE(request.problem == nullptr);
        REQUIRE(request.timeout_ms >= 100 && request.timeout_ms <= 60000);
        std::size_t first = 0;
        while (first < given.size() && !given[first].empty() && given[first][0] == '-')
            first += given[first] == "-w" || given[first] == "--timeout" ? 2 : 1;
        if (request.action == START_PLAIN) {
            REQUIRE(first == given.size() && request.mode == START_MODE_PLAIN);
        } else {
            REQUIRE(first < given.size() && request.host != nullptr);
            REQUIRE(std::strlen(request.host) <= static_cast<std::size_t>(FIELD_LENGTH));
            const bool port_argument = first + 2 == given.size();
            REQUIRE(port_argument || first + 1 == given.size());
            if (port_argument) {
                REQUIRE(request.port == argv[first + 2]);
                REQUIRE(std::strlen(request.port) <= static_cast<std::size_t>(FIELD_LENGTH));
                REQUIRE(given[first] == request.host);
            } else {
                REQUIRE(host_gives(given[first], request.host, request.port));
            }
        }
    } else {
        REQUIRE(request.host == nullptr && request.port == nullptr);
        REQUIRE(request.mode == START_MODE_PLAIN && request.timeout_ms == DEFAULT_TIMEOUT_MS);
        REQUIRE((request.action == START_REFUSED) == (request.problem != nullptr));
        for (std::size_t i = 0; i < given.size(); ++i)
            REQUIRE(given[i] == argv[i + 1]);
        char message[START_MESSAGE_SIZE];
        format_start_message(message, request);
        REQUIRE(std::strlen(message) < START_MESSAGE_SIZE);
    }
    for (int i = 1; i < argc; ++i)
        std::free(argv[static_cast<std::size_t>(i)]);
    return 0;
}
