"""A time-out of the user's choice, --once's exit code for scripts, and
watching a port with F5: a round each second, numbered, until F5, Escape,
TEST or an edit stops it."""
import fcntl
import os
import subprocess
import tempfile
import time

import wine_start
from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BAD_PORT, BUTTON, CLOSED, LOG_PREFIX, OK,
                             RESULT, check, open_listener, refusing_port, restart_with_log,
                             runs_on, silent_listener, wait_until)

# On the virtual desktop and one window manager.
CASE_DESKTOPS = ("virtual", "openbox")

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def restart_with(s, *arguments, log=None):
    s.stop()
    s.arguments = list(arguments)
    if log is not None:
        restart_with_log(s, log)
    else:
        s.start()


def press_lines(path):
    with open(path) as f:
        lines = [LOG_PREFIX.sub("", w) for w in f.read().splitlines()]
    return [dict(w.split("=", 1) for w in line.split()[1:] if "=" in w)
            for line in lines if line.startswith("press ")]


def rounds(path):
    """The press lines of watch rounds that ended with a verdict."""
    return [p for p in press_lines(path) if p["watch"] != "0" and p["verdict"] != "cancelled"]


def case_timeout_option(s):
    silent, fillers = silent_listener()
    port = str(silent.getsockname()[1])
    restart_with(s, "-w", "0.5", "127.0.0.1", port)
    elapsed = s.timed_click(BUTTON, RESULT)
    s.wait_for_result(CLOSED, 1)
    print(f"a time-out of 0.5 s: the verdict {elapsed:.0f} ms after the press")
    check(500 <= elapsed < 650, f"a time-out of 0.5 s gave the verdict after {elapsed:.0f} ms")
    s.wait_for_detail("no answer in 0.5 s from 127.0.0.1", 1)
    restart_with(s, "--timeout", "10", "127.0.0.1", port)
    start = time.monotonic()
    s.keys("Return")
    s.wait_for_result(CLOSED, 15)
    elapsed = time.monotonic() - start
    check(10 <= elapsed < 10.6, f"a time-out of 10 s gave the verdict after {elapsed:.1f} s")
    s.wait_for_detail("no answer in 10 s from 127.0.0.1", 1)
    del fillers


def case_once_exit_codes(s):
    s.stop()
    listener = open_listener()
    closed, refused = refusing_port()
    for arguments, code in ((["127.0.0.1", str(listener.getsockname()[1])], 0),
                            (["127.0.0.1:" + str(refused)], 1),
                            (["1::2::3", "80"], 2),
                            (["127.0.0.1", "0"], 3)):
        started = wine_start.Started([s.args.exe, "--once", *arguments])
        try:
            deadline = time.monotonic() + 20
            while started.process.poll() is None or started.ended_unstarted():
                check(time.monotonic() < deadline, f"--once {arguments} did not end")
                time.sleep(0.05)
        finally:
            if started.process.poll() is None:
                started.process.kill()
        check(started.process.returncode == code,
              f"--once {arguments} ended with {started.process.returncode}, expected {code}")
    del closed


@runs_on("openbox")
def case_once_through_run(s):
    """./run passes the exit code on, as scripts call it."""
    s.stop()
    closed, refused = refusing_port()
    env = {k: v for k, v in os.environ.items() if k != "WINEPREFIX"}
    # ./run's prefix is the checkout's one: the trees' namespaces take turns.
    with open(os.path.join(ROOT, "build", "run-prefix.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        result = subprocess.run([os.path.join(ROOT, "run"), "--once", "127.0.0.1", str(refused)],
                                env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=100)
    check(result.returncode == 1, f"./run --once ended with {result.returncode}: {result.stderr}")
    del closed


def case_watch_rounds(s):
    path = os.path.join(tempfile.mkdtemp(dir=s.args.artifacts), "veldra.log")
    closed, port = refusing_port()
    restart_with(s, "127.0.0.1", str(port), log=path)
    started = time.monotonic()
    s.keys("F5")
    time.sleep(10 - (time.monotonic() - started))
    count = len(rounds(path))
    check(9 <= count <= 11, f"{count} rounds in 10 s")
    check([p["watch"] for p in rounds(path)] == [str(n) for n in range(1, count + 1)],
          f"the rounds' numbers: {[p['watch'] for p in rounds(path)]}")
    # The port opens while the window watches: OK within 1.5 s.
    closed.close()
    opened = open_listener(port)
    opened_at = time.monotonic()
    s.wait_for_result(OK, 1.5)
    check(time.monotonic() - opened_at <= 1.5, "the opening was seen late")
    time.sleep(0.5)
    # F5 stops at once, with what the rounds saw.
    s.keys("F5")
    time.sleep(0.3)
    seen = rounds(path)
    opens = sum(p["verdict"] == "open" for p in seen)
    s.wait_for_detail(f"{len(seen)} tests: {opens} open, {len(seen) - opens} closed", 1)
    time.sleep(1.5)
    check(len(rounds(path)) == len(seen), "a round came after F5")
    del opened


def case_watch_stops(s):
    path = os.path.join(tempfile.mkdtemp(dir=s.args.artifacts), "veldra.log")
    silent, fillers = silent_listener()
    port = str(silent.getsockname()[1])
    restart_with(s, "--watch", "127.0.0.1", port, log=path)
    # Escape in the middle of a round: at once, the round dropped.
    time.sleep(1)
    start = time.monotonic()
    s.keys("Escape")
    s.wait_for_detail("0 tests: 0 open, 0 closed", 0.5)
    check(time.monotonic() - start < 0.5, "Escape did not stop watching at once")
    # TEST stops watching and tests once.
    closed, refused = refusing_port()
    s.fill_fields("127.0.0.1", refused)
    s.keys("F5")
    wait_until(lambda: len(rounds(path)) >= 2, 5, "two rounds did not come")
    s.click(BUTTON)
    time.sleep(2.5)
    after = press_lines(path)
    check(after[-1]["watch"] == "0" and after[-1]["verdict"] == "closed",
          f"the last press: {after[-1]}")
    check(len(rounds(path)) <= 3, "the rounds went on after TEST")
    # Typing during a round is kept, and stops watching.
    s.fill_fields("127.0.0.1", port)
    s.keys("F5")
    time.sleep(1)
    s.click(ADDRESS_FIELD)
    before = s.grab(ADDRESS_FIELD)
    s.send_keys("End")
    s.send_text("9")
    wait_until(lambda: s.grab(ADDRESS_FIELD) != before, 0.3, "the key typed in a round is lost")
    s.wait_for_result("", 1)
    count = len(press_lines(path))
    time.sleep(2)
    check(len(press_lines(path)) == count, "the rounds went on after an edit")
    # An illegal port stops watching with its verdict.
    s.fill_fields("127.0.0.1", "0")
    s.keys("F5")
    s.wait_for_result(BAD_PORT, 2)
    s.wait_for_detail("#1 port must be 1 to 65535", 1)
    del fillers, closed


def case_watch_alt_f4_mid_round(s):
    silent, fillers = silent_listener()
    restart_with(s, "--watch", "127.0.0.1", str(silent.getsockname()[1]))
    time.sleep(1)
    start = time.monotonic()
    s.keys("alt+F4")
    check(s.exit_code(5) == 0, "closing while watching must end the tool with exit code 0")
    check(time.monotonic() - start < 0.3 + 0.5, "closing while watching took too long")
    del fillers
