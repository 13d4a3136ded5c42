"""Verdicts: open, refused and silent ports, addresses and ports, the remote host behind a slow link."""
import time

from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BAD_PORT, BUTTON, CAPTION, CLOSED, OK,
                             VERDICT_SLACK_MS, check, needs, open_listener, probe, refusing_port,
                             remote_host, silent_listener, timed_test)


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

    # Keys typed during an attempt show at once; the attempt's verdict still
    # comes at the time-out, and stays.
    s.click(BUTTON)
    start = time.monotonic()
    time.sleep(1)
    field = s.grab(ADDRESS_FIELD)
    s.keys("Tab")  # from the button to the address field
    s.type("9")
    typed = time.monotonic()
    while s.grab(ADDRESS_FIELD) == field:
        check(time.monotonic() - typed < 0.3,
              "the key typed during the attempt did not show within 0.3 s")
        time.sleep(0.02)
    s.wait_for_result(CLOSED, 5)
    elapsed = time.monotonic() - start
    check(3.9 <= elapsed <= 4.6, f"the verdict came {elapsed:.1f} s after the press")
    time.sleep(0.5)
    check(s.shown_result() == CLOSED, "the verdict did not stay")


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


@needs("fixed_ports")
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


@needs("remote_host")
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
