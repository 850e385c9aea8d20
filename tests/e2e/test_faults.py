"""The real executable under faults: no display, a display that dies while it runs, and
absurd screen resolutions. It says what is wrong and exits with code 1, or keeps working."""

import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program import COMMAND, WINE  # noqa: E402
from desktop import WHITE, Desktop  # noqa: E402



class StartupFailureTest(unittest.TestCase):
    def test_says_what_is_wrong_and_exits_1(self):
        # (what is wrong, environment changes, what the message must say)
        cases = [("no display", {"DISPLAY": None},
                  ["Wine has no display to show windows on (DISPLAY names none)"] if WINE
                  else ["no display", "xvfb-run"])]
        if not WINE:
            cases += [
                ("a display nobody serves", {"DISPLAY": ":%d" % unused_display()},
                 ['the X display ":', 'does not answer']),
                ("an unknown platform", {"QT_QPA_PLATFORM": "nonesuch"},
                 ['no platform plugin "nonesuch"', "xcb"]),
                ("a Wayland display nobody serves",
                 {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "nonesuch", "DISPLAY": None},
                 ['the Wayland display "nonesuch" does not answer']),
                ("only a Wayland display, which nobody serves",
                 {"WAYLAND_DISPLAY": "nonesuch", "DISPLAY": None},
                 ['the Wayland display "nonesuch" does not answer']),
                ("a display that never answers", {"frozen": True}, ["does not answer"]),
                ("X11 named and no X display",
                 {"QT_QPA_PLATFORM": "xcb", "DISPLAY": None, "WAYLAND_DISPLAY": "wayland-9"},
                 ["no X display is set (DISPLAY)"]),
                ("a display of 256 colours", {"depth": 8},
                 ['the X display ":', "has 8 bits per pixel", "needs a display of 15 or more"]),
                ("a framebuffer platform with no framebuffer", {"QT_QPA_PLATFORM": "linuxfb"},
                 ['the Qt platform "linuxfb" has no screen']),
            ]
            # Scale factors the program cannot lay out at: it takes whole ones.
            cases += [("%s=%s" % (variable, value), {variable: value},
                       ['%s is "%s": gridcollect takes a whole number from 1 to 8' %
                        (variable, value)])
                      for variable, value in (("QT_SCALE_FACTOR", "-1"),
                                              ("QT_SCALE_FACTOR", "0"),
                                              ("QT_SCALE_FACTOR", "1e9"),
                                              ("QT_SCALE_FACTOR", "1e-9"),
                                              ("QT_SCALE_FACTOR", "nan"),
                                              ("QT_SCALE_FACTOR", "1.5"),
                                              ("QT_SCREEN_SCALE_FACTORS", "1e9"),
                                              ("QT_SCREEN_SCALE_FACTORS", "screen=1e-9"))]
        for what, changes, said in cases:
            depth = changes.pop("depth", 24)
            with self.subTest(what), Desktop(96, wine=WINE, depth=depth) as desktop:
                env = dict(desktop.env)
                if changes.pop("frozen", False):
                    os.kill(desktop.procs[0].pid, signal.SIGSTOP)  # Xvfb stops answering
                for key, value in changes.items():
                    if value is None:
                        env.pop(key, None)
                    else:
                        env[key] = value
                try:
                    result = subprocess.run(COMMAND, env=env, capture_output=True, text=True,
                                            timeout=120)
                finally:
                    os.kill(desktop.procs[0].pid, signal.SIGCONT)
                self.assertEqual(result.returncode, 1, result.stderr)
                for words in said:
                    self.assertIn(words, result.stderr)
                self.assertNotIn("Reinstalling", result.stderr)
                self.assertLessEqual(len(result.stderr.strip().splitlines()), 2, result.stderr)


def unused_display():
    """A display number no X server listens on."""
    number = 90
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists(
            "/tmp/.X%d-lock" % number):
        number += 1
    return number


class DisplayLostTest(unittest.TestCase):
    def test_display_server_killed_while_running(self):
        with Desktop(96, wine=WINE) as desktop:
            proc = desktop.start(*COMMAND)
            window = desktop.find_window("Form1")
            desktop.wait_for(lambda: desktop.maximized(window), "the window to be maximised")
            desktop.kill_display()
            try:
                code = proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.fail("still running 5 s after the display died")
            self.assertEqual(code, 1, desktop.log(proc))
            self.assertRegex(desktop.log(proc), r"(?i)connection.*(lost|broken)")


@unittest.skipIf(WINE, "Xft.dpi and QT_FONT_DPI are the Qt widget set's")
class AbsurdResolutionTest(unittest.TestCase):
    def peak_memory_kib(self, dpi):
        """Peak resident memory of the program over its life, its maximised window painted."""
        with Desktop(96) as desktop:
            desktop.env["QT_FONT_DPI"] = str(dpi)
            proc = desktop.start(*COMMAND)
            window = desktop.find_window("Form1")
            desktop.wait_for(lambda: desktop.maximized(window), "the window to be maximised")
            x, y, _, _ = desktop.client_origin(window)
            desktop.wait_for(lambda: desktop.screenshot().at(x + 5, y + 5) == WHITE,
                             "the white field to be painted")
            self.assertEqual(desktop.close_window(window, proc), 0, desktop.log(proc))
            self.assertGreater(proc.peak_kib, 1024, "a peak read for the program")
            return proc.peak_kib

    def test_window_shows_and_memory_stays_flat(self):
        usual = self.peak_memory_kib(96)
        for dpi in (10000, 1000000000):
            with self.subTest(dpi=dpi):
                self.assertLess(self.peak_memory_kib(dpi) - usual, 8 * 1024)

    def test_window_without_a_window_manager_is_no_larger_than_the_screen(self):
        # With nothing to maximise it, the window covers the screen itself; the controls lie
        # far below at these resolutions, so what shows of the window is all white.
        for how, dpi in (("Xft.dpi", 10000), ("Xft.dpi", 1000000000), ("QT_FONT_DPI", 10000),
                         ("QT_FONT_DPI", 1000000000)):
            with self.subTest(how=how, dpi=dpi), \
                    Desktop(dpi if how == "Xft.dpi" else 96, window_manager=False) as desktop:
                if how == "QT_FONT_DPI":
                    desktop.env["QT_FONT_DPI"] = str(dpi)
                proc = desktop.start(*COMMAND)
                window = desktop.find_window("Form1", proc)
                x, y, width, height = desktop.client_origin(window)
                self.assertEqual((x, y, width, height), (0, 0, desktop.WIDTH, desktop.HEIGHT))

                def painted():
                    shot = desktop.screenshot()
                    return shot.bounds(x, y, x + width, y + height, lambda c: c != WHITE) is None
                desktop.wait_for(painted, "the window to be painted white")
                self.assertIsNone(proc.poll(), desktop.log(proc))


if __name__ == "__main__":
    unittest.main()
