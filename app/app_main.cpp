// Placeholder application until the port checker is built: it gives the
// hidden window a size, shows it and waits for input until the user closes it.
#include "host/zerud32.h"

int app_main(int, char**)
{
    constexpr int WIDTH = 320, HEIGHT = 160;
    set_window_sizes(WIDTH, HEIGHT);
    MoveWindow(host_window(), 100, 100, WIDTH, HEIGHT, TRUE);
    show_main_window();
    for (;;) {
        wait_for_input(WAIT_KEY | WAIT_MOUSE, 0);
        while (key_available())
            get_key();
    }
}
