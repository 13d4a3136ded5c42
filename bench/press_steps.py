#!/usr/bin/env python3
"""Where the milliseconds of one press of TEST go, step by step, for an open
and a refused loopback port side by side (run it through tools/bench.sh
press_steps).

The tool and the minimal click-connect program are the builds with their
steps time-stamped (veldra_stamped.exe, minimal_window_stamped.exe; see
support/step_stamps.h), which write their stamps to the file named in
VELDRA_STEP_STAMPS. The release of the button comes from this process through
XTEST and the verdict is seen on the screen through DAMAGE (x_display.py),
the same way for both programs, presses alternating. Each row is a step (its
n-th time after the release, "#n"), with its median time since the release
was seen by the program, for each port kind, and the open port's excess over
the refused port; a step that is not in every press shows how many of them
had it.

Usage: press_steps.py --build BUILD_TREE [--presses N]
"""
import argparse
import collections
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))
sys.path.insert(0, HERE)
import blackbox_driver  # noqa: E402
import wine_start  # noqa: E402
import x_display  # noqa: E402

MINIMAL_CAPTION = "minimal window"
MINIMAL_VERDICT = (90, 72, 200, 16)
MINIMAL_CLICK = (0, 0, 300, 60)
STAMPS_LIMIT_S = 5
# Pseudo-steps measured outside the program.
RELEASE_SENT = "x: release sent"
SCREEN_CHANGED = "x: verdict on screen"


class StampFile:
    """The stamps a program wrote, read as they grow."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.ticks_per_s = None

    def new_stamps(self):
        """(name, thread, seconds) of every whole line written since the last call."""
        stamps = []
        if not os.path.exists(self.path):
            return stamps
        with open(self.path) as f:
            f.seek(self.offset)
            text = f.read()
        whole = text[:text.rfind("\n") + 1]
        self.offset += len(whole.encode())
        for line in whole.splitlines():
            words = line.split()
            if words[0] == "ticks_per_second":
                self.ticks_per_s = int(words[1])
            else:
                stamps.append((words[0], int(words[1]), int(words[2]) / self.ticks_per_s))
        return stamps


def start_program(argv, env, caption):
    """A stamped program and its client area on the desktop."""
    started = wine_start.Started(argv, env=env)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        code, out = wine_start.run([ARGS.probe, "rect", caption])
        if code == 0 and out.split():
            return started, tuple(int(v) for v in out.split())
        started.ended_unstarted()
        time.sleep(0.2)
    raise SystemExit(f"the window {caption!r} did not appear")


def verdict_painted(names):
    """Whether the names hold a release, then a close, then a paint."""
    if "release_seen" not in names:
        return False
    after = names[len(names) - 1 - names[::-1].index("release_seen"):]
    return "close_done" in after and "paint_done" in after[after.index("close_done"):]


def press(display, client, click, watched, stamps):
    """One held click on the click rectangle; returns the steps of the press
    as {label: seconds since the program saw the release}."""
    stamps.new_stamps()
    sent, shown = x_display.timed_press(display, client, click, watched)
    # The program writes its stamps when a paint ends: wait for the verdict's.
    collected = []
    deadline = time.monotonic() + STAMPS_LIMIT_S
    while not verdict_painted([name for name, _, _ in collected]):
        if time.monotonic() > deadline:
            raise SystemExit("the program wrote no stamps for the press")
        time.sleep(0.01)
        collected += stamps.new_stamps()
    start = max(i for i, (name, _, _) in enumerate(collected) if name == "release_seen")
    t_release = collected[start][2]
    steps = {RELEASE_SENT: sent - t_release, SCREEN_CHANGED: shown - t_release}
    seen = collections.Counter()
    for name, _, t in collected[start:]:
        seen[name] += 1
        steps[f"{name}#{seen[name]}"] = t - t_release
    return steps


def table(rows_by_kind, title):
    """Prints the median of each step per kind, ordered by time."""
    kinds = list(rows_by_kind)
    labels = set()
    for presses in rows_by_kind.values():
        for p in presses:
            labels.update(p)
    medians = {}
    for kind, presses in rows_by_kind.items():
        for label in labels:
            values = [p[label] * 1000 for p in presses if label in p]
            if values:
                medians[(kind, label)] = (statistics.median(values), len(values), len(presses))

    def order(label):
        return min(medians[(k, label)][0] for k in kinds if (k, label) in medians)

    print(title)
    print(f"  {'step':28s}" + "".join(f"{k + ' (ms)':>18s}" for k in kinds) +
          ("    open - refused" if kinds == ["open", "refused"] else ""))
    for label in sorted(labels, key=order):
        cells = []
        for kind in kinds:
            if (kind, label) in medians:
                m, n, total = medians[(kind, label)]
                cells.append(f"{m:9.3f}" + (f" ({n}/{total})" if n < total else "        "))
            else:
                cells.append(f"{'-':>9s}        ")
        line = f"  {label:28s}" + "".join(f"{c:>18s}" for c in cells)
        if kinds == ["open", "refused"] and all((k, label) in medians for k in kinds):
            line += f"    {medians[('open', label)][0] - medians[('refused', label)][0]:+8.3f}"
        print(line)


# The minimal program as it is, and making the tool's Winsock calls: title,
# extra arguments, caption.
MINIMAL_MODES = (("the minimal click-connect program", [], MINIMAL_CAPTION),
                 ("the minimal program making the tool's Winsock calls", ["same"],
                  MINIMAL_CAPTION + ", the tool's calls"))


def start_minimals(minimals, minimal_exe, kind, port):
    """Starts one minimal program of each mode for PORT, appending
    (started, client, stamps) of each to MINIMALS as it comes up, so that the
    caller can end those that started when a later one fails."""
    for i, (_, extra, caption) in enumerate(MINIMAL_MODES):
        stamps = StampFile(os.path.join(ARGS.artifacts, f"minimal_{kind}_{i}.txt"))
        env = dict(os.environ, VELDRA_STEP_STAMPS=blackbox_driver.windows_path(stamps.path))
        started, client = start_program([minimal_exe, "127.0.0.1", str(port), *extra], env,
                                        caption)
        minimals.append((started, client, stamps))


def press_alternately(display, session, tool_stamps, minimals, port):
    """The presses of one port kind, the tool and each minimal program in
    turn: the tool's steps and each minimal program's, a list per press."""
    session.set_field(blackbox_driver.ADDRESS_FIELD, "127.0.0.1")
    session.set_field(blackbox_driver.PORT_FIELD, str(port))
    session.typed_port = str(port)
    tool_rows = []
    minimal_rows = [[] for _ in minimals]
    for _ in range(ARGS.presses):
        session.clear_result()
        tool_rows.append(press(display, session.client, blackbox_driver.BUTTON,
                               blackbox_driver.RESULT, tool_stamps))
        for rows, (_, client, stamps) in zip(minimal_rows, minimals):
            rows.append(press(display, client, MINIMAL_CLICK, MINIMAL_VERDICT, stamps))
    return tool_rows, minimal_rows


def report(tool_rows, minimal_rows):
    load = os.getloadavg()
    print(f"one press of TEST, loopback, {ARGS.presses} presses of each kind, medians;"
          f" load average {load[0]:.1f}")
    table(tool_rows, "the tool: time of each step since the program saw the release (ms)")
    for (title, _, _), rows in zip(MINIMAL_MODES, minimal_rows):
        table(rows, title + ": the same (ms)")
    programs = [("tool", tool_rows)] + [(f"minimal {i + 1}", rows)
                                        for i, rows in enumerate(minimal_rows)]
    for name, rows in programs:
        o = statistics.median(p[SCREEN_CHANGED] for p in rows["open"]) * 1000
        r = statistics.median(p[SCREEN_CHANGED] for p in rows["refused"]) * 1000
        print(f"  {name:10s} release seen to verdict on screen: open {o:.3f}  refused {r:.3f}"
              f"  open - refused {o - r:+.3f} ms")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--presses", type=int, default=30)
    args = ARGS = parser.parse_args()
    args.exe = os.path.join(args.build, "bench", "veldra_stamped.exe")
    args.probe = os.path.join(args.build, "tests", "probe.exe")
    minimal_exe = os.path.join(args.build, "bench", "minimal_window_stamped.exe")
    args.artifacts = tempfile.mkdtemp()

    display = x_display.XDisplay()
    tool_stamps = StampFile(os.path.join(args.artifacts, "tool_stamps.txt"))
    session = blackbox_driver.Session(args)
    session.env = dict(os.environ,
                       VELDRA_STEP_STAMPS=blackbox_driver.windows_path(tool_stamps.path))
    session.start()
    listener = blackbox_driver.open_listener()
    refusing, refused_port = blackbox_driver.refusing_port()
    ports = {"open": listener.getsockname()[1], "refused": refused_port}
    tool_rows = {}
    minimal_rows = [{} for _ in MINIMAL_MODES]
    try:
        for kind, port in ports.items():
            minimals = []
            try:
                start_minimals(minimals, minimal_exe, kind, port)
                tool_rows[kind], rows = press_alternately(display, session, tool_stamps,
                                                          minimals, port)
                for by_kind, kind_rows in zip(minimal_rows, rows):
                    by_kind[kind] = kind_rows
            finally:
                for started, _, _ in minimals:
                    started.process.kill()
                    started.process.wait()
    finally:
        session.stop()
        display.close()
    report(tool_rows, minimal_rows)


if __name__ == "__main__":
    main()
