// Running a built program of the suite as a child process and looking at
// what it shows.
#pragma once

#include <windows.h>

#include <string>

struct child_process {
    HANDLE process = nullptr;
    DWORD process_id = 0;
};

// Path of a program that lies beside the running test program.
std::string sibling_program(const char* file_name);

// What the child gets as standard input, output and error.
enum class child_std { inherited, nul_device };

// Starts "program" args. Returns false when the program cannot be started.
bool start_child(child_process& child, const std::string& program, const std::string& args,
                 child_std std_handles = child_std::inherited);

// Waits up to timeout_ms; returns true with the exit code when it ended.
bool wait_child(child_process& child, DWORD timeout_ms, DWORD* exit_code);

// Ends a child that is still running (a test that failed half-way) and
// releases its handle.
void end_child(child_process& child);

// Waits up to timeout_ms for a visible or hidden top-level window of the
// child with the given class name (null for any) and returns it.
HWND find_child_window(const child_process& child, const char* class_name, DWORD timeout_ms);

// A message box's title, its text and its icon (compare with the system's
// standard icons, which are shared handles). read_message_box returns false
// when the window is no message box.
struct message_box_view {
    std::string title;
    std::string text;
    HICON icon = nullptr;
};
bool read_message_box(HWND box, message_box_view* view);
