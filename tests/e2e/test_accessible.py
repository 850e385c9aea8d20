"""The real executable as assistive tools and Wayland desktops see it: its accessibility tree
through AT-SPI on X11, and the program running natively on Wayland at 100 % and 200 %,
driven through AT-SPI (Weston's headless backend has no input devices).

Runs with the system's Python, which has pyatspi, and starts a D-Bus session of its own
(dbus-run-session) with a private runtime folder: the accessibility bus's socket lives there,
and two runs side by side must not share it."""

import math
import os
import re
import sys
import tempfile
import unittest

if __name__ == "__main__" and "GRIDCOLLECT_TEST_SESSION" not in os.environ:
    runtime = tempfile.mkdtemp(prefix="gridcollect-atspi-")
    os.chmod(runtime, 0o700)
    os.environ.update(XDG_RUNTIME_DIR=runtime, GRIDCOLLECT_TEST_SESSION="1")
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)

import pyatspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import WHITE, Desktop  # noqa: E402
from program import APP_ID, COMMAND  # noqa: E402
from game import BOUNDS, CAPTIONS, CELL, is_black, is_blue  # noqa: E402
from wayland import WaylandDesktop  # noqa: E402

def glyphs(boxes, gap=3):
    """The boxes of whole glyphs: at 200 % a glyph's smoothed strokes can come out as pieces,
    so pieces closer than `gap` pixels are one glyph."""
    merged = []
    for box in sorted(boxes):
        for i, other in enumerate(merged):
            if box[0] <= other[2] + gap and other[0] <= box[2] + gap and \
                    box[1] <= other[3] + gap and other[1] <= box[3] + gap:
                merged[i] = (min(box[0], other[0]), min(box[1], other[1]),
                             max(box[2], other[2]), max(box[3], other[3]))
                break
        else:
            merged.append(box)
    return merged


class Accessible:
    """The program's frame as AT-SPI shows it."""

    def __init__(self, proc):
        def find():
            if proc.poll() is not None:
                raise AssertionError("the program ended (exit code %s)" % proc.returncode)
            # Asked anew each time, and by process: an earlier run's entry can linger.
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.clear_cache()
            for app in desktop:
                if app is not None and app.get_process_id() == proc.pid and app.childCount > 0:
                    return app[0]
            return None
        self.frame = Desktop.wait_for(find, "gridcollect on the accessibility bus")

    def children(self):
        return list(self.frame)

    def button(self, caption):
        return next(c for c in self.frame if c.getRoleName() == "push button" and
                    c.name == caption)

    def press(self, caption):
        action = self.button(caption).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))

    def edit(self):
        return next(c for c in self.frame if c.getRoleName() == "text")

    def tally(self):
        return self.edit().queryText().getText(0, -1)


class TreeChecks:
    def check_tree(self, accessible):
        self.assertEqual(accessible.frame.getRoleName(), "frame")
        self.assertEqual(accessible.frame.name, "Form1")
        roles = [(c.getRoleName(), c.name) for c in accessible.children()]
        self.assertEqual(roles, [("push button", "start"), ("push button", "up"),
                                 ("push button", "left"), ("push button", "right"),
                                 ("push button", "down"), ("text", "items collected")])
        for caption in [c for c in CAPTIONS if c != "edit"]:
            action = accessible.button(caption).queryAction()
            self.assertIn("Press", [action.getName(i) for i in range(action.nActions)])


class AccessibilityTest(unittest.TestCase, TreeChecks):
    def test_tree_names_and_press_on_x11(self):
        with Desktop(96) as desktop:
            desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            proc = desktop.start(*COMMAND)
            window = desktop.find_window("Form1", proc)
            accessible = Accessible(proc)
            self.check_tree(accessible)
            x, y, _, _ = desktop.client_origin(window)
            accessible.press("start")
            desktop.wait_for(lambda: desktop.screenshot().bounds(
                x + 2 * CELL, y + 2 * CELL, x + 3 * CELL, y + 3 * CELL + 5, is_black),
                "the marker at (2, 2)")
            accessible.press("down")
            desktop.wait_for(lambda: accessible.tally() == "0", "the tally in the edit box")
            self.assertEqual(desktop.close_window(window, proc), 0)


class WaylandTest(unittest.TestCase, TreeChecks):
    def test_native_at_100_and_200_percent(self):
        for scale in (1, 2):
            with self.subTest(scale=scale), WaylandDesktop(scale) as wayland:
                self.check_scale(wayland, scale)

    @staticmethod
    def client_origin(shot, scale):
        """The client area's top-left corner on the output. Wayland tells a client nothing
        of where its window is, and the decoration is Qt's own: it is where the "start"
        button's top-left corner is, less the button's place in the layout."""
        left, top, _, _ = BOUNDS[str(96 * scale)]["Button1"]
        # Clear of the window's borders, below the items' rows and left of the cross of
        # buttons: "start" and the edit box beside it are the top-leftmost things there.
        box = shot.bounds(20 * scale, 480 * scale, shot.width // 4, shot.height - 20 * scale,
                          lambda c: c != WHITE)
        return box and (box[0] - left, box[1] - top)

    def check_scale(self, wayland, scale):
        ppi = 96 * scale
        wayland.env["WAYLAND_DEBUG"] = "client"  # what the program asks of the compositor
        proc = wayland.start(*COMMAND)
        accessible = Accessible(proc)
        self.check_tree(accessible)
        # Its app id, which names its desktop entry (and with it its icon).
        app_ids = re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', wayland.log(proc))
        self.assertEqual(app_ids[-1:], [APP_ID])
        frame = accessible.frame.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        self.assertGreaterEqual(frame.width * scale, 0.99 * 1920 * scale, "maximised")

        # The controls at their bounds for N = 96 x scale, in device pixels. Qt places widgets
        # on whole logical pixels: a size of an odd number of device pixels at 200 % comes
        # out one larger. Each screenshot finds the client area anew, until all six show.
        expected = {}
        for name, component in CAPTIONS.items():
            left, top, width, height = BOUNDS[str(ppi)][component]
            right = math.ceil((left + width) / scale) * scale
            bottom = math.ceil((top + height) / scale) * scale
            expected[name] = (left, top, right, bottom)
        seen = {}

        def laid_out():
            shot = wayland.screenshot()
            origin = self.client_origin(shot, scale)
            if origin is None:
                return False
            x0, y0 = origin
            seen.update(origin=(x0, y0), controls={name: self.box_of(shot, x0, y0, box)
                                                   for name, box in expected.items()})
            return seen["controls"] == expected
        try:
            wayland.wait_for(laid_out, "the controls at their bounds", timeout=60)
        finally:
            self.assertEqual(seen.get("controls"), expected, seen.get("origin"))
        x0, y0 = seen["origin"]
        self.assertTrue(0 <= x0 <= 10 * scale and 0 <= y0 <= 100 * scale, (x0, y0))

        # "start": items in columns 3..52 and rows 3..22 of 15-device-pixel cells, the marker
        # at (2, 2); glyphs drawn at device resolution.
        accessible.press("start")
        shot, items, marker = wayland.wait_for(lambda: self.field(wayland, scale, (2, 2)),
                                               "the items and the marker at (2, 2)", timeout=60)
        self.assertTrue(1 <= len(items) <= 11, items)
        for column, row in items:
            self.assertTrue(3 <= column <= 52 and 3 <= row <= 22, (column, row))
        if scale > 1:
            self.assertTrue(self.finer_than_blocks(shot, marker, scale),
                            "the marker is drawn at device resolution, not scaled up")

        # A step moves the marker one cell, and the edit box shows the tally.
        accessible.press("right")
        wayland.wait_for(lambda: self.field(wayland, scale, (3, 2)), "the marker at (3, 2)")
        wayland.wait_for(lambda: accessible.tally() == "0", "the tally in the edit box")
        proc.terminate()
        proc.wait(timeout=10)

    @staticmethod
    def box_of(shot, x0, y0, box):
        """What shows around a control's box (client pixels) that is not white, in client
        pixels."""
        left, top, right, bottom = box
        found = shot.bounds(x0 + left - 4, y0 + top - 4, x0 + right + 4, y0 + bottom + 4,
                            lambda c: c != WHITE)
        return found and (found[0] - x0, found[1] - y0, found[2] - x0, found[3] - y0)

    def field(self, wayland, scale, marker_cell):
        """A screenshot with the items' cells and the marker's box, in client pixels, once
        items are painted and the marker is in `marker_cell`."""
        shot = wayland.screenshot()
        origin = self.client_origin(shot, scale)
        if origin is None:
            return None
        x0, y0 = origin
        area = (x0, y0, x0 + 60 * CELL, y0 + 26 * CELL)
        items = {((b[0] - x0) // CELL, (b[1] - y0) // CELL)
                 for b in glyphs(shot.components(*area, is_blue))}
        marker = shot.bounds(*area, is_black)
        if not items or marker is None or \
                ((marker[0] - x0) // CELL, (marker[1] - y0) // CELL) != marker_cell:
            return None
        return shot, items, (marker[0] - x0, marker[1] - y0, marker[2] - x0, marker[3] - y0,
                             x0, y0)

    @staticmethod
    def finer_than_blocks(shot, box, scale):
        """Whether some scale x scale block of the glyph, aligned as a scaled-up picture's
        pixels would be, holds more than one colour."""
        left, top, right, bottom, x0, y0 = box
        left, top, right, bottom = left + x0, top + y0, right + x0, bottom + y0
        for y in range(top - top % scale, bottom, scale):
            for x in range(left - left % scale, right, scale):
                block = {shot.at(x + dx, y + dy) for dx in range(scale) for dy in range(scale)}
                if len(block) > 1:
                    return True
        return False


if __name__ == "__main__":
    unittest.main()
