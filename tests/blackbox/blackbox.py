#!/usr/bin/env python3
"""Black-box tests of the built veldra.exe, driven as a user would drive it.

The tool runs as its own process under Wine in the suite's virtual desktop;
input is real X keyboard and mouse events (xdotool), and results are read from
the screen: the result line is compared pixel for pixel with a rendering of
each expected text. All connections go to loopback listeners made here, inside
the suite's network namespace.

Usage: blackbox.py --exe VELDRA --probe PROBE --artifacts DIR CASE
"""
import argparse
import os
import socket
import struct
import subprocess
import sys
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

    # ------------------------------------------------------------ process
    def start(self):
        self.started = wine_start.Started([self.args.exe])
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

    def stop(self):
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
        subprocess.run(["import", "-window", "root", "-crop", f"{w + 8}x{h + 27}+{x - 4}+{y - 23}",
                        "+repage", path], check=True)
        return path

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

    def press_test(self, address, port):
        self.set_field(ADDRESS_FIELD, address)
        self.set_field(PORT_FIELD, str(port))
        self.click(BUTTON)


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


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    session = Session(args)
    try:
        session.start()
        CASES[args.case](session)
    except Failure as failure:
        if session.client is not None:
            print("screenshot:", session.save_screenshot("failed_" + args.case))
        print("FAILED:", failure)
        return 1
    finally:
        session.stop()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
