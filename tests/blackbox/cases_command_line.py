"""The command line: veldra.exe [OPTIONS] HOST [PORT] fills the fields with the
focus on TEST, HOST:PORT and [IPV6]:PORT fill both; the arguments are split
by the Windows rules; a wrong command line (too many or too long arguments,
an unknown option, a bad time-out) is refused in a box that says what was
wrong before the form opens as always; /?, -h and --help show the usage and
end the tool."""
import time

import wine_start
from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BUTTON, CAPTION, OK, PORT_FIELD, check,
                             needs, open_listener, probe)

USAGE_START = ("Usage: veldra.exe [-w SECONDS | --timeout SECONDS] [--watch | --once]"
               " [HOST [PORT]]")


def wait_for_box(s, timeout=20):
    """The text of the tool's message box, once it is shown."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        code, out = probe(s.args, "box", CAPTION)
        if code == 0:
            return out.rstrip("\n")
        if s.started.ended_unstarted():
            s.process = s.started.process
            continue
        check(s.process.poll() is None, f"veldra.exe ended ({s.process.returncode}) without a box")
        time.sleep(0.2)
    raise AssertionError("no message box appeared")


def main_window_shown(s):
    code, out = probe(s.args, "windows")
    check(code == 0, "the probe could not list the windows")
    return any(line.split("\t")[0] == "C" for line in out.splitlines())


def close_box(s):
    """Enter on the box, as a user answers it; waits until it is gone."""
    s.keys("Return")
    deadline = time.monotonic() + 10
    while probe(s.args, "box", CAPTION)[0] == 0:
        check(time.monotonic() < deadline, "Enter did not close the message box")
        time.sleep(0.2)


def restart_with(s, arguments, before_window=None):
    s.stop()
    s.arguments = arguments
    s.start(before_window)


@needs("fixed_ports")
def case_host_and_port(s):
    listener = open_listener()
    port = listener.getsockname()[1]
    # The focus is on TEST: Enter checks at once.
    restart_with(s, ["127.0.0.1", str(port)])
    s.keys("Return")
    s.wait_for_result(OK, 5)
    # A host alone: the port field keeps its 12000.
    default_port = open_listener(12000)
    restart_with(s, ["localhost"])
    s.keys("Return")
    s.wait_for_result(OK, 5)
    default_port.close()


def field_copy(s, rect):
    """A field's whole text, as Ctrl+C in it puts it on the clipboard."""
    s.click(rect)
    s.keys("ctrl+c")
    time.sleep(0.3)
    return s.clipboard()


def case_command_line_quoting(s):
    # Wine writes each argument into the command line as the Windows rules
    # read it back: a blank inside quotes, a quote as \", backslashes before
    # a quote doubled. Each field gets its argument whole.
    for host, port in (('a "b\\" c\\', "8 0"), ("x\\\\y", '"')):
        restart_with(s, [host, port])
        check(field_copy(s, ADDRESS_FIELD) == host,
              f"the address field holds {s.clipboard()!r}, not {host!r}")
        check(field_copy(s, PORT_FIELD) == port,
              f"the port field holds {s.clipboard()!r}, not {port!r}")


def case_command_line_host_and_port(s):
    # HOST:PORT and [IPV6]:PORT as pasted: both fields from one argument.
    listener = open_listener()
    port = listener.getsockname()[1]
    listener6 = open_listener(port, "::1")
    for argument, host in ((f"127.0.0.1:{port}", "127.0.0.1"), (f"[::1]:{port}", "::1")):
        restart_with(s, [argument])
        s.keys("Return")
        s.wait_for_result(OK, 5)
        check(field_copy(s, ADDRESS_FIELD) == host,
              f"{argument}: the address field holds {s.clipboard()!r}")
        check(field_copy(s, PORT_FIELD) == str(port),
              f"{argument}: the port field holds {s.clipboard()!r}")
    del listener6


def refused_then_defaults(s, arguments, problem, default_port):
    seen = {}

    def answer_box(s):
        seen["text"] = wait_for_box(s)
        seen["window"] = main_window_shown(s)
        close_box(s)

    restart_with(s, arguments, answer_box)
    check(seen["text"].startswith(problem + "\n\n" + USAGE_START),
          f"the box says {seen['text']!r}")
    check(not seen["window"], "the window opened before the box was answered")
    # The fields are at their defaults and the focus on the address field:
    # "192.168." is refused; the mouse works after the box.
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)
    s.set_field(ADDRESS_FIELD, "127.0.0.1")
    s.click(BUTTON)
    s.wait_for_result(OK, 5)


@needs("fixed_ports")
def case_command_line_refused(s):
    # The port field's 12000 is open.
    default_port = open_listener(12000)
    refused_then_defaults(s, ["h" * 65, "80"], "The host given is longer than 64 characters.",
                          default_port)
    refused_then_defaults(s, ["127.0.0.1", "8" * 65],
                          "The port given is longer than 64 characters.", default_port)
    refused_then_defaults(s, ["127.0.0.1", "80", "x"],
                          "Too many arguments: at most HOST and PORT.", default_port)
    refused_then_defaults(s, ["--tiemout", "2", "127.0.0.1"],
                          "Unknown option: the options are below.", default_port)
    refused_then_defaults(s, ["-w", "0,5", "127.0.0.1"],
                          "SECONDS must be 0.1 to 60, like 0.25 or 10.", default_port)


def case_command_line_help(s):
    s.stop()
    for word in ("/?", "-h", "--help"):
        # Not through s.start: no window is to appear.
        s.started = wine_start.Started([s.args.exe, word], env=s.env)
        s.process = s.started.process
        text = wait_for_box(s)
        check(text.startswith(USAGE_START), f"{word}: the box says {text!r}")
        check(not main_window_shown(s), f"{word}: the window opened")
        close_box(s)
        code = s.exit_code(10)
        check(code == 0, f"{word}: exit code {code}")
        check(not main_window_shown(s), f"{word}: the window opened after the box")
