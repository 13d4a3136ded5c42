// Child program: runs a script of form-layer calls given on the command line
// and, if the script gets to its end, returns from app_main (exit code 0). A
// script is meant to end in a fatal error, so a child that exits with 0 ran
// application code after a failed check.
//
// Commands, each followed by its arguments:
//   log PATH                 open the trace log at PATH
//   icons PATH               write this process's handles of the standard
//                            warning, error, information and question icons
//   font FACE HEIGHT         set_font
//   main WIDTH HEIGHT        first create_screen with that client size
//   screen X Y W H           create_screen (nested once a main screen exists)
//   text X Y W H ID          create_text
//   edit X Y W H LENGTH ID   create_edit
//   button X Y W H LABEL ID  create_button
//   text_put TEXT ID, edit_put TEXT ID, edit_get SIZE ID, edit_get2 SIZE ID
//   fail_alloc N             the Nth allocation from here on fails, once
//
// The allocation failures come from malloc and calloc, which this program's
// link wraps (--wrap), so the layers' own calls can be made to fail.
#include "host/zerud32_app.h"
#include "support/support.h"
#include "win/win.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __wrap_malloc(std::size_t size);
void* __wrap_calloc(std::size_t count, std::size_t size);
}

namespace {

// Allocations of the application thread still to succeed before one fails;
// negative: none fails.
std::atomic<int> allocations_before_failure{-1};
std::atomic<DWORD> failing_thread{0};

bool this_allocation_fails()
{
    if (GetCurrentThreadId() != failing_thread.load() || allocations_before_failure.load() < 0)
        return false;
    return allocations_before_failure.fetch_sub(1) == 0;
}

int number(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

} // namespace

void* __wrap_malloc(std::size_t size)
{
    return this_allocation_fails() ? nullptr : __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    return this_allocation_fails() ? nullptr : __real_calloc(count, size);
}

int app_main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    std::size_t i = 0;
    auto next = [&]() -> const char* { return i < words.size() ? words[i++].c_str() : ""; };
    auto next_number = [&]() { return number(next()); };
    while (i < words.size()) {
        std::string command = next();
        if (command == "log") {
            std::string path = next();
            log_open(path.c_str(), (path + ".bak").c_str(), 1 << 20, 0, 0, 0);
        } else if (command == "icons") {
            FILE* out = std::fopen(next(), "w");
            if (out == nullptr)
                return 1;
            for (const char* icon : {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION})
                std::fprintf(out, "%p\n", static_cast<void*>(LoadIconA(nullptr, icon)));
            std::fclose(out);
        } else if (command == "font") {
            std::string face = next();
            set_font(face.c_str(), next_number());
        } else if (command == "main") {
            int32_t width = next_number(), height = next_number();
            int32_t left = 0, top = 0, right = 0, bottom = 0;
            get_border_sizes(&left, &top, &right, &bottom);
            create_screen(10, 10, left + right + width, top + bottom + height, "F");
        } else if (command == "screen") {
            int32_t x = next_number(), y = next_number(), w = next_number(), h = next_number();
            create_screen(x, y, w, h, "N");
        } else if (command == "text") {
            int32_t x = next_number(), y = next_number(), w = next_number(), h = next_number();
            create_text(x, y, w, h, next_number());
        } else if (command == "edit") {
            int32_t x = next_number(), y = next_number(), w = next_number(), h = next_number();
            int32_t length = next_number();
            create_edit(x, y, w, h, length, next_number());
        } else if (command == "button") {
            int32_t x = next_number(), y = next_number(), w = next_number(), h = next_number();
            std::string label = next();
            create_button(x, y, w, h, label.c_str(), next_number());
        } else if (command == "text_put" || command == "edit_put") {
            std::string text = next();
            if (command == "text_put")
                text_put(text.c_str(), next_number());
            else
                edit_put(text.c_str(), next_number());
        } else if (command == "focus_put") {
            focus_put(next_number());
        } else if (command == "edit_get" || command == "edit_get2") {
            int32_t size = next_number();
            std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 1));
            if (command == "edit_get")
                edit_get(buffer.data(), size, next_number());
            else
                edit_get2(buffer.data(), size, next_number());
        } else if (command == "fail_alloc") {
            failing_thread.store(GetCurrentThreadId());
            allocations_before_failure.store(next_number() - 1);
        } else {
            std::fprintf(stderr, "fatal_child: unknown command %s\n", command.c_str());
            return 1;
        }
    }
    return 0;
}
