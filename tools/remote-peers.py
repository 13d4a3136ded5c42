#!/usr/bin/env python3
"""The remote test host's ports, run inside its network namespace.

open: accepts and closes every connection; refused: nothing listens; silent:
a listener whose accept queue is kept full from the host's own loopback, so
that the kernel drops every later SYN unanswered. Prints "ready" once all
are in place, and ends when its standard input ends (the suite holds it).

Usage: remote-peers.py OPEN_PORT SILENT_PORT
"""
import socket
import sys
import threading
import time

FILLERS = 3


def accept_and_close(listener):
    while True:
        try:
            listener.accept()[0].close()
        except OSError:
            return


def main():
    open_port, silent_port = int(sys.argv[1]), int(sys.argv[2])
    opened = socket.socket()
    opened.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    opened.bind(("0.0.0.0", open_port))
    opened.listen(128)
    threading.Thread(target=accept_and_close, args=(opened,), daemon=True).start()

    silent = socket.socket()
    silent.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    silent.bind(("0.0.0.0", silent_port))
    silent.listen(0)
    fillers = []
    for _ in range(FILLERS):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", silent_port))
        fillers.append(c)
    time.sleep(0.2)
    print("ready", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
