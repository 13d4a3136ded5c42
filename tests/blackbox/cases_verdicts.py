"""The verdict of every press and its reason: an emptied address is illegal
whatever listens on the machine, and with VELDRA_LOG each press leaves one
line with the address, the port, the verdict, the rule that refused the
address and the resolver's error (the suite's name server, tools/name-server.py,
answers *.servfail.invalid with SERVFAIL, *.nodata.invalid with no data,
*.silent.invalid not at all and every other name with NXDOMAIN)."""
import os
import shlex
import socket
import tempfile
import time

from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BAD_PORT, BUTTON, CLOSED, LOG_PREFIX, OK,
                             PORT_FIELD, check, open_listener, refusing_port,
                             restart_with_log)


def case_empty_address(s):
    # The lookup of an empty name gives one of this machine's own addresses,
    # on each of which this port is open.
    listener = socket.socket()
    listener.bind(("0.0.0.0", 0))
    listener.listen(8)
    port = str(listener.getsockname()[1])
    s.set_field(PORT_FIELD, port)
    s.typed_port = port
    s.set_field(ADDRESS_FIELD, "")
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)
    s.clear_result()
    s.set_field(ADDRESS_FIELD, "127.0.0.1")
    s.click(BUTTON)
    s.wait_for_result(OK, 5)
    # Typing never leaves a field of blanks alone (trailing blanks are
    # dropped), but the command line can; the log names the rule.
    log_dir = tempfile.mkdtemp(dir=s.args.artifacts)
    path = os.path.join(log_dir, "veldra.log")
    s.stop()
    s.arguments = ["   ", port]
    restart_with_log(s, path)
    s.keys("Return")
    s.wait_for_result(BAD_IP, 5)
    lines, _ = press_lines(path, 1, 5)
    check(len(lines) == 1 and lines[0]["address"] == "   " and lines[0]["rule"] == "empty",
          f"the press lines: {lines}")


def press_lines(path, count, timeout):
    """The words of the log's press lines once there are count of them, each
    as a dict; the other lines as they stand."""
    deadline = time.monotonic() + timeout
    while True:
        with open(path) as f:
            written = f.read().splitlines()
        presses = [w for w in written if LOG_PREFIX.sub("", w).startswith("press ")]
        if len(presses) >= count or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    check(all(LOG_PREFIX.match(w) for w in written), f"lines without date and time: {written}")
    parsed = []
    for line in presses:
        words = shlex.split(LOG_PREFIX.sub("", line))
        check(words[0] == "press", line)
        pairs = [w.split("=", 1) for w in words[1:]]
        check(all(len(p) == 2 for p in pairs), f"a word without '=': {line}")
        parsed.append(dict(pairs))
    others = [LOG_PREFIX.sub("", w) for w in written if w not in presses]
    return parsed, others


KEYS = ["address", "resolved", "port", "port_value", "verdict", "rule", "resolver_error",
        "lookup_ms", "connect_ms", "addresses", "watch"]


def case_press_log(s):
    log_dir = tempfile.mkdtemp(dir=s.args.artifacts)
    path = os.path.join(log_dir, "veldra.log")
    restart_with_log(s, path)
    listener = open_listener()
    open_port = str(listener.getsockname()[1])
    closed, refused_port = refusing_port()
    refused_port = str(refused_port)
    # A typed text that would forge fields if it were written bare.
    forged = 'a" verdict=open rule="none'
    presses = [
        # typed address, typed port, shown, expected words
        ("127.0.0.1", " " + open_port + "x", OK,
         {"resolved": "127.0.0.1", "port_value": open_port, "verdict": "open", "rule": "none",
          "resolver_error": "none"}),
        # Both of localhost's addresses refuse; the first tried is ::1.
        ("localhost", refused_port, CLOSED,
         {"resolved": "::1", "verdict": "closed", "rule": "none", "addresses": "2"}),
        ("", open_port, BAD_IP,
         {"resolved": "none", "verdict": "ip_illegal", "rule": "empty", "resolver_error": "none",
          "connect_ms": "none"}),
        ("192.168.", open_port, BAD_IP,
         {"verdict": "ip_illegal", "rule": "incomplete_numeric", "resolver_error": "none",
          "addresses": "0"}),
        ("0.0.0.0", open_port, BAD_IP, {"verdict": "ip_illegal", "rule": "unspecified"}),
        ("[::1]:" + open_port, open_port, BAD_IP,
         {"verdict": "ip_illegal", "rule": "invalid_ipv6"}),
        ("nowhere.invalid", open_port, BAD_IP,
         {"verdict": "ip_illegal", "rule": "unresolved", "resolver_error": "11001"}),
        ("x.servfail.invalid", open_port, BAD_IP,
         {"rule": "unresolved", "resolver_error": "11002"}),
        # A name without addresses: getaddrinfo under Wine, as on Windows,
        # says "host not found" (gethostbyname said 11004, no data).
        ("nodata.invalid", open_port, BAD_IP,
         {"rule": "unresolved", "resolver_error": "11001"}),
        (forged, "abc", BAD_IP, {"verdict": "ip_illegal", "rule": "unresolved"}),
        ("127.0.0.1", "abc", BAD_PORT,
         {"resolved": "127.0.0.1", "port_value": "0", "verdict": "port_illegal",
          "connect_ms": "none"}),
    ]
    for number, (address, port, shown, _) in enumerate(presses, 1):
        s.press_test(address, port)
        s.wait_for_result(shown, 5)
        # Each press has its line before the next one.
        lines, _ = press_lines(path, number, 5)
        check(len(lines) == number, f"{len(lines)} press lines after {number} presses")
        s.clear_result()

    # A name server that never answers: the resolver gives up after its
    # time-outs and says "try again" too; the time tells the two apart.
    s.press_test("x.silent.invalid", open_port)
    s.wait_for_result(BAD_IP, 20)
    presses.append(("x.silent.invalid", open_port, BAD_IP,
                    {"rule": "unresolved", "resolver_error": "11002"}))

    lines, others = press_lines(path, len(presses), 5)
    check(len(lines) == len(presses), f"{len(lines)} press lines for {len(presses)} presses")
    for words, (address, port, _, expected) in zip(lines, presses):
        check(list(words) == KEYS, f"the keys are {list(words)}")
        check(words["address"] == address and words["port"] == port,
              f"typed {address!r} {port!r}, the line says {words['address']!r} {words['port']!r}")
        for key, value in expected.items():
            check(words[key] == value, f"{address!r}: {key}={words[key]!r}, expected {value!r}")
        check(words["lookup_ms"].isdigit(), f"lookup_ms={words['lookup_ms']!r}")
        if words["verdict"] in ("open", "closed"):
            check(words["connect_ms"].isdigit() and int(words["connect_ms"]) < 2000,
                  f"connect_ms={words['connect_ms']!r}")
    silent_ms = int(lines[-1]["lookup_ms"])
    check(silent_ms >= 4000, f"the silent name server's lookup took {silent_ms} ms")
    check(all(int(w["lookup_ms"]) < 2000 for w in lines[:-1]),
          f"an answered lookup was slow: {[w['lookup_ms'] for w in lines[:-1]]}")
    # The connection layer's own lines stay as they were, beside them: one
    # for each refused attempt; and each attempt has its line.
    refusal = "error in CS_connect() : TCP_status() returned -20009 !"
    attempts = [o.split()[1:4] for o in others if o.startswith("attempt ")]
    check([o for o in others if not o.startswith("attempt ")] == [refusal, refusal],
          f"the other lines: {others}")
    check(attempts == [["address=127.0.0.1", "family=4", "outcome=open"],
                       ["address=::1", "family=6", "outcome=refused"],
                       ["address=127.0.0.1", "family=4", "outcome=refused"]],
          f"the attempt lines: {attempts}")
    del closed
