// The process entry point and the GUI thread's body.
//
// Reading guide: WinMain runs the start-up steps in order, then app_main on
// this (the application) thread; gui_thread_main creates the window and runs
// the message loop, and ends the process when the loop returns. The process
// always ends on the GUI thread.
#include "host/host_state.h"
#include "host/posting.h"
#include "host/zerud32_app.h"

#include "support/step_stamps.h"

#include <process.h>

#include <cstdint>

namespace {

void startup_failure(const char* text)
{
    MessageBoxA(nullptr, text, "zerud32", MB_ICONWARNING | MB_OK);
}

void gui_thread_main()
{
    STEP_STAMP(gui_thread_started);
    if (!create_main_window()) {
        startup_failure("ERROR: CANNOT INIT APPLICATION");
        ExitProcess(0);
    }
    STEP_STAMP(window_created);
    ReleaseSemaphore(host_state.startup_semaphore, 1, nullptr);
    ExitProcess(static_cast<UINT>(gui_message_loop()));
}

unsigned __stdcall gui_thread_entry(void*)
{
    gui_thread_main();
    return 0;
}

} // namespace

void set_exit_code(int code)
{
    host_state.exit_code.store(code);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command)
{
    STEP_STAMP(process_started);
    host_state.instance = instance;
    host_state.show_command = show_command;

    host_state.startup_semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    if (host_state.startup_semaphore == nullptr) {
        startup_failure("ERROR: CANNOT CREATE SEMAPHORE");
        return 0;
    }

    lock_init(object_lock);
    lock_init(key_queue_lock);
    lock_init(mouse_lock);

    mouse_state.x = mouse_state.y = 0;
    mouse_state.left = mouse_state.middle = mouse_state.right = 0;

    host_state.app_thread_id = GetCurrentThreadId();
    // The window procedure posts to this thread while the window is being
    // created, so its message queue must exist first.
    MSG probe;
    PeekMessageA(&probe, nullptr, WM_USER, WM_USER, PM_NOREMOVE);

    // _beginthreadex rather than CreateThread, so that the C runtime is set
    // up for the GUI thread too.
    uintptr_t thread = _beginthreadex(nullptr, 0, gui_thread_entry, nullptr, 0, nullptr);
    if (thread == 0) {
        startup_failure("ERROR: CANNOT CREATE THREAD");
        return 0;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));

    WaitForSingleObject(host_state.startup_semaphore, INFINITE);
    CloseHandle(host_state.startup_semaphore);
    host_state.startup_semaphore = nullptr;

    reserve_std_descriptors();
    int argc = 0;
    char** argv = nullptr;
    split_command_line(command_line, &argc, &argv);
    STEP_STAMP(app_started);
    app_main(argc, argv);

    host_state.destroyed_by_return.store(1);
    post_window_message_until_sent(host_state.window, WM_DESTROY);
    for (;;)
        Sleep(INFINITE);
}
