/*
 * Starts child programs for the tests, waits for them or ends them, and finds and reads the
 * windows they show. start_child fills a child_process with a process handle and an id. wait_child
 * and end_child work on the handle and set it to null once they have closed it, while
 * find_child_window needs just the id. A window it returns can go to read_message_box, which
 * accepts dialogs alone. The children share one job object, held for the life of this process.
 */
#include "tests/harness/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The cut keeps the last separator. Without one, npos + 1 wraps to 0, the directory is empty and
// the bare file name is returned.
std::string sibling_program(const char* file_name)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    std::size_t slash = dir.find_last_of("\\/");
    return dir.substr(0, slash + 1) + file_name;
}

namespace {

// Every child joins one job that ends them all when this process ends, also
// when CTest kills a test program that ran out of time.
HANDLE children_job()
{
    // Made at the first call and deliberately kept open: the system closes the handle when this
    // process ends, however it ends, and that close kills the children. Closing it earlier would
    // end children still in use.
    static HANDLE job = [] {
        HANDLE created = CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
        return created;
    }();
    return job;
}

// Under load, Wine now and then fails to create a process at all; only that
// start is tried again, and each retry is counted where the run's summary
// reads it (a Unix path, reached through drive Z:).
constexpr int MAX_STARTS = 4;
// With four starts there are at most three pauses, so a start that keeps failing adds about 600
// ms.
constexpr DWORD RETRY_PAUSE_MS = 200;

// A missing or unusable program is the caller's fault, not Wine's.
bool worth_another_start(DWORD error)
{
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
           error != ERROR_BAD_EXE_FORMAT && error != ERROR_ACCESS_DENIED;
}

// Does nothing when the variable is unset or empty. A path such as /tmp/r.log becomes
// Z:/tmp/r.log, and append mode keeps the lines already there.
void count_start_retry(const std::string& command, DWORD error)
{
    const char* log = std::getenv("VELDRA_START_RETRY_LOG");
    if (log == nullptr || *log == '\0')
        return;
    std::string path = log[0] == '/' ? std::string("Z:") + log : std::string(log);
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s: CreateProcess failed with %lu\n", command.c_str(),
                     static_cast<unsigned long>(error));
        std::fclose(file);
    }
}

} // namespace

// The program path is quoted here, but args is appended as it stands, so the caller must quote any
// argument with spaces. The child is written to just on success.
bool start_child(child_process& child, const std::string& program, const std::string& args,
                 child_std std_handles)
{
    std::string command = "\"" + program + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    HANDLE nul = nullptr;
    // The handle must be inheritable, and CreateProcess must be told to inherit, or the child
    // could not use it; the nul != nullptr argument below does the latter.
    if (std_handles == child_std::nul_device) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr);
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    }
    PROCESS_INFORMATION info = {};
    BOOL started = FALSE;
    for (int attempt = 1; attempt <= MAX_STARTS; ++attempt) {
        // CreateProcessA takes a writable command line, so each attempt gets a fresh copy.
        std::string line = command;
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, nul != nullptr, 0,
                                 nullptr, nullptr, &startup, &info);
        if (started)
            break;
        // The error is read at once, before another call can replace it. The last failure is not
        // logged, because no further start follows it.
        DWORD error = GetLastError();
        if (!worth_another_start(error) || attempt == MAX_STARTS)
            break;
        count_start_retry(command, error);
        Sleep(RETRY_PAUSE_MS);
    }
    // The child holds its own inherited copy by now, so this one can go whether or not the start
    // succeeded.
    if (nul != nullptr)
        CloseHandle(nul);
    if (!started)
        return false;
    AssignProcessToJobObject(children_job(), info.hProcess);
    CloseHandle(info.hThread);
    child.process = info.hProcess;
    child.process_id = info.dwProcessId;
    return true;
}

// On a timeout the handle stays open and exit_code is untouched, so the caller can wait again or
// call end_child.
bool wait_child(child_process& child, DWORD timeout_ms, DWORD* exit_code)
{
    if (WaitForSingleObject(child.process, timeout_ms) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(child.process, exit_code);
    CloseHandle(child.process);
    child.process = nullptr;
    return true;
}

// A null handle makes this a no-op, so it can follow a successful wait_child. TerminateProcess
// returns before the process is gone, hence the wait of up to five seconds.
void end_child(child_process& child)
{
    if (child.process == nullptr)
        return;
    TerminateProcess(child.process, 99);
    WaitForSingleObject(child.process, 5000);
    CloseHandle(child.process);
    child.process = nullptr;
}

namespace {

// Input and result of one enumeration; a null class_name accepts a window of any class.
struct window_search {
    DWORD process_id;
    const char* class_name;
    HWND found;
};

// Returning FALSE stops the enumeration, so the first match wins. Visibility is not checked, so a
// window may be found before it is shown.
BOOL CALLBACK match_window(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<window_search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->process_id)
        return TRUE;
    if (search->class_name != nullptr) {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        if (std::strcmp(name, search->class_name) != 0)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

BOOL CALLBACK collect_static_text(HWND control, LPARAM param)
{
    auto* view = reinterpret_cast<message_box_view*>(param);
    char name[32] = "";
    GetClassNameA(control, name, sizeof name);
    if (_stricmp(name, "Static") != 0)
        return TRUE;
    // The low style bits hold the control's kind as a number, not as flags. SS_ICON is 3, so
    // testing its bits without the mask would also match centred (1) and right-aligned (2) texts.
    LONG style = GetWindowLongA(control, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON) {
        view->icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
        return TRUE;
    }
    char text[1024] = "";
    GetWindowTextA(control, text, sizeof text);
    if (text[0] != '\0')
        view->text = text;
    return TRUE;
}

} // namespace

// Searches at least once, even with a timeout of 0, and returns null when time runs out. The
// unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
HWND find_child_window(const child_process& child, const char* class_name, DWORD timeout_ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        window_search search = {child.process_id, class_name, nullptr};
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr || GetTickCount() - start >= timeout_ms)
            return search.found;
        Sleep(20);
    }
}

// "#32770" is the system's dialog class; for another class the view is left untouched. Text and
// icon are set just when a control supplies them, so a reused view can keep old values.
bool read_message_box(HWND box, message_box_view* view)
{
    char name[32] = "";
    GetClassNameA(box, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0)
        return false;
    char title[256] = "";
    GetWindowTextA(box, title, sizeof title);
    view->title = title;
    EnumChildWindows(box, collect_static_text, reinterpret_cast<LPARAM>(view));
    return true;
}
