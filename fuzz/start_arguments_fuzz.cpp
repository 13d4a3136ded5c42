// Fuzz target: a command-line text split as the runtime splits it, then read
// as the tool's start arguments. Whatever the text, the usage is asked for
// exactly when one argument is /?, -h or --help; otherwise more than two
// arguments, or one longer than a field, are refused; otherwise the fields
// get the arguments themselves. The message for a refusal or the usage fits
// its buffer.
#include "app/start_arguments.h"
#include "fuzz/fuzz_check.h"
#include "host/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    int argc = scan_arguments(text.c_str(), nullptr);
    std::vector<char*> argv(static_cast<std::size_t>(argc), nullptr);
    char program[] = "veldra.exe";
    argv[0] = program;
    scan_arguments(text.c_str(), argv.data());

    bool help = false;
    bool too_long = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[static_cast<std::size_t>(i)];
        help = help || argument == "/?" || argument == "-h" || argument == "--help";
        too_long = too_long || argument.size() > static_cast<std::size_t>(FIELD_LENGTH);
    }
    start_request request = read_start_arguments(argc, argv.data());
    if (argc == 1) {
        REQUIRE(request.action == START_PLAIN);
    } else if (help) {
        REQUIRE(request.action == START_HELP);
    } else if (argc > 3 || too_long) {
        REQUIRE(request.action == START_REFUSED && request.problem != nullptr);
    } else {
        REQUIRE(request.action == START_FILLED);
        REQUIRE(request.host == argv[1]);
        REQUIRE(request.port == (argc == 3 ? argv[2] : nullptr));
    }
    if (request.action == START_REFUSED || request.action == START_HELP) {
        char message[START_MESSAGE_SIZE];
        format_start_message(message, request);
        REQUIRE(std::strlen(message) < START_MESSAGE_SIZE);
    }
    for (int i = 1; i < argc; ++i)
        std::free(argv[static_cast<std::size_t>(i)]);
    return 0;
}
