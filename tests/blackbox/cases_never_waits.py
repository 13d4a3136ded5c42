"""Input made while a test runs is handled at once: keys typed during a
lookup or an attempt show within 0.3 s, the verdict still comes and stays,
Escape cancels the test with nothing left pending, and each click on TEST is
a test of its own once the running one ends."""
import subprocess
import time

from blackbox_driver import (ADDRESS_FIELD, BUTTON, CLOSED, PORT_FIELD, check, refusing_port,
                             silent_listener)
from cases_presses import at, failed_attempts, retype_port, with_log

# On the virtual desktop and one window manager.
CASE_DESKTOPS = ("virtual", "openbox")

SHOWN_WITHIN_S = 0.3


def shows_change(s, rect, before, within):
    """Whether the rectangle's pixels change within the seconds given."""
    deadline = time.monotonic() + within
    while time.monotonic() < deadline:
        if s.grab(rect) != before:
            return True
        time.sleep(0.02)
    return False


def pending_connects(port):
    """The connections to the port still being made, as the system lists
    them (the tool's sockets live in the wineserver, in this namespace)."""
    out = subprocess.run(["ss", "-Htn", "state", "syn-sent", f"( dport = :{port} )"],
                         capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if line.strip()]


def case_keys_during_a_lookup_and_escape(s):
    # The name server never answers: the lookup would take about 10 s.
    s.press_test("nobody-answers.silent.invalid", "80")
    s.wait_for_detail("looking up nobody-answers.silent.invalid", 3)
    time.sleep(1)
    s.click(PORT_FIELD)
    before = s.grab(PORT_FIELD)
    s.send_keys("End")
    s.send_text("9")
    check(shows_change(s, PORT_FIELD, before, SHOWN_WITHIN_S),
          "a key typed during the lookup did not show within 0.3 s")
    start = time.monotonic()
    s.keys("Escape")
    s.wait_for_detail("cancelled", SHOWN_WITHIN_S + 0.2)
    check(time.monotonic() - start < SHOWN_WITHIN_S + 0.2, "Escape took too long")
    check(s.shown_result() == "", "the result line is not blank after Escape")
    # The lookup's late answer is dropped: nothing changes when it comes.
    time.sleep(10)
    check(s.shown_result() == "", "the cancelled lookup's verdict was shown")


def case_escape_cancels_an_attempt(s):
    log = with_log(s)
    silent, fillers = silent_listener()
    port = silent.getsockname()[1]
    # The listener's own fillers that went unanswered stay pending.
    fillers_pending = pending_connects(port)
    s.press_test("127.0.0.1", port)
    s.wait_for_detail("connecting to 127.0.0.1", 2)
    time.sleep(1)
    check(len(pending_connects(port)) == len(fillers_pending) + 1,
          f"the attempt: {pending_connects(port)}")
    start = time.monotonic()
    s.keys("Escape")
    s.wait_for_detail("cancelled", SHOWN_WITHIN_S + 0.2)
    check(time.monotonic() - start < SHOWN_WITHIN_S + 0.2, "Escape took too long")
    check(s.shown_result() == "", "the result line is not blank after Escape")
    check(pending_connects(port) == fillers_pending, f"left pending: {pending_connects(port)}")
    # No verdict comes at the time-out; the log says what happened.
    time.sleep(3.5)
    check(s.shown_result() == "", "a verdict came after Escape")
    with open(log) as f:
        text = f.read()
    check("outcome=cancelled" in text and "verdict=cancelled" in text, f"the log: {text}")
    check(failed_attempts(log) == 0, "the cancelled attempt was logged as failed")
    # Escape with nothing running does nothing.
    s.keys("Escape")
    time.sleep(0.3)
    s.wait_for_detail("cancelled", 1)
    del fillers


def case_many_keys_during_an_attempt(s):
    silent, fillers = silent_listener()
    port = silent.getsockname()[1]
    s.press_test("127.0.0.1", port)
    pressed = time.monotonic()
    time.sleep(0.3)
    # 200 characters 5 ms apart at the end of the address field: it holds
    # 64 characters in all and keeps the first ones typed.
    typed = "".join(chr(ord("a") + i % 26) for i in range(200))
    x, y = at(s, ADDRESS_FIELD)
    s.xdotool("mousemove", x, y, "click", "1", "key", "End")
    s.xdotool("type", "--delay", "5", typed)
    s.keys("ctrl+c")
    time.sleep(0.3)
    expected = ("127.0.0.1" + typed)[:64]
    check(s.clipboard() == expected, f"the field holds {s.clipboard()!r}")
    check(time.monotonic() - pressed < 3.9, "the keys took as long as the attempt")
    s.wait_for_result(CLOSED, 5)
    elapsed = time.monotonic() - pressed
    check(3.9 <= elapsed <= 4.6, f"the verdict came {elapsed:.1f} s after the press")
    time.sleep(0.5)
    check(s.shown_result() == CLOSED, "the verdict did not stay")
    del fillers


def case_clicks_during_an_attempt(s):
    log = with_log(s)
    silent, fillers = silent_listener()
    closed, refused = refusing_port()
    s.press_test("127.0.0.1", silent.getsockname()[1])
    time.sleep(0.3)
    # The port changed during the attempt: the clicks' tests take the new one.
    retype_port(s, refused, delay="10")
    x, y = at(s, BUTTON)
    s.xdotool("mousemove", x, y, "click", "--repeat", "20", "--delay", "40", "1")
    # A press's line comes after its attempt's failure line: wait for the
    # press lines themselves.
    def logged_presses():
        with open(log) as f:
            return [line for line in f if " : press " in line]
    deadline = time.monotonic() + 15
    while len(logged_presses()) < 21 and time.monotonic() < deadline:
        time.sleep(0.1)
    # More than 21 would come now, if any.
    time.sleep(0.5)
    presses = logged_presses()
    check(len(presses) == 21, f"{len(presses)} press lines, expected the first and 20 more")
    check(failed_attempts(log) == 21, f"{failed_attempts(log)} failed attempts, expected 21")
    check(all(f'port="{refused}"' in line for line in presses[1:]),
          "a click's test did not take the port as it was then")
    del fillers, closed
