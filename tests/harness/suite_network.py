"""The suite's network, as the tests of both families meet it: no default
route of either family, the remote test host's ports on both links and both
families (tools/remote-host.sh), addresses without a route that fail at once,
and the suite's own names in their order (tools/suite-hosts, ordered by
tools/suite-gai.conf), looked up through glibc's getaddrinfo as Wine's
lookups are. The expected values are this file's own.
"""
import errno
import os
import selectors
import socket
import subprocess
import sys
import time

OPEN, REFUSED, SILENT, UNREACHABLE = "open", "refused", "silent", "unreachable"
# What each port of the remote host is on IPv4 and on IPv6, by the name of
# the variable that holds it.
PORTS = {"OPEN": (OPEN, OPEN), "REFUSED": (REFUSED, REFUSED), "SILENT": (SILENT, SILENT),
         "V6_SILENT": (OPEN, SILENT), "V4_SILENT": (SILENT, OPEN),
         "V6_REFUSED": (OPEN, REFUSED), "V4_REFUSED": (REFUSED, OPEN)}
MANY = ["127.0.0.%d" % i for i in range(11, 21)] + ["fd99::100:%x" % i for i in range(1, 11)]
NAMES = {
    "localhost": ["::1", "127.0.0.1"],
    "v6only.veldra.test": ["::1"],
    "dual.veldra.test": ["::1", "127.0.0.1"],
    "remote-dual.veldra.test": ["fd99::2", "10.99.0.2"],
    "remote-fast-dual.veldra.test": ["fd99::6", "10.99.0.6"],
    "remote6.veldra.test": ["fd99::2"],
    "many.veldra.test": MANY,
    "long6.veldra.test": ["fd99::1234:5678:9abc:def0"],
}


def family_of(address):
    return socket.AF_INET6 if ":" in address else socket.AF_INET


def outcomes(targets, wait_s):
    """What a connect to each (address, port) meets, all started at once; a
    connect still unanswered after wait_s is silent. Unreachable is a connect
    that failed for want of a route before it could send anything."""
    selector = selectors.DefaultSelector()
    result = {}
    for target in targets:
        sock = socket.socket(family_of(target[0]))
        sock.setblocking(False)
        code = sock.connect_ex(target)
        if code == errno.EINPROGRESS:
            selector.register(sock, selectors.EVENT_WRITE, target)
            continue
        result[target] = UNREACHABLE if code == errno.ENETUNREACH else errno.errorcode.get(code, code)
        sock.close()
    deadline = time.monotonic() + wait_s
    while selector.get_map() and time.monotonic() < deadline:
        for key, _ in selector.select(deadline - time.monotonic()):
            code = key.fileobj.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR)
            result[key.data] = {0: OPEN, errno.ECONNREFUSED: REFUSED}.get(code, errno.errorcode.get(code, code))
            selector.unregister(key.fileobj)
            key.fileobj.close()
    for key in list(selector.get_map().values()):
        result[key.data] = SILENT
        key.fileobj.close()
    return result


def main():
    failures = []
    env = os.environ
    for family in ("-4", "-6"):
        routes = subprocess.run(["ip", family, "route", "show", "default"],
                                capture_output=True, text=True, check=True).stdout
        if routes.strip():
            failures.append(f"a default route ({family}): {routes.strip()}")
    lo = subprocess.run(["ip", "-6", "addr", "show", "dev", "lo"],
                        capture_output=True, text=True, check=True).stdout
    if "inet6 ::1/128" not in lo:
        failures.append("lo has no ::1: " + lo)

    fast, fast6 = env["VELDRA_REMOTE_FAST_HOST"], env["VELDRA_REMOTE_FAST_HOST6"]
    slow6 = env["VELDRA_REMOTE_HOST6"]
    expected = {}
    for name, kinds in PORTS.items():
        port = int(env[f"VELDRA_REMOTE_{name}_PORT"])
        expected[(fast, port)], expected[(fast6, port)] = kinds
    open_port, refused_port = int(env["VELDRA_REMOTE_OPEN_PORT"]), int(env["VELDRA_REMOTE_REFUSED_PORT"])
    expected[(slow6, open_port)], expected[(slow6, refused_port)] = OPEN, REFUSED
    # Room for the slow link's answers on busy CPUs before a port counts as
    # silent.
    seen = outcomes(list(expected), 2 + 2 * int(env["VELDRA_REMOTE_RTT6_MS"]) / 1000)
    for target, kind in expected.items():
        if seen[target] != kind:
            failures.append(f"[{target[0]}]:{target[1]} is {seen[target]}, not {kind}")

    for address in (env["VELDRA_NO_ROUTE_HOST6"], env["VELDRA_NO_ROUTE_HOST"],
                    NAMES["long6.veldra.test"][0]):
        seen = outcomes([(address, open_port)], 1)[(address, open_port)]
        if seen != UNREACHABLE:
            failures.append(f"{address} is {seen}, not unreachable at once")

    for name, addresses in NAMES.items():
        try:
            found = [a[4][0] for a in socket.getaddrinfo(name, 0, socket.AF_UNSPEC, socket.SOCK_STREAM)]
        except socket.gaierror as error:
            found = str(error)
        if found != addresses:
            failures.append(f"{name} gives {found}, not {addresses}")

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("both links answer on both families, no default route, the suite's names in order")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
