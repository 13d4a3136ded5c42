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

TEST(ScanArguments, Cases)
{
    // A closing quote ends an argument even without a space, a quote inside an unquoted argument
    // is an ordinary character, and a backslash does not escape a quote.
    const scan_case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a  \"b c\"\td", {"a", "b c", "d"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"ab\"cd", {"ab\"cd"}},
        {"\"open ended", {"open ended"}},
        {"x \"", {"x", ""}},
        {"\"\"", {""}},
        {"\"\"\"\"", {"", ""}},
        {"\"a\\\"b", {"a\\", "b"}},
        {"c:\\dir\\file.txt", {"c:\\dir\\file.txt"}},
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
