"""The suite's environment is its own: process numbers, /tmp and wineserver.

Two suites on one machine once shared them, and a test whose wineserver
vanished under it stood still until its time limit: a kill by number could
reach the other suite's processes, and Wine finds a prefix's server through a
folder in /tmp. tools/in-namespace.sh gives the suite namespaces of its own;
this checks, from inside a test, that they are there.
"""
import os
import socket
import sys


def fail(text):
    print("FAILED: " + text)
    sys.exit(1)


def main():
    with open("/proc/1/cmdline", "rb") as f:
        first = f.read().replace(b"\0", b" ").decode(errors="replace")
    if "in-test-env.sh" not in first:
        fail("process 1 is not the test environment but: " + first)

    tmp = None
    with open("/proc/self/mountinfo") as f:
        for line in f:
            fields = line.split()
            # mount point is field 5; after " - " come type and source
            if fields[4] == "/tmp":
                tail = line.split(" - ", 1)[1].split()
                tmp = (tail[0], tail[1])
    if tmp != ("tmpfs", "veldra-tmp"):
        fail("/tmp is not the suite's own tmpfs: %s" % (tmp,))

    prefix = os.environ["WINEPREFIX"]
    pointer = os.path.join(prefix, "wineserver")
    if os.path.exists(pointer):
        with open(pointer) as f:
            folder = os.path.join("/tmp", f.read().strip())
    else:
        folder = "/tmp/.wine-%d" % os.getuid()
    st = os.stat(prefix)
    path = os.path.join(folder, "server-%x-%x" % (st.st_dev, st.st_ino), "socket")
    if not os.path.exists(path):
        fail("no server socket for %s at %s" % (prefix, path))
    try:
        socket.socket(socket.AF_UNIX).connect(path)
    except OSError as e:
        fail("the prefix's server at %s does not answer: %s" % (path, e))
    print("process 1: %s; /tmp: %s %s; server: %s" % (first.strip(), tmp[0], tmp[1], path))


if __name__ == "__main__":
    main()
