#!/usr/bin/env python3
"""Time from the command to the tool's window: ./run, once built and with
nothing changed, beside a direct "wine veldra.exe" of the same exe, from the
same state, on a display of the benchmark's own (its own Xvfb) with a Wine
prefix of its own, as ./run starts the tool on a user's display (a plain X
window, no virtual desktop). Two states, starts alternating:

- cold: no wineserver serves the prefix (every start boots one and the
  prefix's system processes);
- warm: the prefix's wineserver and system processes are up, kept so by an
  idle Wine program.

The window counts as there when xdotool finds a mapped X window with the
tool's caption (polled every few milliseconds). ./run runs with a build root
of its own that links to the given tree, so that its prefix and its stamps
are the benchmark's; the first ./run, which makes them, is not counted.

Usage: run_start.py --build BUILD_TREE [--starts N]
(run it through tools/bench.sh run_start, or directly with a built i686 tree).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CAPTION = "VELDRA Version 3"
WINDOW_TIMEOUT = 30.0
# The first ./run makes the prefix.
FIRST_TIMEOUT = 120.0
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def start_xvfb():
    """An Xvfb on a display that it picks itself (-displayfd); its process and
    DISPLAY value. Between two starts no client is connected; the server
    does not reset then, so that every start meets the same display."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), **QUIET)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number


def window_shown(env):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{CAPTION}$"],
                          env=env, **QUIET).returncode == 0


def time_to_window(command, env, timeout=WINDOW_TIMEOUT):
    """Seconds from starting COMMAND to its window shown; ends it then."""
    output = tempfile.TemporaryFile()
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=output,
                               stderr=subprocess.STDOUT)
    try:
        while not window_shown(env):
            if process.poll() is not None:
                output.seek(0)
                sys.exit(f"{command[0]} ended ({process.returncode}) before its window appeared; "
                         f"its output:\n{output.read().decode(errors='replace')}")
            if time.monotonic() - start > timeout:
                sys.exit(f"no window of {command[0]} within {timeout:.0f} s")
            time.sleep(0.003)
        return time.monotonic() - start
    finally:
        process.terminate()
        process.wait()
        # The window is gone before the next start looks for it.
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while window_shown(env) and time.monotonic() < deadline:
            time.sleep(0.01)


def stop_wineserver(env):
    subprocess.run(["wineserver", "-k"], env=env, **QUIET)
    subprocess.run(["wineserver", "-w"], env=env, **QUIET)


def start_keeper(env):
    """An idle Wine program that keeps the prefix's server and its system
    processes (services, the desktop) up until its input closes: the state a
    user's prefix is in while another of its programs runs, or just after."""
    subprocess.run(["wine", "cmd", "/c", "exit"], env=env, **QUIET)
    return subprocess.Popen(["wine", "cmd", "/c", "set /p keep="], env=env, stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def bench_root_for(tree):
    """A build root of the benchmark's own that links to TREE."""
    bench_root = os.path.join(os.path.dirname(tree), "bench-run-start")
    os.makedirs(bench_root, exist_ok=True)
    link = os.path.join(bench_root, "i686")
    if not os.path.islink(link):
        os.symlink(tree, link)
    return bench_root


def measure_starts(env, commands, starts):
    """Times to the window of each of COMMANDS (name, command), alternating,
    STARTS times in each state, by (state, name)."""
    times = {}
    for state in ("cold", "warm"):
        stop_wineserver(env)
        keeper = start_keeper(env) if state == "warm" else None
        for _ in range(starts):
            for name, command in commands:
                if state == "cold":
                    stop_wineserver(env)
                times.setdefault((state, name), []).append(time_to_window(command, env))
        if keeper:
            keeper.stdin.close()
            keeper.wait()
    return times


def report(times, starts):
    print(f"time to the window, medians of {starts} starts each, alternating (the pairs'")
    print("difference is the median of ./run minus the direct start just before it)")
    print(f"{'state':<6} {'wine veldra.exe':>16} {'./run':>9} {'difference':>11} {'of pairs':>9}  "
          "goal <= 0.200 s")
    for state in ("cold", "warm"):
        direct_times, run_times = times[(state, "direct")], times[(state, "./run")]
        difference = statistics.median(run_times) - statistics.median(direct_times)
        paired = statistics.median(r - d for r, d in zip(run_times, direct_times))
        verdict = "met" if max(difference, paired) <= 0.2 else "missed"
        print(f"{state:<6} {statistics.median(direct_times):>14.3f} s "
              f"{statistics.median(run_times):>7.3f} s {difference:>+9.3f} s {paired:>+7.3f} s  {verdict}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--starts", type=int, default=15)
    args = parser.parse_args()
    tree = os.path.abspath(args.build)
    exe = os.path.join(tree, "app", "veldra.exe")
    bench_root = bench_root_for(tree)

    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, VELDRA_BUILD_DIR=bench_root,
               WINEPREFIX=os.path.join(bench_root, "wineprefix-display"),
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    run = [os.path.join(ROOT, "run")]
    direct = ["wine", exe]
    try:
        # Makes the prefix and the stamps; not counted. A server left from
        # an earlier use of the prefix (on another display) goes first.
        stop_wineserver(env)
        time_to_window(run, env, FIRST_TIMEOUT)
        times = measure_starts(env, (("direct", direct), ("./run", run)), args.starts)
        stop_wineserver(env)
    finally:
        xvfb.terminate()
        xvfb.wait()
    report(times, args.starts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
