// The command line's rule: HOST [PORT], the refusals, the usage request, and
// the messages that say so.
#include "app/start_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, since the arguments proper start at index 1. The vector is a copy
// that dies on return, but the texts its entries point to belong to the caller. No null entry
// follows the last argument, so the count alone must bound the reading.
start_request read(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "C:\\veldra.exe");
    return read_start_arguments(static_cast<int>(arguments.size()),
                                const_cast<char* const*>(arguments.data()));
}

// These two sit on either side of the 64 character limit. They live at namespace scope, so the
// c_str() pointers in the table stay valid for the whole test.
const std::string LONGEST(64, 'h');
const std::string TOO_LONG(65, 'h');

TEST(StartArguments, Actions)
{
    // A null host, port or problem means that the request must hold a null there, which differs
    // from an empty text: the row with "" expects a host that is present but empty. The rows also
    // fix the order of the rules: a usage request beats every refusal, and too many arguments
    // beats a text that is too long.
    const struct {
        std::vector<const char*> arguments;
        int action;
        const char* host;
        const char* port;
        const char* problem;
    } cases[] = {
        {{}, START_PLAIN, nullptr, nullptr, nullptr},
        {{"10.99.0.2"}, START_FILLED, "10.99.0.2", nullptr, nullptr},
        {{"10.99.0.2", "80"}, START_FILLED, "10.99.0.2", "80", nullptr},
        // Texts go to the fields as given; TEST judges them.
        {{"", "abc"}, START_FILLED, "", "abc", nullptr},
        {{LONGEST.c_str(), LONGEST.c_str()}, START_FILLED, LONGEST.c_str(), LONGEST.c_str(),
         nullptr},
        {{TOO_LONG.c_str()}, START_REFUSED, nullptr, nullptr,
         "The host given is longer than 64 characters."},
        {{"h", TOO_LONG.c_str()}, START_REFUSED, nullptr, nullptr,
         "The port given is longer than 64 characters."},
        {{"h", "80", "x"}, START_REFUSED, nullptr, nullptr,
         "Too many arguments: give at most a host and a port."},
        {{TOO_LONG.c_str(), "1", "2"}, START_REFUSED, nullptr, nullptr,
         "Too many arguments: give at most a host and a port."},
        // The usage wins wherever it is asked for.
        {{"/?"}, START_HELP, nullptr, nullptr, nullptr},
        {{"-h"}, START_HELP, nullptr, nullptr, nullptr},
        {{"--help"}, START_HELP, nullptr, nullptr, nullptr},
        {{"h", "80", "x", "--help"}, START_HELP, nullptr, nullptr, nullptr},
        {{TOO_LONG.c_str(), "-h"}, START_HELP, nullptr, nullptr, nullptr},
        // Only these exact words.
        {{"-help"}, START_FILLED, "-help", nullptr, nullptr},
        {{"/h", "-H"}, START_FILLED, "/h", "-H", nullptr},
    };
    for (const auto& c : cases) {
        start_request request = read(c.arguments);
        std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(request.action, c.action) << what;
        // EXPECT_STREQ accepts null on both sides and treats null and "" as different, so absent
        // fields need no separate check.
        EXPECT_STREQ(request.host, c.host) << what;
        EXPECT_STREQ(request.port, c.port) << what;
        EXPECT_STREQ(request.problem, c.problem) << what;
    }
}

TEST(StartArguments, MissingVectorOrEntryStartsAsAlways)
{
    // The count promises entries that are not there. In with_hole the host at index 1 is usable,
    // yet the null at index 2 makes the whole start plain instead of filling in the host alone.
    EXPECT_EQ(read_start_arguments(3, nullptr).action, START_PLAIN);
    char host[] = "h";
    char* with_hole[] = {host, host, nullptr};
    EXPECT_EQ(read_start_arguments(3, with_hole).action, START_PLAIN);
    EXPECT_EQ(read_start_arguments(0, nullptr).action, START_PLAIN);
}

TEST(StartArguments, MessagesSayWhyAndHow)
{
    char out[START_MESSAGE_SIZE];
    format_start_message(out, read({"--help"}));
    const std::string usage = out;
    // With a start position of 0, rfind can match just at the beginning, so this is a prefix test;
    // the rest of the usage text is left free.
    EXPECT_EQ(usage.rfind("Usage: veldra.exe [HOST [PORT]]\n", 0), 0u) << usage;

    // The buffer is written again here, which is why the usage was copied into a string first. A
    // refusal is its problem text, an empty line and then that same usage.
    format_start_message(out, read({"a", "b", "c"}));
    EXPECT_EQ(std::string(out), "Too many arguments: give at most a host and a port.\n\n" + usage);
}

} // namespace
