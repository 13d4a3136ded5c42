"""Keys and clicks: editing, pressing TEST, instant clicks, closing the window;
characters that the fields cannot hold, and the line that a paste takes."""
import time

from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BUTTON, CLOSED, OK, PORT_FIELD,
                             address_after_typing, check, clear_field, open_listener, probe,
                             refusing_port, runs_on, silent_listener)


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


@runs_on("virtual", "openbox")
def case_typed_character_without_exact_form(s):
    """Omega is in the fields' OEM code page but is drawn as "O" in the ANSI
    one: typed, it is refused, never taken as a look-alike. xdotool types e
    acute and Omega alike through a key that it maps for them, so the e acute
    that reaches the field shows that the Omega was typed too; a plain letter
    comes first, since under Wine the first such key typed into a fresh
    window can be lost."""
    clear_field(s, ADDRESS_FIELD)
    expected = address_after_typing(s, "a\u00e9x")
    clear_field(s, ADDRESS_FIELD)
    check(address_after_typing(s, "a\u00e9\u03a9x") == expected,
          "typing a, e acute, Omega, x did not leave a, e acute, x")


def set_clipboard(s, text):
    """Puts Unicode text on the Windows clipboard from another Wine program;
    \\n, \\r, \\t and \\uXXXX in text are escapes for the probe."""
    code, out = probe(s.args, "setclipboard", text)
    check(code == 0, f"the probe could not set the clipboard: {out!r}")


@runs_on("virtual", "openbox")
def case_pasted_line(s):
    """A line copied with its end pastes as the line, which then tests that
    address; a text holding a character that the fields cannot hold is not
    pasted and leaves the field and the verdict as they were."""
    listener = open_listener()
    clear_field(s, ADDRESS_FIELD)
    typed = address_after_typing(s, "127.0.0.1")
    clear_field(s, ADDRESS_FIELD)
    set_clipboard(s, "127.0.0.1\\n")
    s.keys("ctrl+v")
    s.move_focus(PORT_FIELD, "Tab")
    check(s.grab(ADDRESS_FIELD) == typed, "the pasted line does not show as the typed address")
    s.empty_field(PORT_FIELD)
    s.type_into(PORT_FIELD, str(listener.getsockname()[1]))
    s.move_focus(BUTTON, "Tab")
    s.click(BUTTON)
    s.wait_for_result(OK, 5)
    # Into the field with the address, at its end: Omega and x are refused
    # whole, so the field still holds the address and the verdict stays.
    set_clipboard(s, "\\u03a9x")
    s.click(ADDRESS_FIELD, dx=ADDRESS_FIELD[2] - 3)
    s.keys("ctrl+v")
    s.move_focus(PORT_FIELD, "Tab")
    check(s.grab(ADDRESS_FIELD) == typed, "a refused paste changed the address field")
    check(s.shown_result() == OK, "a refused paste cleared the verdict")
