"""The test environment's own guards, with TMPDIR set and without: a
wineserver that already serves a prefix is refused (two servers would both
write its registry), and the core of a server that crashed is found and kept
outside /tmp. Wine makes a server's folder under $TMPDIR when that is set, so
both must look there as well as in /tmp.

Runs inside the suite's namespaces, where the servers started here are the
only ones of their prefixes; the functions are those of tools/wine-env.sh.
"""
import glob
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def shell(script, env, *args):
    """Runs script with tools/wine-env.sh sourced; returns (code, output)."""
    done = subprocess.run(["bash", "-c", f'. "{ROOT}/tools/paths.sh"; '
                           f'. "{ROOT}/tools/wine-env.sh"; {script}', "check", *args],
                          env=env, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def wait_for(what, predicate, seconds=10):
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def server_pid(prefix):
    name = "server-%x-%x" % (os.stat(prefix).st_dev, os.stat(prefix).st_ino)
    for proc in glob.glob("/proc/[0-9]*"):
        try:
            if (open(proc + "/comm").read().startswith("wineserver")
                    and os.path.basename(os.readlink(proc + "/cwd")) == name):
                return int(proc[6:])
        except OSError:
            continue
    return None


def check_case(label, tmpdir):
    failures = []
    with tempfile.TemporaryDirectory(dir="/tmp") as scratch:
        prefix = os.path.join(scratch, "prefix with blanks")
        kept = os.path.join(scratch, "kept")
        os.makedirs(prefix)
        os.makedirs(kept)
        env = dict(os.environ, WINEPREFIX=prefix, VELDRA_BUILD_DIR=kept)
        env.pop("TMPDIR", None)
        if tmpdir:
            env["TMPDIR"] = os.path.join(scratch, tmpdir)
            os.makedirs(env["TMPDIR"])

        code, out = shell('refuse_prefix_served_outside "$1"', env, prefix)
        if code != 0:
            failures.append(f"{label}: a prefix that no server serves was refused: {out}")

        code, out = shell("start_wineserver", env)
        if code != 0:
            failures.append(f"{label}: the server did not start: {out}")
            return failures
        wait_for("the server", lambda: server_pid(prefix) is not None)
        code, out = shell('refuse_prefix_served_outside "$1"', env, prefix)
        if code == 0 or prefix not in out:
            failures.append(f"{label}: a prefix that a server serves was not refused ({code}): {out}")

        # A crash of the server: its core is listed, then moved out. A user
        # whose hard limit allows no core (sudo -u gives 0) has none to keep.
        if resource.getrlimit(resource.RLIMIT_CORE)[1] == 0:
            print(f"{label}: this user may write no core files (hard limit 0):"
                  " the crash case is left out")
            return failures
        pid = server_pid(prefix)
        folder = os.readlink(f"/proc/{pid}/cwd")
        os.kill(pid, signal.SIGSEGV)
        wait_for("the core", lambda: glob.glob(folder + "/core*"))
        code, out = shell("wineserver_cores", env)
        listed = out.splitlines()
        if not any(line.startswith(folder + "/") for line in listed):
            failures.append(f"{label}: the core in {folder} was not listed: {out!r}")
        if any(not line.startswith(folder + "/") for line in listed):
            # Another server of the suite crashed: its core stays for the run.
            failures.append(f"{label}: another server's core is here: {out!r}")
            return failures
        code, out = shell("save_wineserver_cores", env)
        if len(glob.glob(kept + "/wineserver-*core*")) != 1 or glob.glob(folder + "/core*"):
            failures.append(f"{label}: the core was not moved to the build folder: {out}")
    return failures


def server_starts_with_tmpdir():
    """Whether this Wine's server runs at all with TMPDIR set: Debian 13's
    (Wine 10) ends at once ("free(): invalid pointer"), so no server there
    lives under a TMPDIR, and the suite and ./run unset it."""
    with tempfile.TemporaryDirectory(dir="/tmp") as scratch:
        env = dict(os.environ, WINEPREFIX=os.path.join(scratch, "prefix"),
                   TMPDIR=os.path.join(scratch, "tmp"))
        os.makedirs(env["WINEPREFIX"])
        os.makedirs(env["TMPDIR"])
        try:
            subprocess.run(["wineserver", "-f", "-p0"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=2)
        except subprocess.TimeoutExpired:
            return True  # still serving after 2 s: it started
        return False


def main():
    failures = check_case("TMPDIR unset", None)
    if server_starts_with_tmpdir():
        failures += check_case("TMPDIR set", "a temp dir")
    else:
        print("this Wine's server does not start with TMPDIR set: that case is left out")
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("refused and kept, with TMPDIR unset and set")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
