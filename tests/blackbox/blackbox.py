#!/usr/bin/env python3
"""Black-box tests of the built veldra.exe, driven as a user would drive it.

The tool runs as its own process under Wine, either in the suite's virtual
desktop or (--desktop wm) as a plain X window under a real window manager, as
on a user's own display (tools/wm-display.sh makes that display and prefix);
input is real X keyboard and mouse events (xdotool), and results are read from
the screen: the result line is compared pixel for pixel with a rendering of
each expected text. Connections go to loopback listeners made here, inside
the suite's network namespace, and to the remote test host that the test
environment puts behind a slow link (tools/remote-host.sh).

Usage: blackbox.py --exe VELDRA --probe PROBE --artifacts DIR [--desktop wm] CASE
"""
import argparse
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import wine_start  # noqa: E402  (starts under Wine, with retries of failed starts)

CAPTION = "VELDRA Version 3"
# The form, in client coordinates: (x, y, width, height).
ADDRESS_FIELD = (70, 10, 140, 18)
PORT_FIELD = (70, 30, 60, 18)
BUTTON = (20, 70, 60, 20)
RESULT = (90, 72, 200, 16)

OK = ": OK (PORT OUVERT)"
CLOSED = ": ERREUR (PORT FERME)"
BAD_IP = ": ERREUR (IP illegale)"
BAD_PORT = ": ERREUR (PORT illegal)"


class Failure(Exception):
    pass


# The X programs that a case starts beside the tool (a second window, the
# manager's actions) read nothing and print nothing into the test's output.
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
         "stderr": subprocess.DEVNULL}


def probe(args, *words):
    """Runs the probe program; returns its exit code and what it printed."""
    return wine_start.run([args.probe, *words])


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------- pictures

def read_ppm(data):
    """Parses a binary PPM (P6) into (width, height, rows of RGB tuples)."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + width * height * 3]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def read_bmp(path):
    """Reads a bottom-up 24-bit BMP into rows of RGB tuples, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        base = offset + y * stride
        rows.append([(data[base + x * 3 + 2], data[base + x * 3 + 1], data[base + x * 3])
                     for x in range(width)])
    return rows


class Session:
    """One running veldra.exe and what the suite knows about it."""

    def __init__(self, args):
        self.args = args
        self.process = None
        self.client = None
        self.rendered = {}
        # The tool's environment; None: the suite's own.
        self.env = None
        self.typed_port = "12000"
        self.others = []

    # ------------------------------------------------------------ process
    def start(self):
        self.started = wine_start.Started([self.args.exe], env=self.env)
        self.process = self.started.process
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            code, out = probe(self.args, "rect", CAPTION)
            if code == 0 and out.split():
                x, y, w, h = (int(v) for v in out.split())
                self.client = (x, y, w, h)
                break
            if self.started.ended_unstarted():
                self.process = self.started.process
                continue
            check(self.process.poll() is None, "veldra.exe ended during start-up")
            time.sleep(0.2)
        check(self.client is not None, "the window did not appear")
        check(self.client[2:] == (300, 110), f"client area is {self.client[2:]}, not 300 x 110")
        self.wait_for_result("", 10)
        # Other scripts (the input soak) drive a session with arguments of
        # their own, on the virtual desktop.
        if getattr(self.args, "desktop", "virtual") == "wm":
            # The manager gives a new window the focus shortly after mapping it.
            own = self.window_id()
            deadline = time.monotonic() + 5
            while subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                 text=True).stdout.strip() != own:
                check(time.monotonic() < deadline, "the window did not get the focus")
                time.sleep(0.05)

    def stop(self):
        for other in self.others:
            other.kill()
            other.wait()
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def exit_code(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"veldra.exe still running {timeout} s after the window was closed")

    # ------------------------------------------------------------ screen
    def grab(self, rect):
        """The pixels of a rectangle of the client area, as rows of RGB tuples."""
        x, y = self.client[0] + rect[0], self.client[1] + rect[1]
        data = subprocess.run(["import", "-window", "root", "-crop",
                               f"{rect[2]}x{rect[3]}+{x}+{y}", "+repage", "-depth", "8",
                               "ppm:-"], capture_output=True, check=True).stdout
        return read_ppm(data)[2]

    def save_screenshot(self, name):
        path = os.path.join(self.args.artifacts, name + ".png")
        x, y, w, h = self.client
        left, top = max(x - 4, 0), max(y - 23, 0)
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{x + w + 4 - left}x{y + h + 4 - top}+{left}+{top}", "+repage", path],
                       check=True)
        return path

    def screen(self):
        """The whole screen, as the raw bytes of a picture."""
        return subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              capture_output=True, check=True).stdout

    def rendering(self, text):
        if text not in self.rendered:
            path = os.path.join(self.args.artifacts, f"expected_{len(self.rendered)}.bmp")
            code, _ = probe(self.args, "render", text, str(RESULT[2]), str(RESULT[3]), path)
            check(code == 0, "the probe could not render " + repr(text))
            self.rendered[text] = read_bmp(path)
        return self.rendered[text]

    def shown_result(self):
        """The expected text that the result line shows now, or None."""
        pixels = self.grab(RESULT)
        for text in ("", OK, CLOSED, BAD_IP, BAD_PORT):
            if pixels == self.rendering(text):
                return text
        return None

    def wait_for_result(self, expected, timeout):
        deadline = time.monotonic() + timeout
        shown = None
        while time.monotonic() < deadline:
            shown = self.shown_result()
            if shown == expected:
                return
            time.sleep(0.05)
        raise Failure(f"result line shows {shown!r}, expected {expected!r}")

    # ------------------------------------------------------------ input
    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], check=True)

    def click(self, rect, dx=None, button="1"):
        """A click as a hand makes it: the button stays down for a moment (the
        tool looks at the buttons only when it next waits for input)."""
        x = self.client[0] + rect[0] + (rect[2] // 2 if dx is None else dx)
        y = self.client[1] + rect[1] + rect[3] // 2
        self.xdotool("mousemove", str(x), str(y), "mousedown", button, "sleep", "0.15",
                     "mouseup", button)

    def instant_click(self, rect, dx=None, button="1"):
        """A click whose press and release come back to back, as a touchpad
        tap or a remote desktop gives them."""
        x = self.client[0] + rect[0] + (rect[2] // 2 if dx is None else dx)
        y = self.client[1] + rect[1] + rect[3] // 2
        self.xdotool("mousemove", str(x), str(y), "click", button)

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def type(self, text):
        if text:
            self.xdotool("type", "--delay", "30", text)

    def set_field(self, rect, text):
        """Clicks into a field, empties it and types the text."""
        self.click(rect)
        self.keys("End")
        self.xdotool("key", "--delay", "10", "--repeat", "70", "BackSpace")
        self.type(text)

    def timed_click(self, rect, watched, caption=CAPTION):
        """Clicks the middle of rect; returns the milliseconds from the release
        of the mouse button to the first change of the watched rectangle (the
        probe polls it on the screen) of the window with that caption."""
        waiter = subprocess.Popen(["wine", self.args.probe, "waitchange", caption, *map(str, watched)],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        try:
            check(waiter.stdout.readline().strip() == "ready", "the probe did not start")
            x = self.client[0] + rect[0] + rect[2] // 2
            y = self.client[1] + rect[1] + rect[3] // 2
            self.xdotool("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.15")
            start = time.monotonic()
            self.xdotool("mouseup", "1")
            line = waiter.stdout.readline().strip()
            elapsed = (time.monotonic() - start) * 1000
        finally:
            waiter.wait()
        check(line == "changed", "the watched rectangle did not change")
        return elapsed

    def clear_result(self):
        """Edits the port field (retyping its last character), which clears
        the result line."""
        self.click(PORT_FIELD)
        self.keys("End", "BackSpace")
        self.type(self.typed_port[-1])
        self.wait_for_result("", 5)

    def press_test(self, address, port):
        self.set_field(ADDRESS_FIELD, address)
        self.set_field(PORT_FIELD, str(port))
        self.typed_port = str(port)
        self.click(BUTTON)

    def wait_for_change(self, rect, before, timeout, what):
        deadline = time.monotonic() + timeout
        while self.grab(rect) == before:
            check(time.monotonic() < deadline, what)
            time.sleep(0.05)

    # ------------------------------------------------------------ window manager
    def window_id(self):
        out = subprocess.run(["xdotool", "search", "--name", f"^{CAPTION}$"],
                             capture_output=True, text=True).stdout.split()
        check(len(out) == 1, f"{len(out)} X windows are named {CAPTION!r}")
        return out[0]

    def other_window(self):
        """A second X window, which takes the focus when it appears; ended with
        the session."""
        self.others.append(subprocess.Popen(["xmessage", "-title", "other", "other window"],
                                            **QUIET))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--name", "^other$"],
                                 capture_output=True, text=True).stdout.split()
            if out and subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                      text=True).stdout.strip() == out[0]:
                return out[0]
            time.sleep(0.1)
        raise Failure("the other window did not appear with the focus")


# ---------------------------------------------------------------- peers

def open_listener(port=0):
    """A listener that accepts and closes every connection, so that its queue
    never fills however many tests connect."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", port))
    s.listen(64)

    def drain():
        while True:
            try:
                s.accept()[0].close()
            except OSError:
                return

    threading.Thread(target=drain, daemon=True).start()
    return s


def refusing_port():
    """A loopback port with nothing listening: connections are refused."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    return s, s.getsockname()[1]


def silent_listener():
    """A listener whose accept queue is kept full: later attempts get no answer."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(0)
    fillers = []
    for _ in range(3):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(s.getsockname())
        fillers.append(c)
    time.sleep(0.2)
    return s, fillers


# ---------------------------------------------------------------- cases

def case_open_and_refused(s):
    listener = open_listener()
    s.press_test("127.0.0.1", listener.getsockname()[1])
    s.wait_for_result(OK, 5)
    s.save_screenshot("result_ok")
    closed, port = refusing_port()
    s.press_test("127.0.0.1", port)
    start = time.monotonic()
    s.wait_for_result(CLOSED, 5)
    check(time.monotonic() - start < 2, "a refused port must be reported at once")
    s.save_screenshot("result_port_closed")


def case_silent_peer(s):
    listener, fillers = silent_listener()
    port = listener.getsockname()[1]
    s.press_test("127.0.0.1", port)
    start = time.monotonic()
    time.sleep(1)
    # During the attempt the window repaints.
    check(s.shown_result() == "", "the result line changed before the time-out")
    check(probe(s.args, "cover", CAPTION)[0] == 0, "the probe could not cover the window")
    time.sleep(0.5)
    check(s.shown_result() == "", "the window was not repainted during the attempt")
    s.wait_for_result(CLOSED, 8)
    elapsed = time.monotonic() - start
    check(3.9 <= elapsed <= 5.5, f"the silent peer was reported after {elapsed:.1f} s")
    s.save_screenshot("result_timeout")

    # Keys typed during an attempt wait in the queue and are applied after it.
    s.click(BUTTON)
    start = time.monotonic()
    time.sleep(0.5)
    field = s.grab(ADDRESS_FIELD)
    s.keys("Tab")  # from the button to the address field
    s.type("9")
    while s.grab(ADDRESS_FIELD) == field:
        check(time.monotonic() - start < 8, "the key typed during the attempt was lost")
        time.sleep(0.05)
    elapsed = time.monotonic() - start
    check(elapsed >= 3.9, f"the typed key was applied after {elapsed:.1f} s, during the attempt")
    s.wait_for_result("", 2)


def case_addresses(s):
    listener = open_listener()
    port = listener.getsockname()[1]
    s.click(BUTTON)  # the starting "192.168." does not resolve
    s.wait_for_result(BAD_IP, 5)
    s.save_screenshot("result_ip_illegal")
    for address, expected in (("999.1.1.1", BAD_IP), ("no-such-host.invalid", BAD_IP),
                              ("localhost", OK), ("127.000.000.001", OK)):
        s.press_test(address, port)
        s.wait_for_result(expected, 10)


def case_ports(s):
    listeners = {p: open_listener(p) for p in (1, 80, 65535)}
    for port, expected in (("0", BAD_PORT), ("65536", BAD_PORT), ("", BAD_PORT),
                           ("99999999999", BAD_PORT), ("4294967297", BAD_PORT),
                           ("65535", OK), ("1", OK), (" 80 ", OK), ("80x", OK)):
        s.press_test("127.0.0.1", port)
        s.wait_for_result(expected, 5)
        if expected == BAD_PORT and port == "0":
            s.save_screenshot("result_port_illegal")
    # The address is checked first.
    s.press_test("no-such-host.invalid", "0")
    s.wait_for_result(BAD_IP, 5)
    del listeners


def case_editing_and_pressing(s):
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)
    # Moving the focus alone keeps the result; the first change clears it.
    s.keys("Tab", "Tab")
    time.sleep(0.3)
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


# ---------------------------------------------------------------- the remote host

# A verdict must be painted within this much of the link's round trip after
# the press; the connection layer's wait has a period of 1000 ms.
VERDICT_SLACK_MS = 150


def remote_host():
    """The remote test host of the environment (tools/remote-host.sh)."""
    env = os.environ
    check("VELDRA_REMOTE_HOST" in env, "no remote test host: run the tests through ./test")
    return {"host": env["VELDRA_REMOTE_HOST"], "rtt": int(env["VELDRA_REMOTE_RTT_MS"]),
            "open": int(env["VELDRA_REMOTE_OPEN_PORT"]),
            "refused": int(env["VELDRA_REMOTE_REFUSED_PORT"]),
            "silent": int(env["VELDRA_REMOTE_SILENT_PORT"]),
            "no_route": env["VELDRA_NO_ROUTE_HOST"]}


def timed_test(s, address, port, expected):
    """Presses TEST with a cleared result; the ms until the result is painted."""
    s.set_field(ADDRESS_FIELD, address)
    s.set_field(PORT_FIELD, str(port))
    s.typed_port = str(port)
    s.clear_result()
    elapsed = s.timed_click(BUTTON, RESULT)
    s.wait_for_result(expected, 1)
    return elapsed


def case_remote(s):
    remote = remote_host()
    rtt = remote["rtt"]
    for port, expected in ((remote["open"], OK), (remote["refused"], CLOSED)) * 2:
        elapsed = timed_test(s, remote["host"], port, expected)
        print(f"{expected!r} painted {elapsed:.0f} ms after the press, round trip {rtt} ms")
        check(rtt <= elapsed < rtt + VERDICT_SLACK_MS,
              f"{expected!r} painted {elapsed:.0f} ms after the press, round trip {rtt} ms")
    elapsed = timed_test(s, remote["host"], remote["silent"], CLOSED)
    print(f"the silent remote port reported {elapsed:.0f} ms after the press")
    check(4000 <= elapsed <= 5000 + VERDICT_SLACK_MS,
          f"the silent remote port was reported after {elapsed:.0f} ms")


LOG_PREFIX = re.compile(r"^\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d : ")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def restart_with_log(s, path):
    s.stop()
    s.env = dict(os.environ, VELDRA_LOG=windows_path(path))
    s.start()


def case_trace_log(s):
    remote = remote_host()
    log_dir = tempfile.mkdtemp(dir=s.args.artifacts)
    path = os.path.join(log_dir, "veldra.log")
    restart_with_log(s, path)
    close_line = "error -20007 in CS_close()"
    attempts = ((remote["host"], remote["refused"],
                 "error in CS_connect() : TCP_status() returned -20009 !"),
                (remote["host"], remote["silent"], "error: connect timeout in CS_connect()"),
                (remote["no_route"], remote["open"], "error -20015 in CS_connect()"))
    expected = []
    for address, port, line in attempts:
        s.press_test(address, port)
        s.wait_for_result(CLOSED, 8)
        expected += [line, close_line]
    time.sleep(0.3)
    with open(path) as f:
        written = f.read().splitlines()
    check(all(LOG_PREFIX.match(w) for w in written), f"lines without date and time: {written}")
    check([LOG_PREFIX.sub("", w) for w in written] == expected,
          f"the log holds {written}, expected {expected}")

    # A file that cannot be written leaves the log closed and the tool working.
    unwritable = os.path.join(log_dir, "missing", "veldra.log")
    restart_with_log(s, unwritable)
    s.press_test(remote["host"], remote["open"])
    s.wait_for_result(OK, 5)
    s.press_test(remote["host"], remote["refused"])
    s.wait_for_result(CLOSED, 5)
    check(os.listdir(log_dir) == ["veldra.log"], f"files beside the log: {os.listdir(log_dir)}")
# ------------------------------------------------- under a window manager

def clear_field(s, rect):
    s.click(rect)
    s.keys("End")
    s.xdotool("key", "--delay", "10", "--repeat", "70", "BackSpace")


def address_after_typing(s, text):
    """What the address field shows once the text is typed into it and the
    focus has moved on (so that no caret is in the picture)."""
    s.type(text)
    s.keys("Tab")
    time.sleep(0.3)
    return s.grab(ADDRESS_FIELD)


def check_letters_after(s, disturb):
    """Letters typed after the disturbance show as they do in a fresh window."""
    clear_field(s, ADDRESS_FIELD)
    expected = address_after_typing(s, "ef")
    clear_field(s, ADDRESS_FIELD)
    disturb()
    check(address_after_typing(s, "ef") == expected, "the letters typed did not reach the field")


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


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def argument_parser():
    """The arguments of every driver of a session: the tool, the probe and
    the folder for screenshots and renderings."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artifacts", required=True)
    return parser


def run_session(session, name, body):
    """Starts the tool, runs body(session) and ends the tool; a Failure is
    reported with a screenshot named after the run. Returns the exit code."""
    try:
        session.start()
        body(session)
    except Failure as failure:
        if session.client is not None:
            print("screenshot:", session.save_screenshot("failed_" + name))
        print("FAILED:", failure)
        return 1
    finally:
        session.stop()
    print("passed")
    return 0


def main():
    parser = argument_parser()
    parser.add_argument("--desktop", choices=("virtual", "wm"), default="virtual")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if args.desktop == "wm":
        # Every program started from here (Wine, xdotool, import) uses the
        # display with the window manager and its prefix.
        for name, value in (("DISPLAY", "VELDRA_WM_DISPLAY"), ("WINEPREFIX", "VELDRA_WM_PREFIX")):
            if not os.environ.get(value):
                print(f"FAILED: {value} is not set: run this in the test environment")
                return 1
            os.environ[name] = os.environ[value]
        args.artifacts = os.path.join(args.artifacts, "wm")
    os.makedirs(args.artifacts, exist_ok=True)
    return run_session(Session(args), args.case, CASES[args.case])


if __name__ == "__main__":
    sys.exit(main())
