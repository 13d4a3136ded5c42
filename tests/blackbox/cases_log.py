"""The trace log that VELDRA_LOG opens, also shared by two instances."""
import os
import re
import subprocess
import tempfile
import time

import wine_start
from blackbox_driver import (CAPTION, CLOSED, LOG_PREFIX, OK, check, needs, remote_host,
                             restart_with_log, runs_on, wait_until, windows_path)
from cases_presses import CountingListener


@needs("remote_host")
def case_trace_log(s):
    remote = remote_host()
    log_dir = tempfile.mkdtemp(dir=s.args.artifacts)
    path = os.path.join(log_dir, "veldra.log")
    restart_with_log(s, path)
    attempts = ((remote["host"], remote["refused"],
                 "error in CS_connect() : TCP_status() returned -20009 !", "refused"),
                (remote["host"], remote["silent"], "error: connect timeout in CS_connect()",
                 "no_answer"),
                (remote["no_route"], remote["open"], "error -20015 in CS_connect()",
                 "unreachable"))
    expected = []
    for address, port, line, outcome in attempts:
        s.press_test(address, port)
        s.wait_for_result(CLOSED, 8)
        expected += [line, f"attempt address={address} family=4 outcome={outcome}"]
    time.sleep(0.3)
    with open(path) as f:
        written = f.read().splitlines()
    check(all(LOG_PREFIX.match(w) for w in written), f"lines without date and time: {written}")
    # Each press also leaves its own line (cases_verdicts.py), after the
    # connection layer's and the attempt's; nothing closes a handle that
    # was never opened.
    texts = [LOG_PREFIX.sub("", w) for w in written]
    shortened = [" ".join(t.split()[:4]) if t.startswith("attempt ") else t
                 for t in texts if not t.startswith("press ")]
    check(shortened == expected, f"the log holds {written}, expected {expected}")
    check([t.startswith("press ") for t in texts] == [False, False, True] * len(attempts),
          f"not one press line after each attempt's lines: {written}")

    # A file that cannot be written leaves the log closed and the tool working.
    unwritable = os.path.join(log_dir, "missing", "veldra.log")
    restart_with_log(s, unwritable)
    # and says so under the verdict until the first press.
    s.wait_for_detail("no log: cannot open the file", 5)
    s.press_test(remote["host"], remote["open"])
    s.wait_for_result(OK, 5)
    s.press_test(remote["host"], remote["refused"])
    s.wait_for_result(CLOSED, 5)
    check(os.listdir(log_dir) == ["veldra.log"], f"files beside the log: {os.listdir(log_dir)}")


# The virtual desktop cannot switch between two windows that lie on each
# other: under the first window manager only.
@runs_on("openbox")
def case_shared_log(s):
    """Two instances share one log whose name holds letters beyond the code
    page: presses made in turn in each window leave one whole line each, none
    lost; a later start adds its lines to the file."""
    log_dir = tempfile.mkdtemp(dir=s.args.artifacts)
    name = "veldra \u03a9 \u4e2d.log"
    path = os.path.join(log_dir, name)
    listeners = (CountingListener(), CountingListener())
    s.stop()
    # Wine reads the Unix environment and names as UTF-8 only in such a locale.
    s.env = dict(os.environ, VELDRA_LOG=windows_path(path), LC_CTYPE="C.UTF-8")
    s.env.pop("LC_ALL", None)
    s.arguments = ["127.0.0.1", str(listeners[0].port)]
    s.start()
    first = s.window_id()
    second_start = wine_start.Started([s.args.exe, "127.0.0.1", str(listeners[1].port)],
                                      env=s.env)
    s.others.append(second_start.process)

    def second_window():
        if second_start.ended_unstarted():
            s.others.append(second_start.process)
        out = subprocess.run(["xdotool", "search", "--name", f"^{CAPTION}$"],
                             capture_output=True, text=True).stdout.split()
        return next((w for w in out if w != first), None)

    wait_until(lambda: second_window() is not None, 30, "the second window did not appear")
    windows = (first, second_window())
    # Started with HOST PORT, each window has the focus on TEST: a burst of
    # Enter in one window, then in the other, in turn.
    rounds, burst = 6, 8
    for _ in range(rounds):
        for window in windows:
            s.xdotool("windowactivate", "--sync", window)
            s.xdotool("key", "--delay", "30", "--repeat", str(burst), "Return")
    # Each instance's presses are the connections its listener counted.
    made = [len(listener.wait_for(rounds * burst, 10)) for listener in listeners]
    check(all(m >= rounds for m in made), f"presses that reached the listeners: {made}")

    def shared_lines():
        if not os.path.exists(path):
            return ""
        with open(path, newline="") as f:
            return f.read()

    def press_lines(text, port):
        return [w for w in text.splitlines() if f' port="{port}" ' in w]

    text = wait_for_lines(shared_lines, lambda t: [len(press_lines(t, l.port)) for l in listeners]
                          == made, 10)
    check(os.listdir(log_dir) == [name], f"the log's folder holds {os.listdir(log_dir)}")
    lines = text.splitlines()
    spliced = [w for w in lines if not LOG_PREFIX.match(w) or LOG_PREFIX_ANYWHERE.search(w, 1)]
    check(not spliced, f"lines not whole: {spliced[:5]}")
    logged = [len(press_lines(text, l.port)) for l in listeners]
    check(logged == made, f"press lines of each instance {logged}, presses made {made}")

    # A later start keeps every line and adds its own.
    s.stop()
    s.arguments = ["127.0.0.1", str(listeners[0].port)]
    s.start()
    s.keys("Return")
    s.wait_for_result(OK, 5)
    later = wait_for_lines(shared_lines, lambda t: len(t.splitlines()) > len(lines), 5)
    check(later.startswith(text), "the later start changed the lines before it")
    added = later[len(text):].splitlines()
    check(len(press_lines(later, listeners[0].port)) == made[0] + 1
          and all(LOG_PREFIX.match(w) for w in added), f"the later start added {added}")


# A date and time as the prefix writes them, wherever they stand in a line.
LOG_PREFIX_ANYWHERE = re.compile(r"\d\d/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d : ")


def wait_for_lines(read, done, timeout):
    """The file's text once done(text) holds, or as it is at the time-out."""
    deadline = time.monotonic() + timeout
    text = read()
    while not done(text) and time.monotonic() < deadline:
        time.sleep(0.1)
        text = read()
    return text
