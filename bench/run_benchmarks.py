#!/usr/bin/env python3
"""Runs gridcollect's benchmarks and prints their figures, each against the same work in plain
Qt (bench/plain_game.h):

1. one start and one step, in process, on Qt's offscreen platform;
2. the same on a real X display (Xvfb with openbox, xcb);
3. start-up: exec until the maximised window is first painted with its controls, and the
   peak resident memory then, for gridcollect and for plain_qt_game, interleaved.

    bench/run_benchmarks.py [BUILD_DIR] [--runs N]

BUILD_DIR is a Linux build with benchmarks (build/default by default).
"""

import argparse
import ctypes
import ctypes.util
import os
import random
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from desktop import Desktop  # noqa: E402

BENCH_ARGS = ["--benchmark_repetitions=20", "--benchmark_min_time=0.05",
              "--benchmark_enable_random_interleaving=true", "--benchmark_filter=Start|Step"]
# A pixel of the field and one of the "start" button's face, in client coordinates at 96 ppi.
FIELD_PIXEL = (10, 10)
BUTTON_PIXEL = (136 + 4, 544 + 12)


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

    def pixel(self, x, y):
        image = self.x.XGetImage(self.dpy, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        value = image.contents.data[0] & 0xFFFFFF
        self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return value


def first_paint(x11, desktop, command):
    """Seconds from exec until the window shows its white field and the "start" button, and
    the peak resident memory (KiB) then."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=desktop.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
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
                button = x11.pixel(origin[0] + BUTTON_PIXEL[0], origin[1] + BUTTON_PIXEL[1])
                if field == 0xFFFFFF and button not in (0xFFFFFF, 0, None):
                    elapsed = time.perf_counter() - start
                    with open("/proc/%d/status" % proc.pid) as f:
                        peak = int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))
                    return elapsed, peak
            time.sleep(0.0005)
    finally:
        proc.terminate()
        proc.wait()


def startup(build, runs):
    programs = {"gridcollect": [os.path.join(build, "app", "gridcollect")],
                "plain Qt": [os.path.join(build, "bench", "plain_qt_game")]}
    results = {name: [] for name in programs}
    with Desktop(96) as desktop:
        x11 = X11(desktop.display)
        for name, command in programs.items():  # warm the file cache
            first_paint(x11, desktop, command)
        for _ in range(runs):
            order = list(programs)
            random.shuffle(order)
            for name in order:
                results[name].append(first_paint(x11, desktop, programs[name]))
    print("\nStart-up, exec -> first painted frame (%d interleaved runs each, Xvfb + openbox):"
          % runs)
    medians = {}
    for name, samples in results.items():
        times = sorted(t * 1000 for t, _ in samples)
        peaks = sorted(p / 1024 for _, p in samples)
        medians[name] = (statistics.median(times), statistics.median(peaks))
        q = statistics.quantiles(times, n=4)
        print("  %-12s median %6.1f ms (quartiles %.1f-%.1f, range %.1f-%.1f), peak RSS median "
              "%.1f MiB (range %.1f-%.1f)" % (name, medians[name][0], q[0], q[2], times[0],
                                               times[-1], medians[name][1], peaks[0], peaks[-1]))
    ours, plain = medians["gridcollect"], medians["plain Qt"]
    print("  ratio gridcollect / plain Qt: time %.3f, peak RSS %.3f"
          % (ours[0] / plain[0], ours[1] / plain[1]))


def in_process(build, xcb):
    command = [os.path.join(build, "bench", "gridcollect_bench")] + BENCH_ARGS
    if not xcb:
        out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    else:
        with Desktop(96) as desktop:
            out = subprocess.run(command + ["--xcb"], env=desktop.env, capture_output=True,
                                 text=True, check=True).stdout
    print("\nIn process, %s (20 repetitions, medians):" % ("xcb on Xvfb + openbox" if xcb
                                                           else "offscreen"))
    for line in out.splitlines():
        line = re.sub(r"\x1b\[[0-9;]*m", "", line)
        if "_median" in line or "ours / plain Qt" in line:
            print("  " + " ".join(line.split()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build", "default"))
    parser.add_argument("--runs", type=int, default=40)
    opts = parser.parse_args()
    in_process(opts.build, xcb=False)
    in_process(opts.build, xcb=True)
    startup(opts.build, opts.runs)


if __name__ == "__main__":
    main()
