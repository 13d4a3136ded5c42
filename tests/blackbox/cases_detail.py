"""The detail line under the verdict: what a press is doing while it runs,
and why its verdict, read from the screen; Ctrl+C on TEST copies the
result, read back from the Windows clipboard by another Wine program."""
import time

from blackbox_driver import (BAD_IP, BAD_PORT, BUTTON, CLOSED, OK, PORT_FIELD, at_a_shared_port,
                             check, open_listener, refusing_port, silent_listener)

# On the virtual desktop and one window manager.
CASE_DESKTOPS = ("virtual", "openbox")


FACE_GREY = (0xC0, 0xC0, 0xC0)


def copied_result(s):
    """Ctrl+C on TEST (the focus is there after a press); the clipboard's text."""
    s.keys("ctrl+c")
    time.sleep(0.3)
    return s.clipboard()


def case_detail_verdicts(s):
    listener = open_listener()
    port = str(listener.getsockname()[1])
    closed, refused = refusing_port()
    (r6, _), both_refused = at_a_shared_port(refusing_port, "::1", "127.0.0.1")
    r4 = refusing_port(both_refused)
    # Fixed texts: the pixels of each are compared at once.
    for address, typed_port, verdict, detail in (
            ("", port, BAD_IP, "no address given"),
            ("192.168.", port, BAD_IP, "not a complete IPv4 address"),
            ("1::2::3", port, BAD_IP, "not a valid IPv6 address"),
            ("[::1]:80", port, BAD_IP, "put the port in the PORT field"),
            ("0.0.0.0", port, BAD_IP, "not a host address"),
            ("nowhere.invalid", port, BAD_IP, "host name not found"),
            ("x.servfail.invalid", port, BAD_IP, "name server failed or did not answer"),
            ("127.0.0.1", "0", BAD_PORT, "port must be 1 to 65535"),
            ("dual.veldra.test", str(both_refused), CLOSED, "2 addresses: 2 refused")):
        s.press_test(address, typed_port)
        s.wait_for_result(verdict, 5)
        s.wait_for_detail(detail, 1)
        check(copied_result(s) == f"{address} port {typed_port}{verdict} - {detail}",
              f"the clipboard holds {s.clipboard()!r} for {address!r}")
        s.clear_result()
    # Times vary: the clipboard gives the text, the screen must show it.
    for address, typed_port, verdict, start in (("127.0.0.1", port, OK, "open in "),
                                                ("::1", str(refused), CLOSED, "refused in ")):
        s.press_test(address, typed_port)
        s.wait_for_result(verdict, 5)
        copied = copied_result(s)
        prefix = f"{address} port {typed_port}{verdict} - "
        check(copied is not None and copied.startswith(prefix + start), f"copied {copied!r}")
        s.wait_for_detail(copied[len(prefix):], 1)
        s.clear_result()
    del closed, r6, r4


def case_detail_progress(s):
    # A lookup that the name server never answers (about 10 s), with a name
    # longer than the line: its first 37 characters and "...".
    name = "a-name-longer-than-the-line.silent.invalid"
    s.press_test(name, "80")
    s.wait_for_detail(("looking up " + name)[:37] + "...", 3)
    # Nothing of it is painted around the line: to its left and right, and
    # below it down to the client area's edge, the form's grey alone.
    for rect in ((0, 92, 10, 16), (290, 92, 10, 16), (0, 108, 300, 2)):
        pixels = {p for row in s.grab(rect) for p in row}
        check(pixels == {FACE_GREY}, f"around the detail line at {rect}: {pixels}")
    s.wait_for_result(BAD_IP, 20)
    s.wait_for_detail("name server failed or did not answer", 1)
    s.clear_result()
    # A silent port: the address tried, then the time-out in seconds.
    (listener, fillers), port = at_a_shared_port(silent_listener, "127.0.0.1", "::1")
    port = str(port)
    s.press_test("127.0.0.1", port)
    s.wait_for_detail("connecting to 127.0.0.1", 2)
    check(s.shown_result() == "", "the result line changed during the attempt")
    s.wait_for_result(CLOSED, 6)
    s.wait_for_detail("no answer in 4 s from 127.0.0.1", 1)
    s.clear_result()
    silent6, fillers6 = silent_listener(int(port), "::1")
    s.press_test("dual.veldra.test", port)
    s.wait_for_detail("connecting to ::1 and 1 more", 2)
    s.wait_for_result(CLOSED, 6)
    s.wait_for_detail("2 addresses: 2 no answer", 1)
    # The old verdict stays while the next press runs; its detail says what
    # the press does.
    s.keys("Return")
    s.wait_for_detail("connecting to ::1 and 1 more", 2)
    check(s.shown_result() == CLOSED, "the old verdict went before the new one")
    s.wait_for_detail("2 addresses: 2 no answer", 6)
    check(s.shown_result() == CLOSED, "the new verdict is not shown")
    del fillers, fillers6, silent6


def case_detail_cleared_and_copy(s):
    listener = open_listener()
    port = str(listener.getsockname()[1])
    s.press_test("127.0.0.1", port)
    s.wait_for_result(OK, 5)
    check(copied_result(s).startswith(f"127.0.0.1 port {port}: OK (PORT OUVERT) - open in "),
          f"the clipboard holds {s.clipboard()!r}")
    # A key that edits a field clears both lines.
    s.click(PORT_FIELD)
    s.send_keys("End", "BackSpace")
    s.wait_for_result("", 5)
    s.wait_for_detail("", 1)
    # In a field Ctrl+C copies the field; on TEST, with no result, nothing.
    s.keys("ctrl+c")
    time.sleep(0.3)
    field = port[:-1]
    check(s.clipboard() == field, f"the field's copy: {s.clipboard()!r}")
    s.move_focus(BUTTON, "Tab")
    s.keys("ctrl+c")
    time.sleep(0.3)
    check(s.clipboard() == field, f"Ctrl+C without a result changed the clipboard: "
                                  f"{s.clipboard()!r}")
    # Blanks around the typed texts are not copied.
    s.fill_fields("  127.0.0.1 ", " " + port + " ")
    s.keys("Return")
    s.wait_for_result(OK, 5)
    copied = copied_result(s)
    check(copied.startswith(f"127.0.0.1 port {port}: OK (PORT OUVERT) - "),
          f"the clipboard holds {copied!r}")
    s.wait_for_detail(copied.split(" - ", 1)[1], 1)
