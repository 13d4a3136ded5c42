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

    # Each session's prefix has one server, which runs in its socket's folder;
    # Wine makes that under $TMPDIR when set, else under /tmp: on this /tmp.
    tmp_device = os.stat("/tmp").st_dev
    prefixes = sorted(v for k, v in os.environ.items() if k.startswith("VELDRA_PREFIX_"))
    if os.environ["WINEPREFIX"] not in prefixes:
        fail("WINEPREFIX %s is none of the sessions' prefixes %s" % (os.environ["WINEPREFIX"], prefixes))
    servers = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/comm" % pid) as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                prefix = [v[len(b"WINEPREFIX="):].decode() for v in f.read().split(b"\0")
                          if v.startswith(b"WINEPREFIX=")]
            servers.setdefault(prefix[0] if prefix else None, []).append(
                os.readlink("/proc/%s/cwd" % pid))
        except OSError:
            continue
    for prefix in prefixes:
        folders = servers.get(prefix, [])
        if len(folders) != 1 or os.stat(folders[0]).st_dev != tmp_device:
            fail("the wineservers of %s here: %s, not one in this /tmp" % (prefix, folders))
    print("process 1: %s; /tmp: %s %s; TMPDIR: %s; servers: %s" % (
        first.strip(), tmp[0], tmp[1], os.environ.get("TMPDIR"),
        ", ".join(servers[p][0] for p in prefixes)))


if __name__ == "__main__":
    main()
