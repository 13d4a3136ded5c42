// The host runtime zerud32 for the application: its entry.
//
// Reading guide: the process entry (entry.cpp) starts the GUI thread, waits
// for the window, builds argc and argv and calls app_main on the application
// thread; the host's other parts are declared by audience beside this file:
// zerud32_form.h (the form layer's input calls and lock), zerud32_net.h (the
// connection layer's waits and socket messages), zerud32_caret.h (the
// painter's caret calls), and zerud32_wait.h, which the two layers on the
// application thread share.
#pragma once

// The application: called on the application thread with argc and argv; its
// return value is ignored (the process then ends with exit code 0, or the
// one set_exit_code gave).
int app_main(int argc, char** argv);

// The process's exit code once app_main returns; closing the window ends it
// with 0 whatever was set.
void set_exit_code(int code);
