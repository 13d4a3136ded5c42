// get_module_path: the whole name or, when it does not fit, nothing at all.
#include "support/support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ModulePath, WholeNameOrEmpty)
{
    char full[4 * MAX_PATH];
    const int length = static_cast<int>(GetModuleFileNameA(nullptr, full, sizeof full));
    ASSERT_GT(length, 3);
    struct size_case {
        int size;
        int expected_length;
    };
    // Room for the name and its terminating zero, one byte short, far too short.
    const size_case cases[] = {{length + 1, length}, {length, 0}, {3, 0}, {1, 0}};
    for (const size_case& c : cases) {
        char buffer[4 * MAX_PATH];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(get_module_path(buffer, c.size), c.expected_length) << c.size;
        EXPECT_STREQ(buffer, c.expected_length == 0 ? "" : full) << c.size;
    }
}

TEST(ModulePath, NoRoomLeavesTheBufferAlone)
{
    char buffer[] = "kept";
    EXPECT_EQ(get_module_path(buffer, 0), 0);
    EXPECT_STREQ(buffer, "kept");
}

} // namespace
