// Argument scanning and the window caption taken from the executable's name.
#include "host/command_line.h"
#include "host/window_caption.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Scans twice, first without an array to learn the count, then to fill one of that size; both
// passes must agree. Slot 0 is counted but left out of the result. The other strings are released
// with free.
std::vector<std::string> scan(const char* text)
{
    int count = scan_arguments(text, nullptr);
    std::vector<char*> array(static_cast<std::size_t>(count), nullptr);
    EXPECT_EQ(scan_arguments(text, array.data()), count) << text;
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        args.emplace_back(array[i]);
        std::free(array[i]);
    }
    return args;
}

struct scan_case {
    const char* text;
    std::vector<std::string> args;
};

// The run-time's rules, case by case: the text as the start-up gets it (after
// the program's name) and the arguments it gives.
TEST(ScanArguments, WindowsRules)
{
    const scan_case cases[] = {
        // Blanks: leading, trailing, runs of them, tabs.
        {"", {}},
        {" \t ", {}},
        {"a  b\t\tc \t", {"a", "b", "c"}},
        // Quotes group blanks and are dropped, wherever they stand.
        {"\"a b\"", {"a b"}},
        {"a  \"b c\"\td", {"a", "b c", "d"}},
        {"\"ab\"cd", {"abcd"}},
        {"x\"a b\"y z", {"xa by", "z"}},
        {"ab\"cd", {"abcd"}},
        {"\"a\tb\"", {"a\tb"}},
        // Empty arguments, and a quote never closed.
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"x \"", {"x", ""}},
        {"\"open ended  ", {"open ended  "}},
        // Backslashes before a quote: 2n give n and the quote groups, 2n+1 give
        // n and a literal quote.
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"a\\\"b\"", {"a\"b"}},
        {"\"c:\\dir\\\\\" x", {"c:\\dir\\", "x"}},
        // Backslashes before anything else are literal, also at the end.
        {"c:\\dir\\file.txt", {"c:\\dir\\file.txt"}},
        {"a\\\\b\\", {"a\\\\b\\"}},
        // Inside quotes "" is a literal quote and the quoting goes on; outside
        // it is an empty quoted run.
        {"\"a\"\"b c\"", {"a\"b c"}},
        {"a\"b\"\" c d", {"ab\" c d"}},
        {"\"\"\"\"", {"\""}},
        {"a\"\"b", {"ab"}},
        // The examples of the run-time's own documentation.
        {"\"abc\" d e", {"abc", "d", "e"}},
        {"a\\\\b d\"e f\"g h", {"a\\\\b", "de fg", "h"}},
        {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
    };
    for (const scan_case& c : cases)
        EXPECT_EQ(scan(c.text), c.args) << "[" << c.text << "]";
}

TEST(WindowCaption, BaseNameUpToFirstDot)
{
    // Only dots after the last backslash or colon count, so the folder a.b does not cut the name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\tools\\check.port.exe", "check"},
        {"C:veldra.exe", "veldra"},
        {"plain", "plain"},
        {"Z:\\a.b\\noext", "noext"},
        {"", ""},
    };
    for (const auto& [path, caption] : cases) {
        char out[260];
        caption_from_module_path(path, out, sizeof out);
        EXPECT_STREQ(out, caption) << path;
    }
    // Four bytes hold three characters and the terminator.
    char small[4];
    caption_from_module_path("C:\\longname.exe", small, sizeof small);
    EXPECT_STREQ(small, "lon");
}

} // namespace
