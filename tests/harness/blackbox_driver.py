#!/usr/bin/env python3
"""The black-box driver of the built veldra.exe: drives it as a user would.

The tool runs as its own process under Wine, either in a virtual desktop
(--desktop virtual) or as a plain X window under a real window manager
(--desktop openbox, icewm or fluxbox), as on a user's own display; each is a
session of the test environment, its own display and prefix
(tools/sessions.sh), which the case runs in (tools/in-session.sh);
input is real X keyboard and mouse events (xdotool), and results are read from
the screen: the result line is compared pixel for pixel with a rendering of
each expected text. Connections go to loopback listeners made here, inside
the suite's network namespace, and to the remote test host that the test
environment puts behind a slow link (tools/remote-host.sh).

The cases are in tests/blackbox/cases_*.py; tests/blackbox/blackbox.py runs one.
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_start  # noqa: E402  (starts under Wine, with retries of failed starts)

CAPTION = "VELDRA Version 3"
# The form, in client coordinates: (x, y, width, height).
ADDRESS_FIELD = (70, 10, 140, 18)
PORT_FIELD = (70, 30, 60, 18)
# What the fields hold when the tool starts without arguments.
PRESETS = {ADDRESS_FIELD: "192.168.", PORT_FIELD: "12000"}
BUTTON = (20, 70, 60, 20)
RESULT = (90, 72, 200, 16)
DETAIL = (10, 92, 280, 16)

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


def wait_until(condition, timeout, what):
    """Waits until condition() holds, looking every 50 ms; fails with `what`
    after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while not condition():
        check(time.monotonic() < deadline, what)
        time.sleep(0.05)


def focused_window():
    """The X window that has the focus, as xdotool names it."""
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                          text=True).stdout.strip()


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
        # What each field holds, where the driver itself emptied it and typed
        # it with no other key in between (see empty_field); a field missing
        # here holds what the driver does not know.
        self.field_text = {}
        self.others = []
        # The tool's command-line arguments.
        self.arguments = []

    # ------------------------------------------------------------ process
    def start(self, before_window=None):
        """Starts the tool and waits for its window; before_window(self), if
        given, runs first (to answer what the tool shows before it)."""
        # A tool started without arguments shows the fields' presets.
        self.field_text = {} if self.arguments else dict(PRESETS)
        self.started = wine_start.Started([self.args.exe, *self.arguments], env=self.env)
        self.process = self.started.process
        if before_window is not None:
            before_window(self)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            code, out = probe(self.args, "rect", CAPTION)
            if code == 0 and out.split():
                x, y, w, h = (int(v) for v in out.split())
                self.client = (x, y, w, h)
                # A window just created may not have its size yet (0 x 0 was
                # seen on a busy machine): its size is the one it settles on.
                if (w, h) == (300, 110):
                    break
                deadline = min(deadline, time.monotonic() + 5)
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
        if getattr(self.args, "desktop", "virtual") != "virtual":
            # The manager gives a new window the focus shortly after mapping it.
            self.wait_for_focus(self.window_id(), "the window did not get the focus")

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

    def rendering(self, text, rect=RESULT):
        """The pixels of a text object of rect's size showing the text."""
        key = (text, rect[2], rect[3])
        if key not in self.rendered:
            path = os.path.join(self.args.artifacts, f"expected_{len(self.rendered)}.bmp")
            code, _ = probe(self.args, "render", text, str(rect[2]), str(rect[3]), path)
            check(code == 0, "the probe could not render " + repr(text))
            self.rendered[key] = read_bmp(path)
        return self.rendered[key]

    def shown_result(self):
        """The expected text that the result line shows now, or None."""
        pixels = self.grab(RESULT)
        for text in ("", OK, CLOSED, BAD_IP, BAD_PORT):
            if pixels == self.rendering(text):
                return text
        return None

    def wait_for_result(self, expected, timeout):
        """Waits until the result line shows the expected text. Its rendering
        is made first: while waiting, each look is one grab, and the moment
        the text appears is seen without a probe started in between (on two
        busy cores, a start of the probe for each other text took a second)."""
        self.wait_for_text(RESULT, expected, timeout, self.shown_result)

    def wait_for_detail(self, expected, timeout):
        """Waits until the detail line shows the expected text."""
        self.wait_for_text(DETAIL, expected, timeout, lambda: "another text")

    def wait_for_text(self, rect, expected, timeout, shown):
        deadline = time.monotonic() + timeout
        look = self.rendering(expected, rect)
        while time.monotonic() < deadline:
            if self.grab(rect) == look:
                return
            time.sleep(0.05)
        self.save_screenshot(f"unexpected_{rect[0]}_{rect[1]}")
        raise Failure(f"the line at {rect[:2]} shows {shown()!r}, expected {expected!r}")

    def clipboard(self):
        """The clipboard's text, read from another Wine program; None when
        it holds no text."""
        code, out = probe(self.args, "clipboard")
        # The line's end, as the probe's C library writes it.
        return out.rstrip("\r\n") if code == 0 else None

    # ------------------------------------------------------------ input
    def x_input(self, *words):
        """X input that the driver makes and follows."""
        subprocess.run(["xdotool", *words], check=True)

    def xdotool(self, *words):
        """X input of a case's own, which may edit either field."""
        self.field_text.clear()
        self.x_input(*words)

    def click(self, rect, dx=None, button="1"):
        """A click as a hand makes it: the button stays down for a moment (the
        tool looks at the buttons only when it next waits for input)."""
        x = self.client[0] + rect[0] + (rect[2] // 2 if dx is None else dx)
        y = self.client[1] + rect[1] + rect[3] // 2
        self.x_input("mousemove", str(x), str(y), "mousedown", button, "sleep", "0.15",
                     "mouseup", button)

    def instant_click(self, rect, dx=None, button="1"):
        """A click whose press and release come back to back, as a touchpad
        tap or a remote desktop gives them."""
        x = self.client[0] + rect[0] + (rect[2] // 2 if dx is None else dx)
        y = self.client[1] + rect[1] + rect[3] // 2
        self.x_input("mousemove", str(x), str(y), "click", button)

    def keys(self, *names):
        """Keys of a case's own, which may edit either field."""
        self.field_text.clear()
        self.send_keys(*names)

    def type(self, text):
        """Text of a case's own, typed into whichever field has the focus."""
        self.field_text.clear()
        self.send_text(text)

    def send_keys(self, *names):
        self.x_input("key", "--delay", "30", *names)

    def send_text(self, text):
        if text:
            self.x_input("type", "--delay", "30", text)

    def empty_field(self, rect):
        """Deletes the text of the field `rect`, which has the focus, from its
        end: as many characters as it holds where the driver knows that, else
        as many as the largest field holds (64), with a margin. Ten
        milliseconds apart, the tool takes each key before the next comes, so
        the key queue (31 codes) never fills."""
        known = self.field_text.get(rect)
        self.send_keys("End")
        count = 70 if known is None else len(known) + 1
        self.x_input("key", "--delay", "10", "--repeat", str(count), "BackSpace")
        self.field_text[rect] = ""

    def type_into(self, rect, text):
        """Types into the field `rect`, which has the focus and was emptied."""
        self.send_text(text)
        self.field_text[rect] = self.field_text.get(rect, "") + text

    def set_field(self, rect, text):
        """Clicks into a field, empties it and types the text."""
        self.click(rect)
        self.empty_field(rect)
        self.type_into(rect, text)

    def start_waiter(self, *words):
        """Starts the probe with the words, once it says "ready" on its
        standard output (a pipe, read as it writes); a start that Wine
        itself failed is made again under wine_start's rule."""
        argv = [self.args.probe, *words]
        starts = 0
        while True:
            starts += 1
            with tempfile.TemporaryFile(mode="w+") as errors:
                waiter = subprocess.Popen(["wine", *argv], stdin=subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=errors, text=True)
                first = waiter.stdout.readline()
                if first.strip() == "ready":
                    return waiter
                rest = waiter.stdout.read()
                waiter.wait()
                errors.seek(0)
                output = first + rest + errors.read()
            check(wine_start.try_again(argv, starts, output), f"the probe did not start: {output!r}")
            time.sleep(0.2)

    def timed_click(self, rect, watched, caption=CAPTION):
        """Clicks the middle of rect; returns the milliseconds from the release
        of the mouse button to the first change of the watched rectangle (the
        probe polls it on the screen) of the window with that caption."""
        waiter = self.start_waiter("waitchange", caption, *map(str, watched))
        try:
            x = self.client[0] + rect[0] + rect[2] // 2
            y = self.client[1] + rect[1] + rect[3] // 2
            self.x_input("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.15")
            start = time.monotonic()
            self.x_input("mouseup", "1")
            line = waiter.stdout.readline().strip()
            elapsed = (time.monotonic() - start) * 1000
        finally:
            waiter.wait()
        check(line == "changed", "the watched rectangle did not change")
        return elapsed

    def clear_result(self):
        """Edits the port field (retyping its last character), which clears
        the result line, and moves the focus on to TEST once every key is
        handled (see fill_fields)."""
        self.click(PORT_FIELD)
        self.send_keys("End", "BackSpace")
        self.send_text(self.typed_port[-1])
        self.wait_for_result("", 5)
        self.move_focus(BUTTON, "Tab")

    def fill_fields(self, address, port):
        """Types the address and the port and moves the focus on to TEST,
        waiting until it shows there. The tool takes a press before the keys
        still queued, so a click made while typed keys wait (a busy machine)
        would overtake them: the keys move the focus, and by the time it
        shows on TEST every key before has been handled."""
        self.set_field(ADDRESS_FIELD, address)
        self.move_focus(PORT_FIELD, "Tab")
        self.empty_field(PORT_FIELD)
        self.type_into(PORT_FIELD, str(port))
        self.typed_port = str(port)
        self.move_focus(BUTTON, "Tab")

    def press_test(self, address, port):
        self.fill_fields(address, port)
        self.click(BUTTON)

    def wait_for_change(self, rect, before, timeout, what):
        wait_until(lambda: self.grab(rect) != before, timeout, what)

    def wait_for_steady_look(self, rect, look, hold, timeout, what):
        """Waits until the rectangle has shown the given pixels for `hold`
        seconds in a row (a blinking caret shows them now and then)."""
        deadline = time.monotonic() + timeout
        since = None
        while True:
            now = time.monotonic()
            if self.grab(rect) != look:
                since = None
            elif since is None:
                since = now
            elif now - since >= hold:
                return
            check(now < deadline, what)
            time.sleep(0.05)

    def wait_for_focus(self, window, what, timeout=5):
        """Waits until the X focus is on the window (an X window id)."""
        wait_until(lambda: focused_window() == window, timeout, what)

    def move_focus(self, to, *names):
        """Presses keys that move the focus to the rectangle `to` and waits
        until it shows there (the caret in a field, the dots on the button):
        by then every key before them has been handled and painted."""
        before = self.grab(to)
        self.send_keys(*names)
        self.wait_for_change(to, before, 3, f"{'+'.join(names)} did not move the focus there")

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
            if out and focused_window() == out[0]:
                return out[0]
            time.sleep(0.1)
        raise Failure("the other window did not appear with the focus")


# ---------------------------------------------------------------- peers

def stream_socket(host):
    """A TCP socket of the host address's family; an IPv6 one takes IPv6
    only, as Windows' do, so that the two families can share a port."""
    if ":" not in host:
        return socket.socket()
    s = socket.socket(socket.AF_INET6)
    s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    return s


def open_listener(port=0, host="127.0.0.1"):
    """A listener that accepts and closes every connection, so that its queue
    never fills however many tests connect."""
    s = stream_socket(host)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((host, port))
    s.listen(64)

    def drain():
        while True:
            try:
                s.accept()[0].close()
            except OSError:
                return

    threading.Thread(target=drain, daemon=True).start()
    return s


def refusing_port(port=0, host="127.0.0.1"):
    """A loopback port with nothing listening: connections are refused."""
    s = stream_socket(host)
    s.bind((host, port))
    return s, s.getsockname()[1]


def silent_listener(port=0, host="127.0.0.1"):
    """A listener whose accept queue is kept full: later attempts get no answer."""
    s = stream_socket(host)
    s.bind((host, port))
    s.listen(0)
    fillers = []
    for _ in range(3):
        c = stream_socket(host)
        c.setblocking(False)
        c.connect_ex(s.getsockname())
        fillers.append(c)
    time.sleep(0.2)
    return s, fillers


def at_a_shared_port(make, host, other_host):
    """make(0, host), one of the peers above, at a port that is free on
    other_host too, so that a peer of the other family can take it there
    (the sessions beside share the network): what make gave, and the port."""
    while True:
        made = make(0, host)
        sock = made[0] if isinstance(made, tuple) else made
        port = sock.getsockname()[1]
        probe = stream_socket(other_host)
        try:
            probe.bind((other_host, port))
            return made, port
        except OSError:
            sock.close()
        finally:
            probe.close()


# ---------------------------------------------------------------- shared steps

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
            "host6": env["VELDRA_REMOTE_HOST6"], "rtt6": int(env["VELDRA_REMOTE_RTT6_MS"]),
            "v6_silent": int(env["VELDRA_REMOTE_V6_SILENT_PORT"]),
            "v4_silent": int(env["VELDRA_REMOTE_V4_SILENT_PORT"]),
            "no_route": env["VELDRA_NO_ROUTE_HOST"]}


def timed_test(s, address, port, expected):
    """Presses TEST with a cleared result; the ms until the result is painted."""
    s.fill_fields(address, port)
    s.clear_result()
    elapsed = s.timed_click(BUTTON, RESULT)
    s.wait_for_result(expected, 1)
    return elapsed


LOG_PREFIX = re.compile(r"^\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d : ")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def restart_with_log(s, path):
    s.stop()
    s.env = dict(os.environ, VELDRA_LOG=windows_path(path))
    s.start()


def clear_field(s, rect):
    s.click(rect)
    s.empty_field(rect)


def address_after_typing(s, text):
    """What the address field shows once the text is typed into it and the
    focus has moved on (so that no caret is in the picture)."""
    s.type(text)
    s.move_focus(PORT_FIELD, "Tab")
    return s.grab(ADDRESS_FIELD)


def check_letters_after(s, disturb):
    """Letters typed after the disturbance show as they do in a fresh window."""
    clear_field(s, ADDRESS_FIELD)
    expected = address_after_typing(s, "ef")
    clear_field(s, ADDRESS_FIELD)
    disturb()
    check(address_after_typing(s, "ef") == expected, "the letters typed did not reach the field")


# ---------------------------------------------------------------- running a case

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


# The desktops a case can run on: a Wine virtual desktop, and the window
# managers, under which the tool is a plain X window as on a user's display.
MANAGERS = ("openbox", "icewm", "fluxbox")
DESKTOPS = ("virtual",) + MANAGERS


def runs_on(*desktops):
    """Marks a case that runs on those desktops only. An unmarked case runs
    on every desktop, or on those its file names in CASE_DESKTOPS."""
    def mark(case):
        case.desktops = desktops
        return case
    return mark


def needs(*what):
    """Marks what a case needs of the environment beyond its session:
    "fixed_ports" (it listens on fixed loopback ports, which all sessions
    share) or "remote_host" (tools/remote-host.sh)."""
    def mark(case):
        case.needs = what
        return case
    return mark


def desktop_session(name):
    """A session's name (tools/sessions.sh): a desktop, perhaps with a number
    after it for a second session of that kind (openbox2); "wm" is openbox's
    older name."""
    if name != "wm" and name.rstrip("0123456789") not in DESKTOPS:
        raise argparse.ArgumentTypeError(f"no desktop {name!r}: one of {', '.join(DESKTOPS)}"
                                         " with or without a number after it")
    return name


def main(cases):
    """Runs the case named on the command line, from the dict of cases."""
    parser = argument_parser()
    parser.add_argument("--desktop", type=desktop_session, default="virtual")
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    session = "openbox" if args.desktop == "wm" else args.desktop
    # Every program started from here (Wine, xdotool, import) uses the
    # session's display and prefix, which tools/in-session.sh gave.
    if os.environ.get("VELDRA_SESSION") != session:
        print(f"FAILED: not in the session {session!r}: run this through"
              f" tools/in-session.sh {session} in the test environment")
        return 1
    args.desktop = session.rstrip("0123456789")
    # Each session's own pictures (the probe's renderings among them).
    if session != "virtual":
        args.artifacts = os.path.join(args.artifacts, session)
    os.makedirs(args.artifacts, exist_ok=True)
    return run_session(Session(args), args.case, cases[args.case])
