// app_main of the test programs: the GoogleTest cases run on the application
// thread while the real entry point, GUI thread, window and message loop run,
// so that input enters through the real loop.
#include "host/zerud32.h"

#include <gtest/gtest.h>

#include <cstdio>

int app_main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    // A returning app_main would end the process with 0; the suite's result
    // must reach CTest.
    ExitProcess(static_cast<UINT>(result));
}
