// Child program: gives its window a size, shows it and waits for input
// forever, so that only closing the window ends it.
#include "host/zerud32_app.h"
#include "host/zerud32_form.h"

int app_main(int, char**)
{
    set_window_sizes(200, 100);
    MoveWindow(host_window(), 10, 10, 200, 100, TRUE);
    show_main_window();
    for (;;) {
        wait_for_input(WAIT_KEY | WAIT_MOUSE, 0);
        while (key_available())
            get_key();
    }
}
