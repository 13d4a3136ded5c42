"""Starting Windows programs under Wine from the suite's Python drivers.

Under load, Wine now and then fails to start a program at all: it prints
"ShellExecuteEx failed: Internal error" and the program never runs. Only such
a start is tried again, a bounded number of times, and each retry is counted
as a line in $VELDRA_START_RETRY_LOG, which the run's summary reads. The
program's output goes to a file, never to a pipe: Wine's helper processes
inherit it and may outlive the program.
"""
import os
import subprocess
import tempfile
import time

MAX_STARTS = 4
FAILURE_LINE = "ShellExecuteEx failed"
OWN_LINES = (FAILURE_LINE, "Application could not be started")


def failed_to_start(output):
    """Whether the output is only Wine's failure to start the program."""
    lines = [line for line in output.splitlines() if line.strip()]
    return (any(FAILURE_LINE in line for line in lines)
            and all(any(own in line for own in OWN_LINES) for line in lines))


def count_retry(argv):
    log = os.environ.get("VELDRA_START_RETRY_LOG")
    if log:
        with open(log, "a") as f:
            f.write(" ".join(argv) + ": start failed\n")


def run(argv):
    """Runs wine argv to its end; returns its exit code and its standard output."""
    for attempt in range(1, MAX_STARTS + 1):
        with tempfile.TemporaryFile(mode="w+") as out, tempfile.TemporaryFile(mode="w+") as err:
            code = subprocess.run(["wine", *argv], stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err).returncode
            out.seek(0)
            err.seek(0)
            text, errors = out.read(), err.read()
        if code == 0 or attempt == MAX_STARTS or not failed_to_start(text + errors):
            return code, text
        count_retry(argv)
        time.sleep(0.2)
    raise AssertionError("unreachable")


class Started:
    """A program started under Wine that keeps running; restart() starts it
    again when Wine failed to start it."""

    def __init__(self, argv, env=None):
        self.argv = argv
        self.env = env
        self.starts = 0
        self.process = None
        self.output = None
        self.restart()

    def restart(self):
        if self.output is not None:
            self.output.close()
        self.output = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(["wine", *self.argv], stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT,
                                        env=self.env)
        self.starts += 1

    def ended_unstarted(self):
        """True once, with a new start made, when the program ended because
        Wine failed to start it and another start is allowed."""
        if self.process.poll() is None or self.starts >= MAX_STARTS:
            return False
        self.output.seek(0)
        if not failed_to_start(self.output.read()):
            return False
        count_retry(self.argv)
        time.sleep(0.2)
        self.restart()
        return True
