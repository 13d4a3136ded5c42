"""What only a window manager brings about: its own keys, other windows, maximize and resize, a release outside the window."""
import subprocess
import time

from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BUTTON, CAPTION, Failure, OK, PORT_FIELD,
                             QUIET, check, check_letters_after, open_listener, probe, read_ppm)


def case_alt_space_menu(s):
    """The manager's window menu takes the Alt release."""
    def menu():
        s.keys("alt+space")
        time.sleep(0.5)
        s.keys("Escape")
        time.sleep(0.3)
    check_letters_after(s, menu)


def case_alt_tab_cycle(s):
    """Alt held over a Tab cycle that ends on the window."""
    s.other_window()

    def cycle():
        s.xdotool("keydown", "alt", "sleep", "0.1", "key", "Tab", "sleep", "0.3", "key", "Tab",
                  "sleep", "0.3", "keyup", "alt")
        time.sleep(0.3)
    check_letters_after(s, cycle)


def case_shift_held_on_focus(s):
    """Shift goes down in another window; Tab once this window has the focus
    moves back."""
    own = s.window_id()
    other = s.other_window()
    s.click(PORT_FIELD)
    s.xdotool("windowactivate", "--sync", other)
    time.sleep(0.3)
    address, port = s.grab(ADDRESS_FIELD), s.grab(PORT_FIELD)
    s.xdotool("keydown", "shift", "sleep", "0.1", "windowactivate", "--sync", own)
    time.sleep(0.3)
    s.xdotool("key", "Tab", "sleep", "0.1", "keyup", "shift")
    # Shift+Tab led to the address field; two Tabs move on to the button, so
    # that no caret is in either field when they are compared.
    s.type("9")
    s.keys("Tab", "Tab")
    time.sleep(0.3)
    s.wait_for_change(ADDRESS_FIELD, address, 2, "Shift+Tab did not move back to the address field")
    check(s.grab(PORT_FIELD) == port, "the port field changed")


def case_fixed_size(s):
    """Neither maximizing (the manager's action, a double click on the title
    bar) nor sizing the frame changes the window or leaves a pixel stale."""
    own = s.window_id()
    s.keys("Tab", "Tab")  # to the button: no blinking caret in the picture
    time.sleep(0.5)
    before = s.screen()
    x = s.client[0] + s.client[2] // 2
    actions = (
        ("maximize", ["wmctrl", "-i", "-r", own, "-b", "add,maximized_vert,maximized_horz"]),
        ("double click on the title bar",
         ["xdotool", "mousemove", str(x), str(s.client[1] - 8), "click", "--repeat", "2",
          "--delay", "80", "1", "mousemove", "1010", "750"]),
        ("frame resize", ["xdotool", "windowsize", own, "640", "400"]),
    )
    for what, command in actions:
        subprocess.run(command, check=True, **QUIET)
        time.sleep(1)
        code, out = probe(s.args, "rect", CAPTION)
        check(code == 0 and tuple(int(v) for v in out.split()) == s.client,
              f"after the {what} the client area is {out.strip()}, not {s.client}")
        after = s.screen()
        if after != before:
            width, _, old_rows = read_ppm(before)
            _, _, new_rows = read_ppm(after)
            changed = [(x, y) for y, (a, b) in enumerate(zip(old_rows, new_rows))
                       for x in range(width) if a[x] != b[x]]
            xs, ys = [p[0] for p in changed], [p[1] for p in changed]
            s.save_screenshot("changed_by_" + what.replace(" ", "_"))
            raise Failure(f"the {what} changed {len(changed)} pixels of the screen, within "
                          f"x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")
    s.set_field(ADDRESS_FIELD, "no-such-host.invalid")
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)


def case_release_outside(s):
    """A press on TEST released outside the window: the result and the
    released look at once, and keys typed next are handled at once."""
    listener = open_listener()
    s.set_field(PORT_FIELD, str(listener.getsockname()[1]))
    s.set_field(ADDRESS_FIELD, "127.0.0.1")
    s.keys("Tab", "Tab")  # the focus on the button, as after the press
    time.sleep(0.3)
    released = s.grab(BUTTON)
    x = s.client[0] + BUTTON[0] + BUTTON[2] // 2
    y = s.client[1] + BUTTON[1] + BUTTON[3] // 2
    s.xdotool("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.3",
              "mousemove", "1000", "740", "sleep", "0.3", "mouseup", "1")
    s.wait_for_result(OK, 2)
    deadline = time.monotonic() + 2
    while s.grab(BUTTON) != released:
        check(time.monotonic() < deadline, "TEST stays drawn pressed")
        time.sleep(0.05)
    field = s.grab(ADDRESS_FIELD)
    s.keys("Tab")  # from the button to the address field
    s.type("9")
    s.keys("Tab")
    s.wait_for_change(ADDRESS_FIELD, field, 2, "a key typed after the release was not handled")
    s.wait_for_result("", 2)
