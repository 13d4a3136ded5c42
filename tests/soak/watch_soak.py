#!/usr/bin/env python3
"""Watching soak of the built veldra.exe under Wine, in the suite's desktop.

The tool watches a loopback port (F5) that a peer here opens and closes
every few seconds, for the time given. Every round must leave its press
line, numbered without a gap, with both verdicts among them; the tool's
handle count and working set after the watch is stopped must not have grown
past the figures taken after a warm-up watch, stopped too.

Usage: watch_soak.py --exe VELDRA --probe PROBE --soak-probe SOAK_PROBE
                     --artifacts DIR [--seconds S] [--toggle-seconds T]
The long mode is tools/soak.sh watch SECONDS.
"""
import os
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import blackbox_driver  # noqa: E402  (the suite's driver of veldra.exe)
from blackbox_driver import LOG_PREFIX, check  # noqa: E402
from ui_soak import HANDLE_SLACK, WORKING_SET_SLACK_KIB, stats  # noqa: E402

# The warm-up sees the port change once: the first beep opens the sound
# device for good.
WARM_UP_EXTRA_S = 3
# After F5 stops a watch, the round it dropped is closed.
SETTLE_S = 1
DEFAULT_SECONDS = 40
DEFAULT_TOGGLE_S = 7


class TogglingPeer:
    """A loopback port that listens for toggle_s seconds, then refuses for as
    long, in turn, until stopped."""

    def __init__(self, toggle_s):
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        self.port = holder.getsockname()[1]
        holder.close()
        self.toggle_s = toggle_s
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stopped.is_set():
            listener = blackbox_driver.open_listener(self.port)
            self.stopped.wait(self.toggle_s)
            listener.close()
            self.stopped.wait(self.toggle_s)

    def stop(self):
        self.stopped.set()
        self.thread.join()


def rounds(path):
    with open(path) as f:
        lines = [LOG_PREFIX.sub("", w) for w in f.read().splitlines()]
    presses = [dict(w.split("=", 1) for w in line.split()[1:] if "=" in w)
               for line in lines if line.startswith("press ")]
    return [p for p in presses if p["watch"] != "0"]


def soak(session, args, peer, path):
    session.fill_fields("127.0.0.1", peer.port)
    # A warm-up watch, stopped, so that both figures are taken between rounds.
    session.keys("F5")
    time.sleep(args.toggle_seconds + WARM_UP_EXTRA_S)
    session.keys("F5")
    time.sleep(SETTLE_S)
    warm_up = len(rounds(path))
    pid, ws_start, handles_start, _ = stats(args)
    session.keys("F5")
    time.sleep(args.seconds)
    session.keys("F5")
    time.sleep(SETTLE_S)
    pid_end, ws_end, handles_end, _ = stats(args)
    seen = rounds(path)[warm_up:]
    numbers = [int(r["watch"]) for r in seen]
    verdicts = {r["verdict"] for r in seen}
    print(f"watch soak: {len(seen)} rounds in {args.seconds} s, verdicts "
          f"{sorted(verdicts)}; working set {ws_start} KiB -> {ws_end} KiB, handles "
          f"{handles_start} -> {handles_end}")
    check(numbers == list(range(1, len(numbers) + 1)), f"the rounds' numbers: {numbers}")
    check(len(seen) >= 0.9 * args.seconds, f"only {len(seen)} rounds")
    check(verdicts == {"open", "closed"}, f"the verdicts seen: {verdicts}")
    check(pid_end == pid, "the tool's window belongs to another process now")
    check(handles_end <= handles_start + HANDLE_SLACK,
          f"the handle count grew from {handles_start} to {handles_end}")
    check(ws_end <= ws_start + WORKING_SET_SLACK_KIB,
          f"the working set grew from {ws_start} KiB to {ws_end} KiB")


def main():
    parser = blackbox_driver.argument_parser()
    parser.add_argument("--soak-probe", required=True)
    parser.add_argument("--seconds", type=int, default=DEFAULT_SECONDS)
    parser.add_argument("--toggle-seconds", type=int, default=DEFAULT_TOGGLE_S)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    path = os.path.join(tempfile.mkdtemp(dir=args.artifacts), "veldra.log")
    peer = TogglingPeer(args.toggle_seconds)
    session = blackbox_driver.Session(args)
    session.env = dict(os.environ, VELDRA_LOG=blackbox_driver.windows_path(path))
    try:
        return blackbox_driver.run_session(session, "watch_soak",
                                           lambda started: soak(started, args, peer, path))
    finally:
        peer.stop()


if __name__ == "__main__":
    sys.exit(main())
