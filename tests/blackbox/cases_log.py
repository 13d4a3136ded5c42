"""The trace log that VELDRA_LOG opens."""
import os
import tempfile
import time

from blackbox_driver import (CLOSED, LOG_PREFIX, OK, check, needs, remote_host, restart_with_log)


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
    s.press_test(remote["host"], remote["open"])
    s.wait_for_result(OK, 5)
    s.press_test(remote["host"], remote["refused"])
    s.wait_for_result(CLOSED, 5)
    check(os.listdir(log_dir) == ["veldra.log"], f"files beside the log: {os.listdir(log_dir)}")
