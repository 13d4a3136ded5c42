"""The rule for a start that Wine itself failed, through tools/wine-start.sh
(the test programs' emulator) and wine_start.run (the drivers'), with a
stand-in for wine that fails to start the program a given number of times,
then prints and exits as told. Only Wine's own failure is tried again, at
most wine_start.MAX_STARTS starts in all, and each retry is counted.
"""
import os
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import wine_start  # noqa: E402

WINE_START = os.path.join(HERE, "..", "..", "tools", "wine-start.sh")
FAILED = ("ShellExecuteEx failed: Internal error\n"
          "Application could not be started, or no application associated with the specified file.\n")
STAND_IN = """#!/bin/sh
n=$(cat "$STATE" 2>/dev/null || echo 0)
echo $((n + 1)) >"$STATE"
if [ "$n" -lt "$FAILURES" ]; then printf '%s' "$FAILED_TEXT" >&2; exit 1; fi
printf '%s' "$RAN_TEXT"
exit "$RAN_CODE"
"""

# (what, failed starts first, what the program prints, its exit code,
#  expected starts, expected exit code)
CASES = [
    ("a start that fails once is made again", 1, "ran\n", 0, 2, 0),
    ("a program that ran and failed is not run again", 0, "[  FAILED  ] A.B\n", 1, 1, 1),
    ("the failure line among other output is the program's", 0,
     "ShellExecuteEx failed\nmy own line\n", 1, 1, 1),
    ("starts are bounded", 9, "ran\n", 0, wine_start.MAX_STARTS, 1),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "wine"), "w") as f:
            f.write(STAND_IN)
        os.chmod(os.path.join(scratch, "wine"), stat.S_IRWXU)
        for what, failed, text, code, starts, status in CASES:
            for runner in ("wine-start.sh", "wine_start.run"):
                state = os.path.join(scratch, "state")
                log = os.path.join(scratch, "retries.log")
                for path in (state, log):
                    if os.path.exists(path):
                        os.remove(path)
                env = dict(os.environ, PATH=scratch + os.pathsep + os.environ["PATH"],
                           STATE=state, FAILURES=str(failed), FAILED_TEXT=FAILED, RAN_TEXT=text,
                           RAN_CODE=str(code), VELDRA_START_RETRY_LOG=log)
                env.pop("VELDRA_SESSION", None)
                if runner == "wine-start.sh":
                    got = subprocess.run([WINE_START, "program.exe"], env=env, capture_output=True,
                                         text=True).returncode
                else:
                    old = dict(os.environ)
                    os.environ.clear()
                    os.environ.update(env)
                    try:
                        got = wine_start.run(["program.exe"])[0]
                    finally:
                        os.environ.clear()
                        os.environ.update(old)
                made = int(open(state).read())
                retries = len(open(log).readlines()) if os.path.exists(log) else 0
                if (made, retries, got) != (starts, starts - 1, status):
                    failures.append(f"{runner}: {what}: {made} starts, {retries} counted, exit {got};"
                                    f" expected {starts}, {starts - 1}, {status}")
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print(f"{len(CASES)} cases through both runners")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
