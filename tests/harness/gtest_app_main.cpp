// app_main of the test programs: the GoogleTest cases run on the application
// thread while the real entry point, GUI thread, window and message loop run,
// so that input enters through the real loop.
//
// GoogleTest gives a thread that first uses its thread-local state (as
// SCOPED_TRACE does) a watcher thread. Under Wine, a process that ends while
// such a thread is still starting crashes at its exit now and then (about one
// run in a hundred of a case that ends right after its first trace, on two
// busy cores), after the case has passed. So the application thread's
// watcher is made before the cases run, and they start only once that thread
// has started: the loader has called the thread-attach callback below in it.
#include "host/zerud32_app.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> threads_started{0};

void NTAPI count_thread_start(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        threads_started.fetch_add(1);
}

constexpr DWORD WATCHER_START_LIMIT_MS = 10000;

void start_trace_watcher()
{
    int before = threads_started.load();
    { testing::ScopedTrace first(__FILE__, __LINE__, "harness"); }
    DWORD start = GetTickCount();
    while (threads_started.load() == before && GetTickCount() - start < WATCHER_START_LIMIT_MS)
        Sleep(1);
}

} // namespace

// The loader calls the callbacks of this section in every thread that starts.
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK harness_thread_start_callback = count_thread_start;

int app_main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    start_trace_watcher();
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    // A returning app_main would end the process with 0; the suite's result
    // must reach CTest.
    ExitProcess(static_cast<UINT>(result));
}
