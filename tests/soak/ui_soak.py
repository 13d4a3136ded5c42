#!/usr/bin/env python3
"""Input soak of the built veldra.exe under Wine, in the suite's desktop.

Thousands of random keys, clicks, drags and wheel turns go into the tool's
window (xdotool), with presses of TEST against open, refusing and silent
loopback peers mixed in (and, in longer runs, with an address under .invalid
and a port out of range). Throughout, the tool must stay alive and answer:
each press shows its expected result on the screen, which needs a repaint.
At the end its working set and handle count must not have grown past the
figures taken after a warm-up, and no connection of the tool may still be
open (the namespace's TCP table has no client socket to a peer left in an
established or connecting state, nor in CLOSE_WAIT: closed by the peer but
not by the tool).

The random input can never press TEST, start watching or close the window:
it holds no Enter (nor Ctrl+M, its control character), no F5, no Alt+F4,
Alt+Space or bare Alt,
and clicks and pointer moves keep off the button and inside the client area.
An Alt+letter is followed by Escape, which ends the menu mode that Alt's
release may start. Keys are sent only while the tool's window has the focus.

Usage: ui_soak.py --exe VELDRA --probe PROBE --soak-probe SOAK_PROBE
                  --artifacts DIR [--events N] [--seed S]
The long mode is tools/soak.sh input N (N events).
"""
import os
import random
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import blackbox_driver  # noqa: E402  (the suite's driver of veldra.exe)
from blackbox_driver import BAD_IP, BAD_PORT, BUTTON, CAPTION, CLOSED, OK, check  # noqa: E402

DEFAULT_EVENTS = 3000
EVENTS_PER_CHUNK = 500
# A press of TEST after every this many events, to the silent, refusing and
# open peer in turn, then with an address that does not resolve and with a
# port out of range (reached in the long mode).
EVENTS_PER_PRESS = 1000
PRESS_ORDER = ("silent", "refused", "open", "bad_address", "bad_port")
# What each kind of press types and must show.
PRESSES = {
    "open": ("127.0.0.1", "open", OK),
    "refused": ("127.0.0.1", "refused", CLOSED),
    "silent": ("127.0.0.1", "silent", CLOSED),
    "bad_address": ("no-such-host.invalid", "open", BAD_IP),
    "bad_port": ("127.0.0.1", "65536", BAD_PORT),
}
# Growth allowed between the figures after the warm-up and at the end.
WORKING_SET_SLACK_KIB = 1024
HANDLE_SLACK = 0

LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
CHARACTER_KEYS = list(LETTERS) + [
    "period", "minus", "space", "space", "underscore", "ampersand", "slash", "colon", "comma",
    "eacute", "quotedbl", "backslash"]
EDITING_KEYS = [
    "BackSpace", "Delete", "Insert", "Home", "End", "Left", "Right", "Up", "Down", "Tab",
    "shift+Tab", "ctrl+Tab", "ctrl+Left", "ctrl+Right", "ctrl+t", "ctrl+c", "ctrl+v",
    "shift+Insert", "ctrl+Insert", "ctrl+BackSpace", "ctrl+Return", "Escape", "Page_Up",
    "Page_Down", "ctrl+Home", "ctrl+End", "ctrl+Delete", "ctrl+a", "ctrl+b", "ctrl+x", "ctrl+z",
    "shift+Left", "shift+Home"]
# No F5: it starts watching, a test each second (watch_soak.py soaks that).
FUNCTION_KEYS = ["F1", "F2", "F3", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
                 "shift+F3", "ctrl+F5", "shift+F4", "ctrl+F4"]
# Alt with a key that gives a code; each is followed by Escape.
ALT_KEYS = ["alt+" + c for c in "abcdefghijklnopqrsuvwxyz"] + ["alt+F2", "alt+F12", "alt+Home"]


# States of /proc/net/tcp.
TCP_ESTABLISHED, TCP_SYN_SENT, TCP_CLOSE_WAIT = "01", "02", "08"


class Peers:
    """The loopback peers: open (accepts and closes), refusing, silent."""

    def __init__(self):
        self.open = socket.socket()
        self.open.bind(("127.0.0.1", 0))
        self.open.listen(64)
        self.accepted = 0
        threading.Thread(target=self._accept, daemon=True).start()
        self.refusing, _ = blackbox_driver.refusing_port()
        self.silent, self.fillers = blackbox_driver.silent_listener()
        self.ports = {"open": self.open.getsockname()[1],
                      "refused": self.refusing.getsockname()[1],
                      "silent": self.silent.getsockname()[1]}
        self.own_ports = {f.getsockname()[1] for f in self.fillers}

    def _accept(self):
        while True:
            try:
                conn, _ = self.open.accept()
            except OSError:
                return
            conn.close()
            self.accepted += 1

    def tool_connections(self):
        """Client sockets to a peer that are established, connecting, or closed
        by the peer only (CLOSE_WAIT: the open peer closes every connection at
        once, so a socket the tool never closed ends there)."""
        peer_ports = set(self.ports.values())
        held = []
        with open("/proc/net/tcp") as table:
            for line in table.readlines()[1:]:
                fields = line.split()
                local_port = int(fields[1].split(":")[1], 16)
                remote_port = int(fields[2].split(":")[1], 16)
                state = fields[3]
                if (remote_port in peer_ports and local_port not in self.own_ports
                        and state in (TCP_ESTABLISHED, TCP_SYN_SENT, TCP_CLOSE_WAIT)):
                    held.append((local_port, remote_port, state))
        return held


def stats(args):
    """(pid, working set KiB, handles, foreground) of the tool's process."""
    code, text = blackbox_driver.wine_start.run([args.soak_probe, "stats", CAPTION])
    check(code == 0, f"the soak probe found no window of the tool (exit {code})")
    pid, working_set, handles, foreground = (int(v) for v in text.split())
    return pid, working_set, handles, foreground == 1


def inside_point(session, rng):
    """A random point of the client area off the button, in desktop coordinates."""
    cx, cy, cw, ch = session.client
    bx, by, bw, bh = BUTTON
    while True:
        x, y = rng.randrange(1, cw - 1), rng.randrange(1, ch - 1)
        if not (bx - 3 <= x < bx + bw + 3 and by - 3 <= y < by + bh + 3):
            return cx + x, cy + y


def random_chunk(session, rng, count, tally):
    """xdotool words for count random input events."""
    words = []
    for _ in range(count):
        r = rng.random()
        if r < 0.40:
            words += ["key", "--delay", "3", rng.choice(CHARACTER_KEYS)]
            tally["keys"] += 1
        elif r < 0.62:
            words += ["key", "--delay", "3", rng.choice(EDITING_KEYS)]
            tally["keys"] += 1
        elif r < 0.66:
            words += ["key", "--delay", "3", rng.choice(FUNCTION_KEYS)]
            tally["keys"] += 1
        elif r < 0.68:
            words += ["key", "--delay", "3", rng.choice(ALT_KEYS), "Escape"]
            tally["keys"] += 2
        elif r < 0.82:
            x, y = inside_point(session, rng)
            button = rng.choice(["1", "1", "1", "3", "2"])
            words += ["mousemove", str(x), str(y)]
            if rng.random() < 0.4:
                words += ["mousedown", button, "sleep", "0.015", "mouseup", button]
            else:
                words += ["click", "--delay", "1", button]
            tally["clicks"] += 1
        elif r < 0.92:
            x, y = inside_point(session, rng)
            modifier = rng.choice([None, None, None, "ctrl", "shift"])
            words += ["mousemove", str(x), str(y)]
            if modifier:
                words += ["keydown", modifier]
            words += ["click", "--repeat", str(rng.randint(1, 3)), "--delay", "5",
                      rng.choice(["4", "5"])]
            if modifier:
                words += ["keyup", modifier]
            tally["wheel"] += 1
        else:
            x, y = inside_point(session, rng)
            x2, y2 = inside_point(session, rng)
            words += ["mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.01",
                      "mousemove", str(x2), str(y2), "sleep", "0.01", "mouseup", "1"]
            tally["drags"] += 1
    return words


def settle():
    """Lets the tool take all queued input before the next controlled step."""
    time.sleep(0.3)


def press(session, peers, kind, tally):
    """A press of TEST; the expected result must be shown."""
    settle()
    address, port, expected = PRESSES[kind]
    session.press_test(address, peers.ports.get(port, port))
    session.wait_for_result(expected, 8 if kind == "silent" else 5)
    tally["presses_" + kind] += 1


def soak(session, args, rng, peers, tally):
    """The soak of a started session: warm-up, random input with presses
    of TEST, and the checks of the figures at the end."""
    # Warm-up: a connection, so that what first use sets up (Winsock,
    # the table of slot owners) is in place before the figures are taken.
    press(session, peers, "open", tally)
    settle()
    pid, ws_start, handles_start, _ = stats(args)
    start = time.monotonic()
    input_time = 0.0
    sent = 0
    presses = 0
    while sent < args.events:
        check(session.process.poll() is None, "veldra.exe ended during the soak")
        _, _, _, foreground = stats(args)
        check(foreground, "the tool's window lost the focus; no more random input is sent")
        n = min(EVENTS_PER_CHUNK, args.events - sent)
        began = time.monotonic()
        session.xdotool(*random_chunk(session, rng, n, tally))
        input_time += time.monotonic() - began
        sent += n
        if sent // EVENTS_PER_PRESS > presses:
            press(session, peers, PRESS_ORDER[presses % len(PRESS_ORDER)], tally)
            presses += 1
    # The last check: the tool still connects.
    press(session, peers, "open", tally)
    duration = time.monotonic() - start
    settle()
    pid_end, ws_end, handles_end, _ = stats(args)
    held = peers.tool_connections()
    print(f"input soak: {sent} events ({tally['keys']} keys, {tally['clicks']} clicks, "
          f"{tally['wheel']} wheel turns, {tally['drags']} drags) and "
          f"{tally['presses_open']} open, {tally['presses_refused']} refused, "
          f"{tally['presses_silent']} silent, "
          f"{tally['presses_bad_address'] + tally['presses_bad_port']} invalid presses "
          f"in {duration:.1f} s "
          f"({input_time:.1f} s of random input); "
          f"working set {ws_start} KiB -> {ws_end} KiB, handles {handles_start} -> "
          f"{handles_end}; {peers.accepted} connections accepted")
    check(pid_end == pid, "the tool's window belongs to another process now")
    check(held == [], f"connections of the tool still open: {held}")
    check(handles_end <= handles_start + HANDLE_SLACK,
          f"the handle count grew from {handles_start} to {handles_end}")
    check(ws_end <= ws_start + WORKING_SET_SLACK_KIB,
          f"the working set grew from {ws_start} KiB to {ws_end} KiB")


def run(args):
    os.makedirs(args.artifacts, exist_ok=True)
    rng = random.Random(args.seed)
    peers = Peers()
    session = blackbox_driver.Session(args)
    tally = {k: 0 for k in ("keys", "clicks", "wheel", "drags")}
    tally.update({"presses_" + kind: 0 for kind in PRESSES})
    return blackbox_driver.run_session(session, "ui_soak",
                                lambda started: soak(started, args, rng, peers, tally))


def main():
    parser = blackbox_driver.argument_parser()
    parser.add_argument("--soak-probe", required=True)
    parser.add_argument("--events", type=int, default=DEFAULT_EVENTS)
    parser.add_argument("--seed", type=int, default=8)
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
