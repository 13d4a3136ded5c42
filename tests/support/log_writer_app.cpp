// Child program: one of several processes that write to one trace log, as
// instances of the tool that share VELDRA_LOG do.
//   log_writer_app PATH LIMIT TAG COUNT SIGNALS
// opens the log at PATH (backup PATH.bak, rotation at LIMIT bytes, every
// prefix on), releases the semaphore SIGNALS_ready once, waits for the event
// SIGNALS_go, so that all writers start together, and writes COUNT lines
// "TAG<i> end TAG". Ends with 0, or 1 when the log or a signal is missing (the
// runtime ends a process whose app_main returns with 0, whatever it returns).
#include "host/zerud32_app.h"
#include "support/support.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

int write_lines(int argc, char** argv)
{
    if (argc != 6)
        return 1;
    const std::string path = argv[1];
    const std::string signals = argv[5];
    if (log_open(path.c_str(), (path + ".bak").c_str(), std::atol(argv[2]), 1, 1, 1) != 1)
        return 1;
    HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, (signals + "_ready").c_str());
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (signals + "_go").c_str());
    if (ready == nullptr || go == nullptr)
        return 1;
    ReleaseSemaphore(ready, 1, nullptr);
    WaitForSingleObject(go, INFINITE);
    const char* tag = argv[3];
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i)
        log_printf("%s%d end %s\n", tag, i, tag);
    return 0;
}

} // namespace

int app_main(int argc, char** argv)
{
    ExitProcess(static_cast<UINT>(write_lines(argc, argv)));
}
