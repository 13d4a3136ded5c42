"""The suite's environment is its own: process numbers, /tmp and wineserver.

Two suites on one machine once shared them, and a test whose wineserver
vanished under it stood still until its time limit: a kill by number could
reach the other suite's processes, and Wine finds a prefix's server through a
folder in /tmp. tools/in-namespace.sh gives the suite namespaces of its own;
this checks, from inside a test, that they are there.
"""
import os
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

    # The prefix's server runs in its socket's folder: it must be in this /tmp.
    prefix = os.environ["WINEPREFIX"].encode()
    folders = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/comm" % pid) as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if b"WINEPREFIX=" + prefix not in f.read().split(b"\0"):
                    continue
            folders.append(os.readlink("/proc/%s/cwd" % pid))
        except OSError:
            continue
    if len(folders) != 1 or not folders[0].startswith("/tmp/"):
        fail("the prefix's wineservers here: %s, not one in this /tmp" % folders)
    path = folders[0]
    print("process 1: %s; /tmp: %s %s; server: %s" % (first.strip(), tmp[0], tmp[1], path))


if __name__ == "__main__":
    main()
