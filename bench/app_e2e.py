#!/usr/bin/env python3
"""End-to-end figures of the built veldra.exe under Wine, in the suite's
virtual desktop (run it through tools/bench.sh app_e2e):

- press to result: from the release of the mouse button on TEST (a real X
  event) to the result painted on the screen, for an open and for a refused
  loopback port, beside a bare connect to the same ports as the floor;
- start-up: from process creation to the first painted form, and the working
  set a second later, beside a minimal Win32 window program, started
  alternately, with the median and the spread (10th to 90th percentile);
- idle: CPU time and context switches of the tool while it waits for input;
- key to repaint: from a key's press (XTEST) to the port field changed on the
  screen, idle and during an attempt on a silent port, whose ratio has the
  goal 1.2;
- verdict over the links to the remote test host (about 20 ms and 200 ms
  round trip), open and refused port: the same press to painted result,
  beside the minimal window program started as "minimal_window HOST PORT",
  which answers a click with a bare connect and paints its verdict, measured
  the same way (the harness's own costs are in both), presses alternating;
  on loopback also beside "minimal_window HOST PORT same", which makes the
  tool's own Winsock calls on its one thread;
- the race of a name's addresses over the slow link: a name whose IPv6
  address never answers and whose IPv4 address is open, beside the minimal
  program connecting straight to the IPv4 address; the goal is the minimal
  time plus 300 ms (one stagger of the race and the slack of a link).

The release is sent through XTEST from this process, which stays, and the
painted result is seen through DAMAGE as soon as the X server has it
(x_display.py): no program is started per press and the screen is not
polled.

Usage: app_e2e.py --build BUILD_TREE [--presses N] [--starts N] [--remote-presses N]
                  [--loopback-presses N] [--keys N] [--remote-only]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))
sys.path.insert(0, HERE)
import blackbox_driver  # noqa: E402
import x_display  # noqa: E402


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def timed_click(display, client, click, watched):
    """Milliseconds from the release of a held click to the watched
    rectangle's change on the screen."""
    sent, shown = x_display.timed_press(display, client, click, watched)
    return (shown - sent) * 1000


def press_latencies(display, session, address, port, presses):
    session.set_field(blackbox_driver.ADDRESS_FIELD, address)
    session.set_field(blackbox_driver.PORT_FIELD, str(port))
    session.typed_port = str(port)
    latencies = []
    for _ in range(presses):
        # Clear the result first, so that every press paints it anew.
        session.clear_result()
        latencies.append(timed_click(display, session.client, blackbox_driver.BUTTON,
                                     blackbox_driver.RESULT))
    return latencies


MINIMAL_CAPTION = "minimal window"
# Where the minimal program paints its verdict, and where it is clicked.
MINIMAL_VERDICT = (90, 72, 200, 16)
MINIMAL_CLICK = (0, 0, 300, 60)
REMOTE_GOAL = 1.05
# The name of the suite's hosts file for the remote host's two addresses,
# IPv6 first; the port whose IPv6 side is silent and IPv4 side open.
DUAL_NAME = "remote-dual.veldra.test"
RACE_GOAL_MS = 300


KEY_GOAL = 1.2
# Keys typed during one attempt, well inside its 4 s.
KEYS_IN_AN_ATTEMPT_S = 3.0


def key_latencies(display, session, keys, silent_port=None):
    """Milliseconds from each key's press to the port field's change: a digit
    typed at its end and erased in turn; with silent_port, only while an
    attempt on that port runs (TEST pressed, then the field clicked)."""
    latencies = []
    while len(latencies) < keys:
        if silent_port is not None:
            session.set_field(blackbox_driver.PORT_FIELD, str(silent_port))
            session.typed_port = str(silent_port)
            session.click(blackbox_driver.BUTTON)
        session.click(blackbox_driver.PORT_FIELD)
        session.keys("End")
        until = time.monotonic() + KEYS_IN_AN_ATTEMPT_S
        while len(latencies) < keys and (silent_port is None or time.monotonic() < until):
            for name in ("1", "BackSpace"):
                sent, shown = x_display.timed_key(display, session.client, name,
                                                  blackbox_driver.PORT_FIELD)
                latencies.append((shown - sent) * 1000)
        if silent_port is not None:
            session.wait_for_result(blackbox_driver.CLOSED, 5)
    return latencies


def print_key_latencies(idle, busy):
    i, b = statistics.median(idle), statistics.median(busy)
    print(f"key to port field repainted, {len(idle)} and {len(busy)} keys (ms)")
    print(f"  idle:                 median {i:6.2f}  p90 {percentile(idle, 0.9):6.2f}")
    print(f"  during an attempt:    median {b:6.2f}  p90 {percentile(busy, 0.9):6.2f}"
          f"   ratio {b / i:.3f}  goal <= {KEY_GOAL}: {'met' if b <= KEY_GOAL * i else 'MISSED'}")


def start_minimal(args, host, port, same_calls=False):
    """The minimal click-connect program for HOST:PORT (making the tool's
    calls when same_calls), as a Session whose client area is known."""
    minimal = blackbox_driver.Session(args)
    mode = ["same"] if same_calls else []
    caption = MINIMAL_CAPTION + (", the tool's calls" if same_calls else "")
    minimal.process = subprocess.Popen(["wine", args.minimal, host, str(port), *mode],
                                       **blackbox_driver.QUIET)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        code, out = blackbox_driver.probe(args, "rect", caption)
        if code == 0 and out.split():
            minimal.client = tuple(int(v) for v in out.split())
            time.sleep(0.5)
            return minimal
        time.sleep(0.2)
    raise SystemExit("the minimal window did not appear")


def alternate_presses(display, session, minimals, presses, expected):
    """Presses TEST and clicks each minimal program in turn; the tool's
    latencies and each minimal program's."""
    tool, bare = [], [[] for _ in minimals]
    for _ in range(presses):
        session.clear_result()
        tool.append(timed_click(display, session.client, blackbox_driver.BUTTON,
                                blackbox_driver.RESULT))
        session.wait_for_result(expected, 5)
        for minimal, times in zip(minimals, bare):
            times.append(timed_click(display, minimal.client, MINIMAL_CLICK, MINIMAL_VERDICT))
    return tool, bare


def remote_verdicts(args, display, session):
    """Rows of (link, port kind, round trip, tool latencies, minimal
    latencies, same-calls latencies or None), and the race's row (tool
    latencies, minimal latencies, round trip)."""
    env = os.environ
    # Loopback first: what the two programs cost apart from the network.
    listener = blackbox_driver.open_listener()
    refusing, refused_port = blackbox_driver.refusing_port()
    # Loopback, where the margin is smallest, gets the most presses.
    links = (("loopback", "127.0.0.1", "0",
              (listener.getsockname()[1], refused_port), args.loopback_presses),
             ("fast link", env["VELDRA_REMOTE_FAST_HOST"], env["VELDRA_REMOTE_FAST_RTT_MS"],
              None, args.remote_presses),
             ("slow link", env["VELDRA_REMOTE_HOST"], env["VELDRA_REMOTE_RTT_MS"], None,
              args.remote_presses))
    remote_ports = (int(env["VELDRA_REMOTE_OPEN_PORT"]), int(env["VELDRA_REMOTE_REFUSED_PORT"]))
    rows = []
    for link, host, rtt, link_ports, presses in links:
        open_port, closed_port = link_ports or remote_ports
        for kind, port, expected in (("open", open_port, blackbox_driver.OK),
                                     ("refused", closed_port, blackbox_driver.CLOSED)):
            minimals = [start_minimal(args, host, port)]
            if link == "loopback":
                minimals.append(start_minimal(args, host, port, same_calls=True))
            try:
                session.set_field(blackbox_driver.ADDRESS_FIELD, host)
                session.set_field(blackbox_driver.PORT_FIELD, str(port))
                session.typed_port = str(port)
                tool, bare = alternate_presses(display, session, minimals, presses, expected)
            finally:
                for minimal in minimals:
                    minimal.stop()
            rows.append((link, kind, rtt, tool, bare[0], bare[1] if len(bare) > 1 else None))
    # The race: the tool looks the name up and waits one stagger for IPv4.
    port = int(env["VELDRA_REMOTE_V6_SILENT_PORT"])
    minimal = start_minimal(args, env["VELDRA_REMOTE_HOST"], port)
    try:
        session.set_field(blackbox_driver.ADDRESS_FIELD, DUAL_NAME)
        session.set_field(blackbox_driver.PORT_FIELD, str(port))
        session.typed_port = str(port)
        tool, bare = alternate_presses(display, session, [minimal], args.remote_presses,
                                       blackbox_driver.OK)
    finally:
        minimal.stop()
    return rows, (tool, bare[0], env["VELDRA_REMOTE_RTT_MS"])


def print_remote_verdicts(rows, race):
    print("press of TEST to verdict painted, loopback and over the links (ms), beside the"
          f" minimal click-connect window program; load average {os.getloadavg()[0]:.1f}")
    for link, kind, rtt, tool, bare, same in rows:
        t, b = statistics.median(tool), statistics.median(bare)
        print(f"  {link:9s} (round trip {rtt:>3s} ms), {kind:7s} port, {len(tool)} presses:"
              f" tool median {t:7.2f}  "
              f"p90 {percentile(tool, 0.9):7.2f}   minimal median {b:7.2f}  "
              f"p90 {percentile(bare, 0.9):7.2f}   tool - minimal {t - b:+6.2f}  ratio {t / b:.3f}"
              f"  goal <= {REMOTE_GOAL}: {'met' if t <= REMOTE_GOAL * b else 'MISSED'}")
        if same is not None:
            m = statistics.median(same)
            print(f"  {'':9s} {'':19s} {'':12s} same calls median {m:7.2f}  "
                  f"p90 {percentile(same, 0.9):7.2f}   tool / same calls {t / m:.3f}   "
                  f"same calls / minimal {m / b:.3f}")
    tool, bare, rtt = race
    t, b = statistics.median(tool), statistics.median(bare)
    print(f"race over the slow link (round trip {rtt} ms): {DUAL_NAME}, IPv6 silent, IPv4 open,"
          f" {len(tool)} presses: tool median {t:7.2f}  p90 {percentile(tool, 0.9):7.2f}   "
          f"minimal straight to IPv4 median {b:7.2f}  tool - minimal {t - b:+7.2f}  "
          f"goal <= +{RACE_GOAL_MS}: {'met' if t - b <= RACE_GOAL_MS else 'MISSED'}")


def bare_connect_floor(build):
    """The bare connect+select+closesocket medians of the connection-layer
    benchmark, run now under the same Wine: (open, refused) in ms."""
    exe = os.path.join(build, "bench", "net_connect.exe")
    with tempfile.TemporaryFile(mode="w+") as out:
        subprocess.run(["wine", exe], stdin=subprocess.DEVNULL, stdout=out,
                       stderr=subprocess.DEVNULL, check=True)
        out.seek(0)
        medians = [float(line.split("median")[1].split()[0]) for line in out
                   if line.strip().startswith("bare connect")]
    return medians[0], medians[1]


def start_once(probe, exe, caption):
    with tempfile.TemporaryFile(mode="w+") as out:
        subprocess.run(["wine", probe, "launch", exe, caption], stdin=subprocess.DEVNULL,
                       stdout=out, stderr=subprocess.DEVNULL, check=True)
        out.seek(0)
        ms, kib = out.read().split()[:2]
    return float(ms), int(kib)


def startups(probe, programs, runs):
    """Per program (exe, caption): its start-up times and working sets, the
    programs started in turn, so that a change of the machine's load meets
    all of them alike."""
    results = [([], []) for _ in programs]
    for _ in range(runs):
        for (exe, caption), (times, working_sets) in zip(programs, results):
            ms, kib = start_once(probe, exe, caption)
            times.append(ms)
            working_sets.append(kib)
    return results


def idle_usage(pid, seconds):

    def cpu_ns():
        total = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total

    def switches():
        total = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if "ctxt_switches" in line:
                        total += int(line.split()[1])
        return total

    time.sleep(1)
    cpu0, sw0 = cpu_ns(), switches()
    time.sleep(seconds)
    return (cpu_ns() - cpu0) / 1e6, switches() - sw0


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--presses", type=int, default=40)
    parser.add_argument("--starts", type=int, default=41)
    parser.add_argument("--remote-presses", type=int, default=25)
    parser.add_argument("--loopback-presses", type=int, default=25)
    parser.add_argument("--keys", type=int, default=60)
    parser.add_argument("--remote-only", action="store_true",
                        help="only the verdicts over the links to the remote test host")
    args = parser.parse_args()
    args.exe = os.path.join(args.build, "app", "veldra.exe")
    args.probe = os.path.join(args.build, "tests", "probe.exe")
    args.minimal = os.path.join(args.build, "bench", "minimal_window.exe")
    args.artifacts = tempfile.mkdtemp()
    return args


def minimal_idle_usage(args):
    minimal = subprocess.Popen(["wine", args.minimal], **blackbox_driver.QUIET)
    try:
        return idle_usage(minimal.pid, 5)
    finally:
        minimal.kill()
        minimal.wait()


def tool_figures(args, display):
    """In one session of the tool: its idle usage with the focus in a field
    and on TEST, the loopback press latencies (open, refused) and the rows
    of the verdicts over the links."""
    session = blackbox_driver.Session(args)
    session.start()
    try:
        field_idle = idle_usage(session.process.pid, 5)
        session.keys("Tab", "Tab")  # to the button: no caret blinks
        button_idle = idle_usage(session.process.pid, 5)
        listener = blackbox_driver.open_listener()
        open_port = listener.getsockname()[1]
        closed, closed_port = blackbox_driver.refusing_port()
        open_lat = press_latencies(display, session, "127.0.0.1", open_port, args.presses)
        closed_lat = press_latencies(display, session, "127.0.0.1", closed_port, args.presses)
        silent, fillers = blackbox_driver.silent_listener()
        keys = (key_latencies(display, session, args.keys),
                key_latencies(display, session, args.keys, silent.getsockname()[1]))
        remote_rows = remote_verdicts(args, display, session)
    finally:
        session.stop()
    return field_idle, button_idle, (open_lat, closed_lat), keys, remote_rows


def print_press_latencies(presses, open_lat, closed_lat, floor_open, floor_closed):
    print(f"press of TEST to result painted, {presses} presses each (ms)")
    print(f"  open port:    median {statistics.median(open_lat):7.2f}  "
          f"p90 {percentile(open_lat, 0.9):7.2f}   bare connect under Wine {floor_open:.3f}")
    print(f"  refused port: median {statistics.median(closed_lat):7.2f}  "
          f"p90 {percentile(closed_lat, 0.9):7.2f}   bare connect under Wine {floor_closed:.3f}")


def print_startups(starts, tool, minimal):
    """TOOL and MINIMAL: (start-up times, working sets) each."""
    (tool_times, tool_sets), (minimal_times, minimal_sets) = tool, minimal
    tool_ms, minimal_ms = statistics.median(tool_times), statistics.median(minimal_times)
    print(f"start-up to first painted window, {starts} starts each, alternating (ms),"
          " and working set (KiB); load average "
          f"{os.getloadavg()[0]:.1f}")
    for name, times, sets in (("veldra.exe", tool_times, tool_sets),
                              ("minimal window", minimal_times, minimal_sets)):
        print(f"  {name + ':':15s} median {statistics.median(times):7.1f}  p10 "
              f"{percentile(times, 0.1):7.1f}  p90 {percentile(times, 0.9):7.1f}  "
              f"{statistics.median(sets):6.0f} KiB")
    # Each start beside the minimal program's start just before it: a pair
    # meets nearly the same load.
    paired = statistics.median(t / m for t, m in zip(tool_times, minimal_times))
    print(f"  ratio of the medians {tool_ms / minimal_ms:.3f}  goal <= 1.05: "
          f"{'met' if tool_ms <= 1.05 * minimal_ms else 'MISSED'};"
          f"  median of the {len(tool_times)} paired ratios {paired:.3f}")


def print_idle(field_idle, button_idle, minimal_idle):
    """Each: (CPU ms, context switches)."""
    print("idle for 5 s, after start-up: CPU time and context switches of all threads")
    print(f"  veldra.exe, focus in a field: {field_idle[0]:5.1f} ms  {field_idle[1]:4d} switches"
          " (the system's caret blinks)")
    print(f"  veldra.exe, focus on TEST:    {button_idle[0]:5.1f} ms  {button_idle[1]:4d}"
          " switches")
    print(f"  minimal window:               {minimal_idle[0]:5.1f} ms  {minimal_idle[1]:4d}"
          " switches")


def main():
    args = parse_arguments()
    display = x_display.XDisplay()
    if args.remote_only:
        session = blackbox_driver.Session(args)
        session.start()
        try:
            rows, race = remote_verdicts(args, display, session)
        finally:
            session.stop()
        print_remote_verdicts(rows, race)
        return

    minimal_startups, tool_startups = startups(
        args.probe, ((args.minimal, "minimal window"), (args.exe, blackbox_driver.CAPTION)),
        args.starts)
    minimal_idle = minimal_idle_usage(args)
    field_idle, button_idle, (open_lat, closed_lat), keys, remote_rows = tool_figures(args, display)
    floor_open, floor_closed = bare_connect_floor(args.build)

    print_press_latencies(args.presses, open_lat, closed_lat, floor_open, floor_closed)
    print_startups(args.starts, tool_startups, minimal_startups)
    print_idle(field_idle, button_idle, minimal_idle)
    print_key_latencies(*keys)
    print_remote_verdicts(*remote_rows)


if __name__ == "__main__":
    main()
