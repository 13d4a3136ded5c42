"""The benchmarks' own connection to the suite's X display: presses and
releases sent through XTEST from this process, which stays, instead of a new
xdotool per press, and the screen's changes seen as they happen through the
DAMAGE extension instead of looking at the screen every millisecond.

    display = XDisplay()
    sent, shown = timed_press(display, client, click, watched)

Times are now() seconds (the raw monotonic clock, which Wine's performance
counter under this Wine also reads), taken just after the request left for
the server. The same calls measure the tool and the minimal program.
"""
import ctypes
import ctypes.util
import select
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
_xdamage.XDamageCreate.restype = ctypes.c_ulong
_xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(-1).value
DAMAGE_REPORT_RAW_RECTANGLES = 0


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", _Rectangle), ("geometry", _Rectangle)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def now():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def _overlaps(area, rect):
    x, y, w, h = rect
    return (area.x < x + w and x < area.x + area.width and
            area.y < y + h and y < area.y + area.height)


class XDisplay:
    """One connection to $DISPLAY with a damage report of the whole screen."""

    def __init__(self):
        self.dpy = _x11.XOpenDisplay(None)
        if not self.dpy:
            raise SystemExit("cannot open the X display")
        self.root = _x11.XDefaultRootWindow(self.dpy)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _xdamage.XDamageQueryExtension(self.dpy, ctypes.byref(event_base),
                                              ctypes.byref(error_base)):
            raise SystemExit("the X server has no DAMAGE extension")
        self.damage_event = event_base.value
        _xdamage.XDamageCreate(self.dpy, self.root, DAMAGE_REPORT_RAW_RECTANGLES)
        _x11.XSync(self.dpy, 0)
        self.fd = _x11.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)

    def close(self):
        _x11.XCloseDisplay(self.dpy)

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        _x11.XSync(self.dpy, 0)

    def button(self, down, number=1):
        """Presses or releases the button; returns when the request is sent."""
        _xtst.XTestFakeButtonEvent(self.dpy, number, 1 if down else 0, 0)
        _x11.XFlush(self.dpy)
        return now()

    def key(self, name):
        """Presses and releases the key of the keysym name ("1",
        "BackSpace"); returns when the press is sent."""
        code = _x11.XKeysymToKeycode(self.dpy, _x11.XStringToKeysym(name.encode()))
        _xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        _x11.XFlush(self.dpy)
        sent = now()
        _xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        _x11.XFlush(self.dpy)
        return sent

    def pixels(self, rect):
        """The screen's bytes in the rectangle (screen coordinates)."""
        x, y, w, h = rect
        image = _x11.XGetImage(self.dpy, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise SystemExit("XGetImage failed")
        header = _Image.from_address(image)
        data = ctypes.string_at(header.data, header.bytes_per_line * header.height)
        # The image is left to the process's end: XDestroyImage is a macro.
        return data

    def drain(self):
        """Forgets the damage reported so far."""
        _x11.XSync(self.dpy, 0)
        while _x11.XPending(self.dpy):
            _x11.XNextEvent(self.dpy, self.event)

    def wait_for_change(self, rect, before, timeout_s):
        """The time at which damage inside rect first left other pixels than
        before there; None after timeout_s."""
        deadline = now() + timeout_s
        while True:
            while _x11.XPending(self.dpy):
                _x11.XNextEvent(self.dpy, self.event)
                notify = _DamageNotify.from_buffer(self.event)
                if notify.type != self.damage_event or not _overlaps(notify.area, rect):
                    continue
                seen = now()
                if self.pixels(rect) != before:
                    return seen
            left = deadline - now()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)


HOLD_S = 0.15
VERDICT_LIMIT_S = 5


def _timed_change(display, client, watched, send, what):
    """The times at which send() sent its input (it returns that time) and
    the watched rectangle (client coordinates) first showed other pixels."""
    screen_rect = (client[0] + watched[0], client[1] + watched[1], watched[2], watched[3])
    display.drain()
    before = display.pixels(screen_rect)
    sent = send()
    shown = display.wait_for_change(screen_rect, before, VERDICT_LIMIT_S)
    if shown is None:
        raise SystemExit(f"the watched rectangle did not change after the {what}")
    return sent, shown


def timed_press(display, client, click, watched):
    """A click held for a moment, as a hand makes it, on the middle of the
    click rectangle of a client area at client (x, y, ...) on the screen;
    returns the times at which the release was sent and the watched
    rectangle (client coordinates) first showed other pixels."""
    display.move(client[0] + click[0] + click[2] // 2, client[1] + click[1] + click[3] // 2)
    display.button(True)
    time.sleep(HOLD_S)
    return _timed_change(display, client, watched, lambda: display.button(False), "release")


def timed_key(display, client, name, watched):
    """The times at which the key's press was sent and the watched
    rectangle (client coordinates) first showed other pixels."""
    return _timed_change(display, client, watched, lambda: display.key(name), "key")
