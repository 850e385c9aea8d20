"""A private X desktop for end-to-end tests: Xvfb with openbox, screenshots, and the
mouse and keyboard through xdotool."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

WHITE = (255, 255, 255)


class Shot:
    """A screenshot as RGB pixels."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, width, height):
        """The width x height pixels from (x, y), which lie inside."""
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Shot(width, height, b"".join(rows))

    def bounds(self, left, top, right, bottom, keep):
        """Smallest box (left, top, right, bottom; exclusive) of the pixels in the area that
        keep(colour) accepts, or None."""
        box = None
        for y in range(max(top, 0), min(bottom, self.height)):
            row = self.data[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(max(left, 0), min(right, self.width)):
                if keep(tuple(row[x * 3:x * 3 + 3])):
                    if box is None:
                        box = [x, y, x + 1, y + 1]
                    else:
                        box = [min(box[0], x), min(box[1], y), max(box[2], x + 1),
                               max(box[3], y + 1)]
        return tuple(box) if box else None

    def components(self, left, top, right, bottom, keep):
        """Bounding boxes of the 8-connected groups of pixels that keep(colour) accepts."""
        seen = set()
        boxes = []
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                if (x, y) in seen or not keep(self.at(x, y)):
                    continue
                stack = [(x, y)]
                seen.add((x, y))
                box = [x, y, x + 1, y + 1]
                while stack:
                    px, py = stack.pop()
                    box = [min(box[0], px), min(box[1], py), max(box[2], px + 1),
                           max(box[3], py + 1)]
                    for nx in (px - 1, px, px + 1):
                        for ny in (py - 1, py, py + 1):
                            if (nx, ny) in seen or not (left <= nx < right and top <= ny < bottom):
                                continue
                            if keep(self.at(nx, ny)):
                                seen.add((nx, ny))
                                stack.append((nx, ny))
                boxes.append(tuple(box))
        return boxes


def _parse_ppm(data):
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("unexpected screenshot format %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    return Shot(width, height, data[pos + 1:pos + 1 + width * height * 3])


class Processes:
    """The programs a private desktop starts, ended with it; what each prints goes to a log
    of its own in the desktop's private folder."""

    def __init__(self, prefix):
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.tmp, 0o700)
        self.procs = []
        self.env = dict(os.environ)

    def start(self, *args):
        """Starts a program on the desktop; what it prints goes to self.log(proc)."""
        log = open(os.path.join(self.tmp, "log-%d.txt" % len(self.procs)), "w+")
        proc = subprocess.Popen(list(args), env=self.env, stdout=log, stderr=subprocess.STDOUT)
        proc.log_file = log
        self.procs.append(proc)
        return proc

    @staticmethod
    def log(proc):
        proc.log_file.seek(0)
        return proc.log_file.read()

    def stop_all(self):
        """Ends every program, the last started first, and removes the private folder."""
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            if hasattr(proc, "log_file"):
                proc.log_file.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    @staticmethod
    def wait_for(condition, what, timeout=20):
        deadline = time.time() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError("waited %g s for %s" % (timeout, what))
            time.sleep(0.1)


class Desktop(Processes):
    """Xvfb at 1920 × 1080 (or `size`) in 24-bit colour (or `depth` bits) with openbox (none
    with `window_manager=False`, as on a kiosk or a bare X server); `dpi` is what Xft.dpi
    tells programs. With `wine`, also a Wine prefix of its own, set to the same DPI."""

    def __init__(self, dpi=96, wine=False, window_manager=True, size=(1920, 1080), depth=24):
        super().__init__("gridcollect-e2e-")
        self.WIDTH, self.HEIGHT = size
        self.depth = depth
        self.dpi = dpi
        self.wine = wine
        self.window_manager = window_manager
        self.display = None

    def __enter__(self):
        try:
            return self._set_up()
        except BaseException:
            self.__exit__(None, None, None)  # nothing started is left running
            raise

    def _set_up(self):
        self.display = self._start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.tmp,
                        HOME=self.tmp)
        for key in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_FONT_DPI", "QT_SCALE_FACTOR"):
            self.env.pop(key, None)
        resources = os.path.join(self.tmp, "Xresources")
        with open(resources, "w") as f:
            f.write("Xft.dpi: %d\n" % self.dpi)
        self.run("xrdb", "-nocpp", "-merge", resources)
        if self.window_manager:
            self._start_window_manager()
        if self.wine:
            self._make_wine_prefix()
        return self

    def _start_window_manager(self):
        self.procs.append(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        self.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False), "openbox to start")
        # Openbox can sit on an event it has already read until the next one arrives, and on
        # a headless display nothing else arrives: a root-window property changed a few
        # times a second keeps it going.
        self._nudging = threading.Event()
        self._nudger = threading.Thread(target=self._nudge_window_manager, daemon=True)
        self._nudger.start()

    def _nudge_window_manager(self):
        count = 0
        while not self._nudging.wait(0.25):
            count += 1
            subprocess.run(["xprop", "-root", "-f", "_GRIDCOLLECT_NUDGE", "32c", "-set",
                            "_GRIDCOLLECT_NUDGE", str(count)], env=self.env,
                           capture_output=True, timeout=30)

    def _make_wine_prefix(self):
        self.env.update(WINEPREFIX=os.path.join(self.tmp, "wine"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        # Under load wineboot can fail to start Wine (kernel32.dll not loaded): a new prefix.
        for attempt in range(3):
            try:
                self.run("wineboot", "-i", timeout=300)
                break
            except RuntimeError as e:
                if attempt == 2:
                    raise
                print("%s; again in a new prefix" % e, file=sys.stderr, flush=True)
                subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True,
                               timeout=120)
                shutil.rmtree(self.env["WINEPREFIX"], ignore_errors=True)
        # Right after wineboot the registry can refuse a write; it takes it once Wine is idle.
        for attempt in range(3):
            try:
                self.run("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                         "/t", "REG_DWORD", "/d", str(self.dpi), "/f", timeout=120)
                break
            except RuntimeError:
                if attempt == 2:
                    raise
                subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True,
                               timeout=120)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=120)

    def __exit__(self, *exc):
        if hasattr(self, "_nudger"):
            self._nudging.set()
            self._nudger.join()
        if self.wine and "WINEPREFIX" in self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
        self.stop_all()

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx%d" % (self.WIDTH, self.HEIGHT, self.depth), "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.procs.append(proc)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start (exit code %s)" % proc.poll())
        return ":" + number

    def kill_display(self):
        """The X server dies at once, as when it crashes."""
        self.procs[0].kill()
        self.procs[0].wait()

    def run(self, *args, check=True, timeout=30):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                       result.stderr.strip()))
        return result.stdout

    def find_window(self, title, proc=None):
        """The id of the visible window titled `title`; fails at once if `proc`, the program
        that should show it, ends first."""
        def search():
            if proc is not None and proc.poll() is not None:
                raise AssertionError("the program ended (exit code %s) before showing %s:\n%s"
                                     % (proc.returncode, title, self.log(proc)))
            out = self.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title,
                           check=False)
            return out.split()[0] if out.split() else None
        return self.wait_for(search, "a window titled " + title)

    def client_origin(self, window):
        info = self.run("xwininfo", "-id", window)
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        w = int(re.search(r"Width:\s+(\d+)", info).group(1))
        h = int(re.search(r"Height:\s+(\d+)", info).group(1))
        return x, y, w, h

    def maximized(self, window):
        state = self.property(window, "_NET_WM_STATE")
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def property(self, window, name):
        return self.run("xprop", "-id", window, name)

    def icons(self, window):
        """The window's icons (_NET_WM_ICON) by size, each a list of ARGB pixels."""
        out = self.run("xprop", "-id", window, "-len", "100000000", "-notype", "32c",
                       "_NET_WM_ICON")
        if "=" not in out:
            return {}
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        icons = {}
        while len(values) >= 2:
            width, height = values[0], values[1]
            icons[width] = values[2:2 + width * height]
            values = values[2 + width * height:]
        return icons

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, capture_output=True, timeout=30, check=True).stdout
        return _parse_ppm(data)

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def close_window(self, window, proc):
        """Closes the window with Alt+F4, as a user does, and returns the program's exit code.
        Pressed again when nothing happens, as a user does: openbox now and then misses a key
        that comes right after an activation."""
        self.run("xdotool", "windowactivate", "--sync", window)
        for _ in range(4):
            self.run("xdotool", "key", "alt+F4")
            deadline = time.time() + 5
            while time.time() < deadline:
                if proc.returncode is not None:  # reaped already
                    return proc.returncode
                # Reaped here, so that the program's peak memory is kept (proc.peak_kib).
                pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
                if pid:
                    proc.returncode = os.waitstatus_to_exitcode(status)
                    proc.peak_kib = usage.ru_maxrss
                    return proc.returncode
                time.sleep(0.05)
        raise AssertionError("the window did not close on Alt+F4")

    def clipboard(self):
        return self.run("xclip", "-o", "-selection", "clipboard", check=False)
