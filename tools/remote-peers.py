#!/usr/bin/env python3
"""The remote test host's ports, run inside its network namespace.

Each port is open, refused or silent on IPv4 and on IPv6 apart: open accepts
and closes every connection; refused: nothing listens; silent: a listener
whose accept queue is kept full from the host's own loopback (127.0.0.1 or
::1), so that the kernel drops every later SYN unanswered. The IPv6 sockets
take IPv6 alone (IPV6_V6ONLY), so the two families of a port are apart.
Prints "ready" once all are in place, and ends when its standard input ends
(the suite holds it).

Usage: remote-peers.py PORT:IPV4_KIND:IPV6_KIND...  (KIND: open, refused or
silent), such as 7004:open:silent
"""
import socket
import sys
import threading
import time

FILLERS = 3
KINDS = ("open", "refused", "silent")
FAMILIES = ((socket.AF_INET, "0.0.0.0", "127.0.0.1"), (socket.AF_INET6, "::", "::1"))


def accept_and_close(listener):
    while True:
        try:
            listener.accept()[0].close()
        except OSError:
            return


def listener(family, address, port, backlog):
    sock = socket.socket(family)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if family == socket.AF_INET6:
        sock.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    sock.bind((address, port))
    sock.listen(backlog)
    return sock


def main():
    kept = []
    for spec in sys.argv[1:]:
        port, *kinds = spec.split(":")
        if len(kinds) != 2 or any(kind not in KINDS for kind in kinds):
            sys.exit(f"remote-peers.py: not PORT:IPV4_KIND:IPV6_KIND: {spec}")
        for (family, anywhere, loopback), kind in zip(FAMILIES, kinds):
            if kind == "open":
                sock = listener(family, anywhere, int(port), 128)
                threading.Thread(target=accept_and_close, args=(sock,), daemon=True).start()
                kept.append(sock)
            elif kind == "silent":
                kept.append(listener(family, anywhere, int(port), 0))
                for _ in range(FILLERS):
                    filler = socket.socket(family)
                    filler.setblocking(False)
                    filler.connect_ex((loopback, int(port)))
                    kept.append(filler)
    time.sleep(0.2)
    print("ready", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
