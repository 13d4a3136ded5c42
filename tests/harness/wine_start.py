"""Starting Windows programs under Wine, and the one rule for a start that
Wine itself failed.

Under load, Wine now and then fails to start a program at all: it prints
"ShellExecuteEx failed: Internal error" and the program never runs. Only such
a start is tried again, at most MAX_STARTS starts in all; each retry is
printed and counted as a line in $VELDRA_START_RETRY_LOG, which the run's
summary reads. A program that ran and failed is never run again. The Python
drivers start programs with run() and Started; tools/wine-start.sh, the test
programs' emulator, asks this file (see the end) after a start that failed.
The program's output goes to a file, never to a pipe: Wine's helper processes
inherit it and may outlive the program.
"""
import os
import subprocess
import sys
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


def try_again(argv, starts, output):
    """Whether a start of argv that ended with this output, after `starts`
    starts, is made again; a retry is printed and counted."""
    if starts >= MAX_STARTS or not failed_to_start(output):
        return False
    line = f"{' '.join(argv)}: start {starts} of {MAX_STARTS} failed ({FAILURE_LINE}); trying again"
    print("wine start: " + line, file=sys.stderr, flush=True)
    log = os.environ.get("VELDRA_START_RETRY_LOG")
    if log:
        with open(log, "a") as f:
            f.write(line + "\n")
    return True


def run(argv):
    """Runs wine argv to its end; returns its exit code and its standard output."""
    starts = 0
    while True:
        starts += 1
        with tempfile.TemporaryFile(mode="w+") as out, tempfile.TemporaryFile(mode="w+") as err:
            code = subprocess.run(["wine", *argv], stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err).returncode
            out.seek(0)
            err.seek(0)
            text, errors = out.read(), err.read()
        if code == 0 or not try_again(argv, starts, text + errors):
            return code, text
        time.sleep(0.2)


class Started:
    """A program started under Wine that keeps running; ended_unstarted()
    starts it again when Wine failed to start it."""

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
        if self.process.poll() is None:
            return False
        self.output.seek(0)
        if not try_again(self.argv, self.starts, self.output.read()):
            return False
        time.sleep(0.2)
        self.restart()
        return True


if __name__ == "__main__":
    # wine_start.py STARTS OUTPUT_FILE PROGRAM [ARG...]: exits 0 when the
    # start is to be made again.
    with open(sys.argv[2], errors="replace") as f:
        sys.exit(0 if try_again(sys.argv[3:], int(sys.argv[1]), f.read()) else 1)
