// The command line's grammar: the options, HOST and PORT (HOST:PORT and
// [IPV6]:PORT among them), the refusals, the usage request, and the messages
// that say so.
#include "app/start_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the command-line reader on tables of arguments and compares action, host, port, problem,
// time-out and mode with an expected outcome. The small builders fill in what an outcome implies,
// so that a table row names only what is special about it, and expect_read does the reading and
// the comparing. Separate tests cover refused numbers and missing vectors. The last test passes
// readings on to the message formatter and checks its text.
struct outcome {
    int action;
    const char* host;
    const char* port;
    const char* problem;
    int32_t timeout_ms;
    int mode;
};

// The time-out is a parameter because -w without HOST is still a plain start: "-w 05" expects 5000
// ms here. The mode is not, since --watch or --once without HOST is refused.
outcome plain(int32_t timeout_ms = DEFAULT_TIMEOUT_MS)
{
    return {START_PLAIN, nullptr, nullptr, nullptr, timeout_ms, START_MODE_PLAIN};
}

// A null port means that none was given, which differs from an empty text.
outcome filled(const char* host, const char* port, int32_t timeout_ms = DEFAULT_TIMEOUT_MS,
               int mode = START_MODE_PLAIN)
{
    return {START_FILLED, host, port, nullptr, timeout_ms, mode};
}

// A refusal expects the default time-out and mode even when valid options came before the mistake:
// "--once -w 1 --watch h" must not leave 1000 ms or the once mode behind.
outcome refused(const char* problem)
{
    return {START_REFUSED, nullptr, nullptr, problem, DEFAULT_TIMEOUT_MS, START_MODE_PLAIN};
}

// A request for the usage carries no problem text, even beside arguments that would be refused on
// their own.
const outcome HELP{START_HELP, nullptr, nullptr, nullptr, DEFAULT_TIMEOUT_MS, START_MODE_PLAIN};

const char* const TOO_MANY = "Too many arguments: at most HOST and PORT.";
const char* const HOST_TOO_LONG = "The host given is longer than 64 characters.";
const char* const UNKNOWN = "Unknown option: the options are below.";
const char* const BAD_SECONDS = "SECONDS must be 0.1 to 60, like 0.25 or 10.";

// The two sides of the limit: 64 characters pass, 65 do not. With ":1" appended the argument is
// longer, but the limit applies to the host after the split.
const std::string LONGEST(64, 'h');
const std::string TOO_LONG(65, 'h');

struct grammar_case {
    std::vector<std::string> arguments;
    outcome expected;
};

// The brackets make an empty argument visible as [] and show where arguments containing spaces
// begin and end.
std::string joined(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    for (const std::string& argument : arguments)
        out << '[' << argument << ']';
    return arguments.empty() ? "(none)" : out.str();
}

// Reads the arguments as the start-up hands them over, in writable copies,
// and compares what comes out; argv changes only for a host that carried its
// port.
void expect_read(const grammar_case& c)
{
    std::vector<std::string> storage = c.arguments;
    char program[] = "C:\\veldra.exe";
    // The pointers lead into the strings of storage, which must not be resized or moved from here
    // on. No null pointer closes the vector, so argc alone tells where it ends.
    std::vector<char*> argv{program};
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    const start_request request = read_start_arguments(static_cast<int>(argv.size()), argv.data());
    const std::string what = joined(c.arguments);
    EXPECT_EQ(request.action, c.expected.action) << what;
    // EXPECT_STREQ takes two null pointers as equal and a null as different from "", so an absent
    // host or port is not confused with an empty one.
    EXPECT_STREQ(request.host, c.expected.host) << what;
    EXPECT_STREQ(request.port, c.expected.port) << what;
    EXPECT_STREQ(request.problem, c.expected.problem) << what;
    EXPECT_EQ(request.timeout_ms, c.expected.timeout_ms) << what;
    EXPECT_EQ(request.mode, c.expected.mode) << what;
    // A refusal must leave the texts intact even where a split was possible, as in "h:80" followed
    // by "81".
    if (request.action != START_FILLED) {
        EXPECT_EQ(storage, c.arguments) << what;
    }
}

TEST(StartArguments, HostAndPort)
{
    // A split needs a host that is not empty, a single colon outside brackets and one to five
    // digits after it. So "h:99999" splits although no such port exists, while the six digits of
    // "h:123456" keep it whole. Brackets go only when a port is split off: "[::1]:80" gives ::1,
    // but "[::1]" alone keeps them. The count of arguments is judged before their length, as the
    // over-long host with two more arguments shows.
    const grammar_case cases[] = {
        {{}, plain()},
        {{"10.99.0.2"}, filled("10.99.0.2", nullptr)},
        {{"10.99.0.2", "80"}, filled("10.99.0.2", "80")},
        // Texts go to the fields as given; TEST judges them.
        {{"", "abc"}, filled("", "abc")},
        {{"/h", "-H"}, filled("/h", "-H")},
        {{"h", "-5"}, filled("h", "-5")},
        {{LONGEST, LONGEST}, filled(LONGEST.c_str(), LONGEST.c_str())},
        {{TOO_LONG}, refused(HOST_TOO_LONG)},
        {{"h", TOO_LONG}, refused("The port given is longer than 64 characters.")},
        {{"h", "80", "x"}, refused(TOO_MANY)},
        {{TOO_LONG, "1", "2"}, refused(TOO_MANY)},
        // HOST:PORT and [IPV6]:PORT split into the two fields.
        {{"10.99.0.2:80"}, filled("10.99.0.2", "80")},
        {{"localhost:00080"}, filled("localhost", "00080")},
        {{"h:99999"}, filled("h", "99999")},
        {{"[::1]:80"}, filled("::1", "80")},
        {{"[fd99::2]:65535"}, filled("fd99::2", "65535")},
        {{LONGEST + ":1"}, filled(LONGEST.c_str(), "1")},
        {{TOO_LONG + ":1"}, refused(HOST_TOO_LONG)},
        {{"h:80", "81"}, refused("HOST:PORT gives the port: no PORT after it.")},
        {{"[::1]:80", "80"}, refused("HOST:PORT gives the port: no PORT after it.")},
        // Anything else stays whole, for the address field to judge.
        {{"::1"}, filled("::1", nullptr)},
        {{"fd99::2", "80"}, filled("fd99::2", "80")},
        {{"[::1]"}, filled("[::1]", nullptr)},
        {{"[::1]", "80"}, filled("[::1]", "80")},
        {{"::1:80"}, filled("::1:80", nullptr)},
        {{"h:8:0"}, filled("h:8:0", nullptr)},
        {{"h:http"}, filled("h:http", nullptr)},
        {{"h:123456"}, filled("h:123456", nullptr)},
        {{"h:"}, filled("h:", nullptr)},
        {{":80"}, filled(":80", nullptr)},
        {{"[]:80"}, filled("[]:80", nullptr)},
        {{"[::1]:"}, filled("[::1]:", nullptr)},
        {{"[::1]80"}, filled("[::1]80", nullptr)},
        {{"[::1]:80x"}, filled("[::1]:80x", nullptr)},
        {{"[h:80"}, filled("[h:80", nullptr)},
    };
    for (const grammar_case& c : cases)
        expect_read(c);
}

TEST(StartArguments, Options)
{
    // Seconds become whole milliseconds: 0.25 gives 250, and leading zeros do not count. The rows
    // also fix which complaint wins. An unknown option before HOST beats too many arguments, and
    // so does an option after HOST. The word after -w is taken as its value whatever it is, so "-w
    // --once h" is a bad number and not a missing one; only a usage request in that place is still
    // honoured.
    const grammar_case cases[] = {
        {{"-w", "0.25", "h"}, filled("h", nullptr, 250)},
        {{"--timeout", "10", "h", "80"}, filled("h", "80", 10000)},
        {{"-w", "05"}, plain(5000)},
        {{"-w", "0.1", "h"}, filled("h", nullptr, 100)},
        {{"-w", "60.000", "h"}, filled("h", nullptr, 60000)},
        {{"-w", "1.5", "h"}, filled("h", nullptr, 1500)},
        {{"-w", "0000000000000000000012.340", "h"}, filled("h", nullptr, 12340)},
        {{"--watch", "h"}, filled("h", nullptr, DEFAULT_TIMEOUT_MS, START_MODE_WATCH)},
        {{"--once", "h", "80"}, filled("h", "80", DEFAULT_TIMEOUT_MS, START_MODE_ONCE)},
        {{"--once", "[::1]:80"}, filled("::1", "80", DEFAULT_TIMEOUT_MS, START_MODE_ONCE)},
        // In any order.
        {{"--once", "-w", "2", "h"}, filled("h", nullptr, 2000, START_MODE_ONCE)},
        {{"-w", "2", "--watch", "h"}, filled("h", nullptr, 2000, START_MODE_WATCH)},
        // Before HOST, anything else that starts with '-' is no option.
        {{"-x", "h"}, refused(UNKNOWN)},
        {{"-1"}, refused(UNKNOWN)},
        {{"-help"}, refused(UNKNOWN)},
        {{"-W", "2", "h"}, refused(UNKNOWN)},
        {{"--timeout=5", "h"}, refused(UNKNOWN)},
        {{"-"}, refused(UNKNOWN)},
        {{"--", "h"}, refused(UNKNOWN)},
        {{"-x", "h", "80", "y"}, refused(UNKNOWN)},
        // After HOST, the options' words are too late.
        {{"h", "--once"}, refused("The options must come before HOST.")},
        {{"h", "80", "-w", "2"}, refused("The options must come before HOST.")},
        // The number: missing or not one.
        {{"-w"}, refused("-w and --timeout need SECONDS after them.")},
        {{"--once", "--timeout"}, refused("-w and --timeout need SECONDS after them.")},
        {{"-w", "--once", "h"}, refused(BAD_SECONDS)},
        {{"-w", "-5", "h"}, refused(BAD_SECONDS)},
        // Each at most once; one mode.
        {{"-w", "1", "--timeout", "2", "h"},
         refused("-w or --timeout may be given only once.")},
        {{"-w", "1", "-w", "1"}, refused("-w or --timeout may be given only once.")},
        {{"--watch", "--watch", "h"}, refused("--watch is given twice.")},
        {{"--once", "--once", "h"}, refused("--once is given twice.")},
        {{"--watch", "--once", "h"}, refused("Give --watch or --once, not both.")},
        {{"--once", "-w", "1", "--watch", "h"}, refused("Give --watch or --once, not both.")},
        // A mode needs HOST; a time-out alone does not.
        {{"--watch"}, refused("--watch needs a HOST to watch.")},
        {{"-w", "2", "--once"}, refused("--once needs a HOST to test.")},
        // The usage wins wherever it is asked for, also where a value is due.
        {{"/?"}, HELP},
        {{"-h"}, HELP},
        {{"--help"}, HELP},
        {{"h", "80", "x", "--help"}, HELP},
        {{TOO_LONG, "-h"}, HELP},
        {{"-w", "/?"}, HELP},
        {{"-x", "--watch", "--once", "-h"}, HELP},
    };
    for (const grammar_case& c : cases)
        expect_read(c);
}

TEST(StartArguments, SecondsRefused)
{
    // Digits are needed on both sides of the point, with at most three after it. 60.001 and 0.099
    // lie one millisecond outside the range of 100 to 60000, so rounding would let them in. The
    // twenty nines exceed 64 bits and must not wrap round to an accepted value.
    for (const char* seconds : {".5", "5.", "+5", "0,5", "1e1", "60.001", "0.05", "0", "0.0",
                                "0.099", "61", "1.2345", "", " 5", "5 ", "0x10",
                                "99999999999999999999"}) {
        SCOPED_TRACE(seconds);
        expect_read({{"-w", seconds, "h"}, refused(BAD_SECONDS)});
    }
}

TEST(StartArguments, MissingVectorOrEntryStartsAsAlways)
{
    EXPECT_EQ(read_start_arguments(3, nullptr).action, START_PLAIN);
    char host[] = "h";
    // The gap is at index 2, inside the count of 3. The usable "h" at index 1 is then dropped as
    // well, and the start is plain instead of half filled.
    char* with_hole[] = {host, host, nullptr};
    EXPECT_EQ(read_start_arguments(3, with_hole).action, START_PLAIN);
    EXPECT_EQ(read_start_arguments(0, nullptr).action, START_PLAIN);
}

// Takes the arguments by value, so the reader gets writable copies that live until the message is
// formatted.
std::string message_of(std::vector<std::string> arguments)
{
    char program[] = "C:\\veldra.exe";
    std::vector<char*> argv{program};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    char out[START_MESSAGE_SIZE];
    format_start_message(out, read_start_arguments(static_cast<int>(argv.size()), argv.data()));
    return out;
}

TEST(StartArguments, MessagesSayWhyAndHow)
{
    // The usage text obtained here also serves below as the expected tail of the refusals.
    const std::string usage = message_of({"--help"});
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(usage.rfind("Usage: veldra.exe [-w SECONDS | --timeout SECONDS] [--watch | --once] "
                          "[HOST [PORT]]\n",
                          0),
              0u)
        << usage;
    // Whole lines: after the first, each one ends its sentence or its entry;
    // every option starts an entry of its own.
    std::istringstream lines(usage);
    std::string line;
    // Drops the synopsis line, which ends in a bracket and would fail the check on line endings.
    std::getline(lines, line);
    std::vector<std::string> entries;
    while (std::getline(lines, line)) {
        // Blank lines must be skipped before back(), which is undefined on an empty string.
        if (line.empty())
            continue;
        EXPECT_NE(std::string(".:)").find(line.back()), std::string::npos) << line;
        // Keeps the text before the first colon, or the whole line if there is none. Indentation
        // would stay in it, so an option is found below only if it starts its line.
        entries.push_back(line.substr(0, line.find(':')));
    }
    for (const char* option : {"-w SECONDS", "--timeout SECONDS", "--watch", "--once"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), option), entries.end()) << option;

    // A refusal gives its reason, a blank line and then the same usage that --help prints.
    EXPECT_EQ(message_of({"a", "b", "c"}), std::string(TOO_MANY) + "\n\n" + usage);
    EXPECT_EQ(message_of({"-w", "0"}), std::string(BAD_SECONDS) + "\n\n" + usage);
}

} // namespace
