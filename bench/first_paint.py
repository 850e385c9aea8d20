"""What the benchmark scripts share: for the desktop's, the stored buttons, just enough of
Xlib to find a program's window and read its pixels, and the time from exec to a first painted
window; for all of them, how samples are summarised."""

import ctypes
import ctypes.util
import re
import statistics
import subprocess
import time

# A pixel of the field, in client coordinates.
FIELD_PIXEL = (10, 10)
# The buttons' stored bounds at 96 ppi.
BUTTONS = {"start": (136, 544, 75, 25), "up": (581, 464, 75, 25), "left": (520, 512, 75, 25),
           "right": (640, 512, 75, 25), "down": (581, 560, 75, 25)}


def scaled(value, dpi):
    """A stored size at `dpi`, rounded as the layout is: to nearest, halves to even."""
    return round(value * dpi / 96)


def button_pixel(dpi):
    """A pixel of the "start" button's face at `dpi`."""
    left, top, _, _ = BUTTONS["start"]
    return scaled(left, dpi) + 4, scaled(top, dpi) + 12


class X11:
    """Just enough of Xlib through ctypes to find a program's window and read its pixels."""

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                    ("data", ctypes.POINTER(ctypes.c_uint32))]

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong)]
        x.XGetImage.restype = ctypes.POINTER(X11.XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # Windows of programs that have just ended may still be listed: ignore errors about
        # them instead of Xlib's default of ending this process.
        self._on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda display, event: 0)
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler(ctypes.cast(self._on_error, ctypes.c_void_p))
        self.x = x
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = x.XDefaultRootWindow(self.dpy)
        self.atoms = {name: x.XInternAtom(self.dpy, name.encode(), 0)
                      for name in ("_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_WM_STATE",
                                   "_NET_WM_STATE_MAXIMIZED_VERT")}

    def _longs(self, window, atom):
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.dpy, window, self.atoms[atom], 0, 1024, 0, 0,
                                     ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                     ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return []
        if fmt.value != 32:
            self.x.XFree(data)
            return []
        values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        self.x.XFree(data)
        return values

    def window_of(self, pid):
        """The managed, maximised window of process `pid`, if there is one yet."""
        for window in self._longs(self.root, "_NET_CLIENT_LIST"):
            if self._longs(window, "_NET_WM_PID")[:1] == [pid] and \
                    self.atoms["_NET_WM_STATE_MAXIMIZED_VERT"] in self._longs(window,
                                                                              "_NET_WM_STATE"):
                return window
        return None

    def origin(self, window):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def area(self, x, y, width, height):
        """The screen's pixels in the area, as bytes."""
        image = self.x.XGetImage(self.dpy, self.root, x, y, width, height, 0xFFFFFFFF, 2)
        if not image:
            return None
        pixels = ctypes.string_at(image.contents.data, width * height * 4)
        self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return pixels

    def pixel(self, x, y):
        image = self.x.XGetImage(self.dpy, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        value = image.contents.data[0] & 0xFFFFFF
        self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return value


def peak_kib(proc):
    with open("/proc/%d/status" % proc.pid) as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


def first_paint(x11, desktop, command, dpi, then=None, button=None):
    """Seconds from exec until the window shows its white field and the "start" button (its
    pixel `button`, in client coordinates: by default one of its face), and the peak
    resident memory (KiB) then; with `then`, what then(window's origin, process) returns
    instead of the memory."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=desktop.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    button_x, button_y = button or button_pixel(dpi)
    try:
        window = origin = None
        while True:
            if time.perf_counter() - start > 30:
                raise RuntimeError("%s showed no painted window in 30 s" % command[0])
            if window is None:
                window = x11.window_of(proc.pid)
                if window is not None:
                    origin = x11.origin(window)
            if window is not None:
                field = x11.pixel(origin[0] + FIELD_PIXEL[0], origin[1] + FIELD_PIXEL[1])
                button = x11.pixel(origin[0] + button_x, origin[1] + button_y)
                if field == 0xFFFFFF and button not in (0xFFFFFF, 0, None):
                    elapsed = time.perf_counter() - start
                    return elapsed, (then(origin, proc) if then else peak_kib(proc))
            time.sleep(0.0005)
    finally:
        proc.terminate()
        proc.wait()


def spread(values, digits=1):
    q = statistics.quantiles(values, n=4)
    return "median {1:.{0}f} (quartiles {2:.{0}f}-{3:.{0}f}, range {4:.{0}f}-{5:.{0}f})".format(
        digits, statistics.median(values), q[0], q[2], min(values), max(values))
