"""A private Wayland desktop for end-to-end tests: a headless Weston at an output scale, and
its screenshots."""

import glob
import os
import subprocess

from desktop import Processes, _parse_ppm


class WaylandDesktop(Processes):
    """Weston's headless backend with a 1920 x 1080 (logical) output at `scale`. It has no
    input devices: tests press buttons through AT-SPI. Programs started on it run as native
    Qt Wayland clients, with accessibility on."""

    def __init__(self, scale=1):
        super().__init__("gridcollect-wayland-")
        self.scale = scale

    def __enter__(self):
        self.socket = "gridcollect-%d" % os.getpid()
        self.env.update(XDG_RUNTIME_DIR=self.tmp, HOME=self.tmp, WAYLAND_DISPLAY=self.socket,
                        QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for key in ("DISPLAY", "QT_FONT_DPI", "QT_SCALE_FACTOR"):
            self.env.pop(key, None)
        # No panel: a window mapped before the shell's panel showed would be left under it.
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\npanel-position=none\n")
        self.start("weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                   "--config=" + config, "--socket=" + self.socket, "--width=1920", "--height=1080",
                   "--scale=%d" % self.scale, "--idle-time=0")
        self.wait_for(lambda: os.path.exists(os.path.join(self.tmp, self.socket)),
                      "weston to start")
        return self

    def __exit__(self, *exc):
        self.stop_all()

    def screenshot(self):
        """The whole output, in device pixels."""
        shots = os.path.join(self.tmp, "shots")
        os.makedirs(shots, exist_ok=True)
        for old in glob.glob(os.path.join(shots, "*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=shots, check=True,
                       capture_output=True, timeout=30)
        png = glob.glob(os.path.join(shots, "*.png"))[0]
        data = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], capture_output=True,
                              check=True, timeout=30).stdout
        return _parse_ppm(data)
