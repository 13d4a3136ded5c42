"""Presses made while the tool is busy with an attempt: each one is kept and
acted on once the attempt ends, in order, clicks on TEST as further attempts
and clicks into a field with the keys typed after them landing there; and
fast input, clicks 10 ms apart and keys 2 ms apart."""
import os
import socket
import tempfile
import threading
import time

from blackbox_driver import (ADDRESS_FIELD, BUTTON, CLOSED, OK, PORT_FIELD, Failure, check,
                             refusing_port, restart_with_log, silent_listener)


class CountingListener:
    """Accepts and closes every connection and keeps the client's port of
    each, so that a case counts the attempts that reached it."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(64)
        self.port = self.socket.getsockname()[1]
        self.client_ports = []
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, peer = self.socket.accept()
            except OSError:
                return
            with self.lock:
                self.client_ports.append(peer[1])
            connection.close()

    def wait_for(self, count, timeout):
        """The client ports once count connections came (at most timeout s)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if len(self.client_ports) >= count:
                    return list(self.client_ports)
            time.sleep(0.02)
        with self.lock:
            return list(self.client_ports)


def at(s, rect, dx=None):
    """Screen coordinates of a point of a rectangle of the client area."""
    return (str(s.client[0] + rect[0] + (rect[2] // 2 if dx is None else dx)),
            str(s.client[1] + rect[1] + rect[3] // 2))


def with_log(s):
    path = os.path.join(tempfile.mkdtemp(dir=s.args.artifacts), "veldra.log")
    restart_with_log(s, path)
    return path


def failed_attempts(path):
    """Every attempt that failed leaves one line of CS_connect()."""
    with open(path) as f:
        return sum("in CS_connect()" in line for line in f)


def retype_port(s, port, delay="10"):
    """An instant click at the right end of the port field, then keys that
    replace its text; the focus then goes on to TEST."""
    x, y = at(s, PORT_FIELD, PORT_FIELD[2] - 3)
    s.xdotool("mousemove", x, y, "click", "1", "key", "--delay", delay, "End")
    s.xdotool("key", "--delay", delay, "--repeat", "8", "BackSpace")
    s.xdotool("type", "--delay", delay, str(port))


def sentinel_attempt(s, listener):
    """One more attempt, to a listener of its own, made after everything
    else: once it has arrived, every earlier press has been acted on."""
    retype_port(s, listener.port)
    s.keys("Tab", "Return")
    check(len(listener.wait_for(1, 10)) == 1, "the last attempt did not come")


def case_presses_during_an_attempt(s):
    """During an attempt that gets no answer: a click into the port field and
    keys that change the port, then a held click and an instant right click
    on TEST. The keys land in the port field at once; once the attempt has
    timed out, each click is an attempt of its own to the new port (a new
    connection, from a port of its own)."""
    log = with_log(s)
    silent, fillers = silent_listener()
    listener = CountingListener()
    s.press_test("127.0.0.1", silent.getsockname()[1])
    pressed = time.monotonic()
    time.sleep(0.3)
    retype_port(s, listener.port, delay="30")
    s.click(BUTTON)
    s.instant_click(BUTTON, button="3")
    check(time.monotonic() - pressed < 3.5, "the input took too long to come during the attempt")
    ports = listener.wait_for(2, 10)
    check(len(ports) == 2 and ports[0] != ports[1],
          f"connections from client ports {ports}, expected 2 from ports of their own")
    s.wait_for_result(OK, 3)
    check(failed_attempts(log) == 1, "the first attempt did not time out alone")
    sentinel_attempt(s, CountingListener())
    check(len(listener.wait_for(3, 0)) == 2, "a click on TEST started more than one attempt")
    del fillers


def case_fast_clicks_on_test(s):
    """Instant clicks on TEST 10 ms apart, left and right, against a refused
    port: each one is an attempt."""
    log = with_log(s)
    closed, refused = refusing_port()
    s.press_test("127.0.0.1", refused)
    s.wait_for_result(CLOSED, 5)
    x, y = at(s, BUTTON)
    s.xdotool("mousemove", x, y, "click", "--repeat", "3", "--delay", "10", "1",
              "sleep", "0.01", "click", "--repeat", "3", "--delay", "10", "3")
    sentinel_attempt(s, CountingListener())
    attempts = failed_attempts(log)
    check(attempts == 7, f"{attempts} attempts failed, expected 7 (the first press and 6 clicks)")
    del closed


def case_close_with_presses_queued(s):
    """Alt+F4 during an attempt ends the tool at once, whatever clicks wait."""
    silent, fillers = silent_listener()
    s.press_test("127.0.0.1", silent.getsockname()[1])
    time.sleep(0.3)
    x, y = at(s, BUTTON)
    s.xdotool("mousemove", x, y, "click", "--repeat", "6", "--delay", "10", "1")
    start = time.monotonic()
    s.keys("alt+F4")
    check(s.exit_code(5) == 0, "closing must end the tool with exit code 0")
    check(time.monotonic() - start < 2, "closing with clicks queued must end the tool at once")
    del fillers


FAST_TEXT = "aab00B.11zzZ-x9Q9q:y"


def settled_grab(s, rect, timeout=3):
    """The picture of rect once two looks 100 ms apart agree."""
    deadline = time.monotonic() + timeout
    before = s.grab(rect)
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = s.grab(rect)
        if now == before:
            return now
        before = now
    raise Failure("the picture did not settle")


def case_fast_keys_after_a_click_while_busy(s):
    """Keys typed 2 ms apart after a click into the address field that came
    while the tool was busy: right after an instant click on TEST, and during
    an attempt (a right click there). The click is acted on once the tool is
    free, and every key then lands in the field."""
    closed, refused = refusing_port()
    silent, fillers = silent_listener()
    s.set_field(ADDRESS_FIELD, "127.0.0.1" + FAST_TEXT)
    s.keys("Tab")
    expected = settled_grab(s, ADDRESS_FIELD)
    field_x, field_y = at(s, ADDRESS_FIELD, ADDRESS_FIELD[2] - 3)
    button_x, button_y = at(s, BUTTON)
    for port, gap, button in ((refused, "0", "1"), (silent.getsockname()[1], "0.3", "3")):
        s.set_field(ADDRESS_FIELD, "127.0.0.1")
        s.set_field(PORT_FIELD, str(port))
        s.xdotool("mousemove", button_x, button_y, "click", "1", "sleep", gap,
                  "mousemove", field_x, field_y, "click", button,
                  "type", "--delay", "2", FAST_TEXT)
        s.keys("Tab")
        deadline = time.monotonic() + 8
        while s.grab(ADDRESS_FIELD) != expected:
            check(time.monotonic() < deadline,
                  f"keys typed 2 ms apart after a click {gap} s after TEST did not all"
                  " reach the address field")
            time.sleep(0.05)
    del closed, fillers
