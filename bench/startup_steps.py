#!/usr/bin/env python3
"""Where the start-up of the tool goes, step by step, beside the minimal
window program (run it through tools/bench.sh startup_steps).

Both programs are the builds with their steps time-stamped
(veldra_stamped.exe, minimal_window_stamped.exe; support/step_stamps.h),
started in turn by the probe as app_e2e's start-up figure starts them (from
process creation to the form's face grey seen on the screen). Each row is a
step with its median time since WinMain was entered; the last rows are the
probe's whole figure and the part before WinMain (the process's creation and
loading, which the program's code does not reach), from the probe's clock,
which is the stamps' own.

Usage: startup_steps.py --build BUILD_TREE [--starts N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))
sys.path.insert(0, HERE)
import blackbox_driver  # noqa: E402
from press_steps import StampFile  # noqa: E402

WHOLE = "probe: creation to the form on screen"
BEFORE = "before WinMain (creation, loading)"


def start_once(probe, exe, caption, stamps_path):
    """The steps of one start, in ms since WinMain was entered."""
    if os.path.exists(stamps_path):
        os.remove(stamps_path)
    env = dict(os.environ, VELDRA_STEP_STAMPS=blackbox_driver.windows_path(stamps_path))
    with tempfile.TemporaryFile(mode="w+") as out:
        subprocess.run(["wine", probe, "launch", exe, caption], stdin=subprocess.DEVNULL,
                       stdout=out, stderr=subprocess.DEVNULL, env=env, check=True)
        out.seek(0)
        words = out.read().split()
    whole_ms = float(words[0])
    stamp_file = StampFile(stamps_path)
    stamps = stamp_file.new_stamps()
    # The probe's performance counter at CreateProcess: the same clock.
    created = int(words[2]) / stamp_file.ticks_per_s
    started = next(t for name, _, t in stamps if name == "process_started")
    steps, seen = {}, {}
    for name, _, t in stamps:
        seen[name] = seen.get(name, 0) + 1
        label = f"{name}#{seen[name]}"
        steps.setdefault(label, (t - started) * 1000)
    steps[WHOLE] = whole_ms
    steps[BEFORE] = (started - created) * 1000
    return steps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--starts", type=int, default=25)
    args = parser.parse_args()
    probe = os.path.join(args.build, "tests", "probe.exe")
    programs = (("tool", os.path.join(args.build, "bench", "veldra_stamped.exe"),
                 blackbox_driver.CAPTION),
                ("minimal", os.path.join(args.build, "bench", "minimal_window_stamped.exe"),
                 "minimal window"))
    stamps_path = os.path.join(tempfile.mkdtemp(), "stamps.txt")
    runs = {name: [] for name, _, _ in programs}
    for _ in range(args.starts):
        for name, exe, caption in programs:
            runs[name].append(start_once(probe, exe, caption, stamps_path))
    labels = {}
    for name, starts in runs.items():
        for steps in starts:
            for label, t in steps.items():
                labels.setdefault(label, []).append(t)
    order = sorted(labels, key=lambda label: (label in (WHOLE, BEFORE),
                                              statistics.median(labels[label])))
    print(f"start-up step by step, {args.starts} starts of each, alternating; medians in ms"
          f" since WinMain was entered; load average {os.getloadavg()[0]:.1f}")
    print(f"  {'step':40s} {'tool':>10s} {'minimal':>10s}")
    for label in order:
        cells = []
        for name in runs:
            values = [s[label] for s in runs[name] if label in s]
            cells.append(f"{statistics.median(values):10.2f}" if values else f"{'-':>10s}")
        print(f"  {label:40s} " + " ".join(cells))


if __name__ == "__main__":
    main()
