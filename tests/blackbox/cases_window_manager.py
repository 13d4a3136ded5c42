"""What only a window manager brings about: the focus at start, its own keys,
other windows, moving, minimising, maximize and resize, a release outside the
window. They run under every manager of the suite; where the managers differ
(fluxbox shades a window on a double click on its title bar), the case asks
the manager for its name."""
import argparse
import re
import subprocess
import time

from blackbox_driver import (ADDRESS_FIELD, BAD_IP, BUTTON, CAPTION, MANAGERS, Failure, OK,
                             PORT_FIELD, QUIET, Session, check, check_letters_after, open_listener,
                             probe, read_ppm, runs_on, wait_until)

CASE_DESKTOPS = MANAGERS


def x_property(*words):
    return subprocess.run(["xprop", *words], capture_output=True, text=True).stdout


def manager_name():
    """The running manager's own name, lower case ("openbox", "icewm 3.3.1 ...")."""
    check_window = x_property("-root", "_NET_SUPPORTING_WM_CHECK").split()[-1]
    return x_property("-id", check_window, "_NET_WM_NAME").split("=", 1)[-1].strip(' "\n').lower()


def work_area():
    """The screen less the manager's panels, whose clocks tick: (x, y, w, h)."""
    values = re.findall(r"\d+", x_property("-root", "_NET_WORKAREA").split("=", 1)[-1])
    return tuple(int(v) for v in values[:4])


def work_area_picture():
    x, y, w, h = work_area()
    return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout


def client_area(s):
    code, out = probe(s.args, "rect", CAPTION)
    check(code == 0, "the probe did not find the window")
    return tuple(int(v) for v in out.split())


def settled_client_area(s):
    """The client area once two looks 0.2 s apart agree (within 3 s)."""
    last = client_area(s)
    deadline = time.monotonic() + 3
    while True:
        time.sleep(0.2)
        now = client_area(s)
        if now == last:
            return now
        check(time.monotonic() < deadline, "the window does not come to rest")
        last = now


def focus_to_button(s):
    """Tabs from the address field to TEST and waits until TEST shows its
    focus dots: then no caret blinks in the pictures of the window."""
    button = s.grab(BUTTON)
    s.keys("Tab", "Tab")
    s.wait_for_change(BUTTON, button, 2, "TEST did not get the focus")


def check_it_works(s, listener):
    """Clicks into both fields, types an address and a port and clicks TEST:
    the verdict for the listener shows."""
    s.set_field(ADDRESS_FIELD, "127.0.0.1")
    s.set_field(PORT_FIELD, str(listener.getsockname()[1]))
    s.click(BUTTON)
    s.wait_for_result(OK, 5)


def type_a_test(s, listener):
    """With the focus in the address field at its start value, keys alone
    fill both fields for the listener and press TEST: a lost key shows as
    another verdict or none."""
    s.xdotool("key", "--delay", "30", "End", *["BackSpace"] * len("192.168."))
    s.type("127.0.0.1")
    s.xdotool("key", "--delay", "30", "Tab", "End", *["BackSpace"] * len("12000"))
    s.type(str(listener.getsockname()[1]))
    s.xdotool("key", "--delay", "30", "Tab", "Return")


def case_focus_at_start(s):
    """Keys typed as soon as the window is painted arrive, without a click:
    the manager gave the new window the focus. Each start follows the end of
    the last window, so that no window has the focus when the next appears
    (IceWM then gave none, fluxbox now and then none)."""
    listener = open_listener()
    s.stop()
    # A session that types without waiting for the focus first.
    at_once = argparse.Namespace(**dict(vars(s.args), desktop="virtual"))
    for start in range(1, 4):
        tool = Session(at_once)
        try:
            tool.start()
            type_a_test(tool, listener)
            try:
                tool.wait_for_result(OK, 5)
            except Failure as failure:
                tool.save_screenshot(f"focus_at_start_{start}")
                raise Failure(f"start {start}: the keys typed at once were lost ({failure})")
        finally:
            tool.stop()


def case_move(s):
    """A drag of the title bar moves the window: its client area follows the
    pointer, shows what it showed, and clicks and keys work at the new place."""
    listener = open_listener()
    focus_to_button(s)
    before = s.grab((0, 0, s.client[2], s.client[3]))
    x, y = s.client[0] + 80, s.client[1] - 8
    dx, dy = 150, 100
    s.xdotool("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.1",
              "mousemove", str(x + 10), str(y + 10), "sleep", "0.1",
              "mousemove", str(x + dx // 2), str(y + dy // 2), "sleep", "0.1",
              "mousemove", str(x + dx), str(y + dy), "sleep", "0.2", "mouseup", "1")
    # Managers start the move at the first motion or past a threshold, so the
    # window follows most of the way, not all of it.
    wait_until(lambda: client_area(s)[0] - s.client[0] > dx // 2
               and client_area(s)[1] - s.client[1] > dy // 2, 3,
               f"after a drag by {dx}, {dy} the client area is {client_area(s)}, "
               f"it was {s.client}")
    moved = settled_client_area(s)
    check(moved[2:] == s.client[2:], f"the drag changed the client size to {moved[2:]}")
    s.client = moved
    wait_until(lambda: s.grab((0, 0, moved[2], moved[3])) == before, 3,
               "the moved window does not show what it showed")
    check_it_works(s, listener)


def window_state(own):
    """The manager's state of the window: "Normal", "Iconic" or ""."""
    match = re.search(r"window state: (\w+)", x_property("-id", own, "WM_STATE"))
    return match.group(1) if match else ""


def case_minimise_and_restore(s):
    """The window minimised and restored shows what it showed, has the focus
    and works."""
    listener = open_listener()
    own = s.window_id()
    focus_to_button(s)
    before = s.grab((0, 0, s.client[2], s.client[3]))
    s.xdotool("windowminimize", own)
    wait_until(lambda: window_state(own) == "Iconic", 3, "the window was not minimised")
    subprocess.run(["wmctrl", "-i", "-a", own], check=True, **QUIET)
    wait_until(lambda: window_state(own) == "Normal", 3, "the window was not restored")
    check(client_area(s) == s.client, f"restored, the client area is {client_area(s)}, "
          f"not {s.client}")
    s.wait_for_focus(own, "the restored window has no focus", 3)
    wait_until(lambda: s.grab((0, 0, s.client[2], s.client[3])) == before, 3,
               "the restored window does not show what it showed")
    # Keys alone first (from TEST to the address field), then clicks.
    s.keys("Tab")
    type_a_test(s, listener)
    s.wait_for_result(OK, 5)
    check_it_works(s, listener)


def case_alt_space_menu(s):
    """The manager's window menu takes the Alt release."""
    def menu():
        s.keys("alt+space")
        time.sleep(0.5)
        s.keys("Escape")
        time.sleep(0.3)
    check_letters_after(s, menu)


def case_alt_tab_cycle(s):
    """Alt held over a Tab cycle that ends on the window."""
    own = s.window_id()
    s.other_window()

    def cycle():
        s.xdotool("keydown", "alt", "sleep", "0.1", "key", "Tab", "sleep", "0.3", "key", "Tab",
                  "sleep", "0.3", "keyup", "alt")
        s.wait_for_focus(own, "the Alt+Tab cycle did not end on the window")
    check_letters_after(s, cycle)


def case_shift_held_on_focus(s):
    """Shift goes down in another window; Tab once this window has the focus
    moves back."""
    own = s.window_id()
    # Both fields as they look without a caret: the focus on the button.
    s.move_focus(BUTTON, "Tab", "Tab")
    address, port = s.grab(ADDRESS_FIELD), s.grab(PORT_FIELD)
    other = s.other_window()
    s.click(PORT_FIELD)
    # The manager acts on the click in its own time: were the other window
    # activated before, the click's focus change would come after it.
    s.wait_for_focus(own, "the click did not give the window the focus")
    s.xdotool("windowactivate", "--sync", other)
    # The window knows it lost the focus once the port field's caret stays
    # away for longer than the caret blinks (Wine: half a second).
    s.wait_for_steady_look(PORT_FIELD, port, 0.7, 3, "the caret stayed in the port field")
    s.xdotool("keydown", "shift", "sleep", "0.1", "windowactivate", "--sync", own)
    # The window has the focus again once the port field's caret is back.
    s.wait_for_change(PORT_FIELD, port, 2, "the caret did not come back to the port field")
    s.xdotool("key", "Tab", "sleep", "0.1", "keyup", "shift")
    # Shift+Tab led to the address field; two Tabs move on to the button, so
    # that no caret is in either field when they are compared.
    s.type("9")
    s.move_focus(BUTTON, "Tab", "Tab")
    check(s.grab(ADDRESS_FIELD) != address, "Shift+Tab did not move back to the address field")
    check(s.grab(PORT_FIELD) == port, "the port field changed")


def case_fixed_size(s):
    """Neither maximizing (the manager's action, a double click on the title
    bar) nor sizing the frame changes the window or leaves a pixel stale: the
    window stays where it was, at its size, framed as it was, and the manager
    does not count it as maximized."""
    own = s.window_id()
    focus_to_button(s)
    before = work_area_picture()
    x = s.client[0] + s.client[2] // 2
    actions = [
        ("maximize", ["wmctrl", "-i", "-r", own, "-b", "add,maximized_vert,maximized_horz"]),
        ("double click on the title bar",
         ["xdotool", "mousemove", str(x), str(s.client[1] - 8), "click", "--repeat", "2",
          "--delay", "80", "1", "mousemove", "1000", "300"]),
        ("frame resize", ["xdotool", "windowsize", own, "640", "400"]),
    ]
    if manager_name().startswith("fluxbox"):
        del actions[1]  # there it shades the window, which is no maximize
    for what, command in actions:
        subprocess.run(command, check=True, **QUIET)
        time.sleep(1)
        check(client_area(s) == s.client,
              f"after the {what} the client area is {client_area(s)}, not {s.client}")
        check("MAXIMIZED" not in x_property("-id", own, "_NET_WM_STATE"),
              f"after the {what} the manager counts the window as maximized")
        after = work_area_picture()
        if after != before:
            width, _, old_rows = read_ppm(before)
            _, _, new_rows = read_ppm(after)
            changed = [(x, y) for y, (a, b) in enumerate(zip(old_rows, new_rows))
                       for x in range(width) if a[x] != b[x]]
            left, top = work_area()[:2]
            xs, ys = [p[0] + left for p in changed], [p[1] + top for p in changed]
            s.save_screenshot("changed_by_" + what.replace(" ", "_"))
            raise Failure(f"the {what} changed {len(changed)} pixels of the screen, within "
                          f"x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")
    s.set_field(ADDRESS_FIELD, "no-such-host.invalid")
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)


def x_geometry(window):
    """An X window's position and size on the screen: (x, y, w, h)."""
    out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                         text=True).stdout
    (x, y), (w, h) = re.findall(r"(-?\d+),(-?\d+)", out)[0], re.findall(r"(\d+)x(\d+)", out)[0]
    return int(x), int(y), int(w), int(h)


def drag_frame_corners(s, window):
    """Drags the manager's frame of the window outwards at its bottom-right
    corner, then at its top-left one (found from _NET_FRAME_EXTENTS)."""
    for corner in ("bottom-right", "top-left"):
        x, y, w, h = x_geometry(window)
        left, right, top, bottom = (int(v) for v in re.findall(
            r"\d+", x_property("-id", window, "_NET_FRAME_EXTENTS").split("=", 1)[-1]))
        if corner == "bottom-right":
            at, by = (x + w + right - 1, y + h + bottom - 1), (60, 40)
        else:
            at, by = (x - left, y - top), (-40, -30)
        s.xdotool("mousemove", str(at[0]), str(at[1]), "mousedown", "1", "sleep", "0.1",
                  "mousemove", str(at[0] + 5), str(at[1] + 5), "sleep", "0.1",
                  "mousemove", str(at[0] + by[0]), str(at[1] + by[1]), "sleep", "0.2",
                  "mouseup", "1", "mousemove", "1000", "300")
        time.sleep(0.5)


@runs_on("icewm")
def case_frame_drag(s):
    """For a manager whose frame can be dragged at its corners (IceWM): the
    drags that resize a plain window leave the tool's window where it was,
    at its size (the top-left one slid it by the drag while the move that
    comes with a refused size was taken), and it still works."""
    own = s.window_id()
    s.others.append(subprocess.Popen(["xmessage", "-geometry", "300x100+500+400", "-title",
                                      "plain", "plain window"], **QUIET))
    wait_until(lambda: subprocess.run(["xdotool", "search", "--name", "^plain$"],
                                      capture_output=True, text=True).stdout.strip(), 10,
               "the plain window did not appear")
    plain = subprocess.run(["xdotool", "search", "--name", "^plain$"], capture_output=True,
                           text=True).stdout.split()[0]
    wait_until(lambda: "_NET_FRAME_EXTENTS(" in x_property("-id", plain, "_NET_FRAME_EXTENTS"),
               5, "the manager did not frame the plain window")
    before = x_geometry(plain)
    drag_frame_corners(s, plain)
    check(x_geometry(plain)[2:] != before[2:],
          "the drags did not resize a plain window: this manager's frame has no such corners")
    s.xdotool("windowactivate", "--sync", own)
    drag_frame_corners(s, own)
    check(client_area(s) == s.client,
          f"after the drags the client area is {client_area(s)}, not {s.client}")
    s.set_field(ADDRESS_FIELD, "no-such-host.invalid")
    s.click(BUTTON)
    s.wait_for_result(BAD_IP, 5)


def case_release_outside(s):
    """A press on TEST released outside the window: the result and the
    released look at once, and keys typed next are handled at once."""
    listener = open_listener()
    s.set_field(PORT_FIELD, str(listener.getsockname()[1]))
    s.set_field(ADDRESS_FIELD, "127.0.0.1")
    s.move_focus(BUTTON, "Tab", "Tab")  # the focus on the button, as after the press
    released = s.grab(BUTTON)
    x = s.client[0] + BUTTON[0] + BUTTON[2] // 2
    y = s.client[1] + BUTTON[1] + BUTTON[3] // 2
    s.xdotool("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.3",
              "mousemove", "1000", "740", "sleep", "0.3", "mouseup", "1")
    s.wait_for_result(OK, 2)
    deadline = time.monotonic() + 2
    while s.grab(BUTTON) != released:
        check(time.monotonic() < deadline, "TEST stays drawn pressed")
        time.sleep(0.05)
    field = s.grab(ADDRESS_FIELD)
    s.keys("Tab")  # from the button to the address field
    s.type("9")
    s.keys("Tab")
    s.wait_for_change(ADDRESS_FIELD, field, 2, "a key typed after the release was not handled")
    s.wait_for_result("", 2)
