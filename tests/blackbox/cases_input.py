"""Keys and clicks: editing, pressing TEST, instant clicks, closing the window."""
import time

from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BUTTON, CLOSED, OK, PORT_FIELD, check,
                             open_listener, refusing_port, silent_listener)


def case_editing_and_pressing(s):
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)
    # Moving the focus alone keeps the result; the first change clears it.
    s.move_focus(PORT_FIELD, "Tab", "Tab")  # button -> address -> port
    check(s.shown_result() == BAD_IP, "moving the focus cleared the result")
    s.type("x")
    s.wait_for_result("", 3)
    # Enter on the button presses it, Alt+T does nothing.
    s.set_field(ADDRESS_FIELD, "no-such-host.invalid")
    s.keys("Tab", "Tab")  # address -> port -> button
    s.keys("Return")
    s.wait_for_result(BAD_IP, 5)
    s.set_field(PORT_FIELD, "1")
    s.wait_for_result("", 3)
    s.keys("alt+t")
    time.sleep(0.5)
    check(s.shown_result() == "", "Alt+T pressed the button")


def case_instant_clicks(s):
    """Clicks with no hold at all, into a field and on TEST: each must count.
    The port alternates between an open and a refusing one, so that every
    press shows a result of its own, and typing after each click into the
    port field clears the result only if that click moved the focus there
    (it is on TEST after each press)."""
    listener = open_listener()
    closed, refused = refusing_port()
    s.set_field(ADDRESS_FIELD, "127.0.0.1")
    ports = [listener.getsockname()[1], refused]
    for i in range(8):
        port, expected = (ports[0], OK) if i % 2 == 0 else (ports[1], CLOSED)
        s.instant_click(PORT_FIELD, dx=PORT_FIELD[2] - 3)
        s.keys("End")
        s.xdotool("key", "--delay", "10", "--repeat", "8", "BackSpace")
        s.type(str(port))
        if i > 0:
            s.wait_for_result("", 3)
        # Right and left button alike.
        s.instant_click(BUTTON, button="3" if i % 4 == 3 else "1")
        s.wait_for_result(expected, 5)
    del closed


def case_close(s):
    s.keys("alt+F4")
    check(s.exit_code(5) == 0, "closing the window must end the tool with exit code 0")


def case_close_during_attempt(s):
    listener, fillers = silent_listener()
    s.press_test("127.0.0.1", listener.getsockname()[1])
    time.sleep(1)
    start = time.monotonic()
    s.keys("alt+F4")
    check(s.exit_code(5) == 0, "closing during an attempt must end the tool with exit code 0")
    check(time.monotonic() - start < 2, "closing during an attempt must end the tool at once")
