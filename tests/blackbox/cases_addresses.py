"""Every address of a host: IPv6 literals, names with IPv6 addresses only,
and names of both families raced for one connection (the suite's hosts file
names them: dual.veldra.test is ::1 and 127.0.0.1, v6only.veldra.test ::1,
many.veldra.test twenty addresses of this host, remote-dual.veldra.test the
remote host's two addresses behind the slow link)."""
import os
import tempfile
import time

from blackbox_driver import (BAD_IP, CLOSED, LOG_PREFIX, OK, VERDICT_SLACK_MS, at_a_shared_port,
                             check, needs,
                             open_listener, refusing_port, remote_host, restart_with_log,
                             silent_listener, timed_test)
from cases_verdicts import press_lines

# On the virtual desktop and one window manager.
CASE_DESKTOPS = ("virtual", "openbox")

STAGGER_MS = 250


def attempt_lines(path):
    """The words of the log's attempt lines, each as a dict."""
    with open(path) as f:
        written = [LOG_PREFIX.sub("", w) for w in f.read().splitlines()]
    return [dict(w.split("=", 1) for w in line.split()[1:])
            for line in written if line.startswith("attempt ")]


def case_ipv6_addresses(s):
    open6 = open_listener(host="::1")
    port6 = open6.getsockname()[1]
    closed6, refused6 = refusing_port(host="::1")
    open4 = open_listener()
    port4 = open4.getsockname()[1]
    for address, port, expected in (("::1", port6, OK), ("[::1]", refused6, CLOSED),
                                    ("[0:0::1]", port6, OK), ("v6only.veldra.test", port6, OK),
                                    ("::ffff:127.0.0.1", port4, OK),
                                    # Nothing listens on 127.0.0.1 there.
                                    ("::ffff:127.0.0.1", port6, CLOSED)):
        start = time.monotonic()
        s.press_test(address, port)
        s.wait_for_result(expected, 5)
        check(time.monotonic() - start < 3, f"{address} took {time.monotonic() - start:.1f} s")
        s.clear_result()
    # Never looked up, never tried: illegal.
    for address in ("[::1]:80", "localhost:80", "1::2::3", "[localhost]", "fe80::1%1",
                    "0.0.0.0", "::"):
        s.press_test(address, port6)
        s.wait_for_result(BAD_IP, 5)
        s.clear_result()
    del closed6


def case_dual_name(s):
    path = os.path.join(tempfile.mkdtemp(dir=s.args.artifacts), "veldra.log")
    restart_with_log(s, path)
    # Either family refusing, the other open: open at once.
    open4, port = at_a_shared_port(open_listener, "127.0.0.1", "::1")
    refused6 = refusing_port(port, "::1")
    elapsed = timed_test(s, "dual.veldra.test", port, OK)
    check(elapsed < STAGGER_MS, f"v6 refused, v4 open: {elapsed:.0f} ms")
    open6, port = at_a_shared_port(open_listener, "::1", "127.0.0.1")
    refused4 = refusing_port(port)
    timed_test(s, "dual.veldra.test", port, OK)
    # Both refused: closed at once.
    (r6, _), port = at_a_shared_port(refusing_port, "::1", "127.0.0.1")
    r4 = refusing_port(port)
    elapsed = timed_test(s, "dual.veldra.test", port, CLOSED)
    check(elapsed < STAGGER_MS, f"both refused: {elapsed:.0f} ms")
    # The first family silent: the second connects once the stagger is over.
    (silent6, fillers), port = at_a_shared_port(silent_listener, "::1", "127.0.0.1")
    late4 = open_listener(port)
    elapsed = timed_test(s, "dual.veldra.test", port, OK)
    check(STAGGER_MS <= elapsed < STAGGER_MS + VERDICT_SLACK_MS,
          f"silent ::1, open 127.0.0.1: {elapsed:.0f} ms")

    presses, _ = press_lines(path, 4, 5)
    attempts = attempt_lines(path)
    outcomes = [(a["address"], a["family"], a["outcome"]) for a in attempts]
    check(outcomes == [("::1", "6", "refused"), ("127.0.0.1", "4", "open"),
                       ("::1", "6", "open"), ("127.0.0.1", "4", "not_tried"),
                       ("::1", "6", "refused"), ("127.0.0.1", "4", "refused"),
                       ("::1", "6", "cancelled"), ("127.0.0.1", "4", "open")],
          f"the attempt lines: {outcomes}")
    late = attempts[-1]
    check(late["error"] == "none" and STAGGER_MS <= int(late["started_ms"]) < STAGGER_MS + 50,
          f"the second attempt: {late}")
    check(attempts[3]["started_ms"] == "none" and attempts[3]["ms"] == "none",
          f"the attempt not tried: {attempts[3]}")
    check([p["resolved"] for p in presses] == ["127.0.0.1", "::1", "::1", "127.0.0.1"]
          and all(p["addresses"] == "2" for p in presses), f"the press lines: {presses}")
    del refused6, refused4, r6, r4, fillers, late4


def case_many_addresses(s):
    # Twenty addresses, none listening: every one refused, closed at once.
    closed, port = refusing_port()
    elapsed = timed_test(s, "many.veldra.test", port, CLOSED)
    check(elapsed < 1000, f"twenty refusals took {elapsed:.0f} ms")
    # Only the last two of the file listen: the race gets there.
    listeners = [open_listener(port, "fd99::100:a"), open_listener(port, "127.0.0.20")]
    elapsed = timed_test(s, "many.veldra.test", port, OK)
    check(elapsed < 1000, f"the listening address was reached after {elapsed:.0f} ms")
    del closed, listeners


@needs("remote_host")
def case_remote_dual(s):
    remote = remote_host()
    rtt = max(remote["rtt"], remote["rtt6"])
    # IPv6 first and silent: IPv4 connects one stagger later.
    elapsed = timed_test(s, "remote-dual.veldra.test", remote["v6_silent"], OK)
    print(f"silent IPv6, open IPv4: {elapsed:.0f} ms, round trip {rtt} ms")
    check(STAGGER_MS + remote["rtt"] <= elapsed < STAGGER_MS + rtt + VERDICT_SLACK_MS,
          f"silent IPv6, open IPv4: {elapsed:.0f} ms, round trip {rtt} ms")
    # IPv4 silent: IPv6, tried first, answers after one round trip.
    elapsed = timed_test(s, "remote-dual.veldra.test", remote["v4_silent"], OK)
    check(remote["rtt6"] <= elapsed < rtt + VERDICT_SLACK_MS,
          f"open IPv6, silent IPv4: {elapsed:.0f} ms")
    # Both silent: closed at the time-out, which covers the whole race.
    elapsed = timed_test(s, "remote-dual.veldra.test", remote["silent"], CLOSED)
    check(4000 <= elapsed < 4000 + VERDICT_SLACK_MS, f"both silent: {elapsed:.0f} ms")
    s.press_test(remote["host6"], remote["open"])
    s.wait_for_result(OK, 5)
