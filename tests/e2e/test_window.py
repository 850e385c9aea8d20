"""The real executable in a real window: Xvfb with openbox, driven with the mouse and
checked from screenshots and the window's properties."""

import contextlib
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program import COMMAND, WINE  # noqa: E402
from desktop import WHITE, Desktop  # noqa: E402
from game import (BOUNDS, CAPTIONS, CELL, is_black, is_blue, program_icon, same_icon,  # noqa: E402
                  start_a_game, walk_onto_the_topmost_item)

# Under Wine, the helper that says how Wine has the window (tests/gui/win32/window_state.cpp).
WINDOW_STATE = os.environ.get("GRIDCOLLECT_WINDOW_STATE") if WINE else None


class Session:
    """The game running on a desktop, seen through its client area."""

    def __init__(self, desktop, dpi, command=COMMAND):
        self.d = desktop
        self.controls = {name: tuple(BOUNDS[str(dpi)][component])
                         for name, component in CAPTIONS.items()}
        self.proc = desktop.start(*command)
        self.window = desktop.find_window("Form1", self.proc)
        desktop.wait_for(self.maximized, "the window to be maximised")
        desktop.wait_for(lambda: self.client_origin()[2] >= 1900, "the maximised size")
        self.x, self.y, self.width, self.height = self.client_origin()
        desktop.wait_for(self.drawn, "the controls to be drawn")

    def drawn(self):
        """Whether every control shows and the picture has settled (two shots alike)."""
        shot = self.shot()
        for left, top, w, h in self.controls.values():
            if not shot.bounds(left, top, left + w, top + h, lambda c: c != WHITE):
                return False
        return self.shot().data == shot.data

    def client_origin(self):
        return self.d.client_origin(self.window)

    def maximized(self):
        return self.d.maximized(self.window)

    def shot(self):
        """The screenshot cropped to the client area, in client coordinates."""
        return self.d.screenshot().crop(*self.d.client_origin(self.window))

    def press(self, name):
        left, top, w, h = self.controls[name]
        self.d.click(self.x + left + w // 2, self.y + top + h // 2)

    def edit_text(self):
        """What the edit box shows, as the user would copy it out."""
        self.press("edit")
        self.d.run("xdotool", "key", "ctrl+a", "ctrl+c")
        return self.d.wait_for(lambda: self.d.clipboard() or None, "the copied text", timeout=5)

    def field_top(self):
        return min(top for _, top, _, _ in self.controls.values())

    def items(self, shot):
        """Cells of the blue glyphs on the field."""
        boxes = shot.components(0, 0, 60 * CELL, 26 * CELL, is_blue)
        return sorted({(b[0] // CELL, b[1] // CELL) for b in boxes})

    def active(self):
        """Whether the game's window has the focus."""
        return self.d.run("xdotool", "getactivewindow", check=False).strip() == self.window

    def hidden(self):
        return "_NET_WM_STATE_HIDDEN" in self.d.property(self.window, "_NET_WM_STATE")

    def minimise_and_restore(self):
        """As a user does: minimise, and once it is off the screen bring it back."""
        self.d.run("xdotool", "windowminimize", self.window)
        self.d.wait_for(self.hidden, "the window to be minimised")
        self.d.wait_for(lambda: "IsUnMapped" in self.d.run("xwininfo", "-id", self.window),
                        "the minimised window to be unmapped")
        # Wine restores a window it has not yet seen minimised from its last picture.
        if WINDOW_STATE:
            self.d.wait_for(lambda: self.wine_state() == "minimised", "Wine to minimise it")
        self.d.run("xdotool", "windowactivate", self.window)
        self.d.wait_for(lambda: not self.hidden(), "the window to be restored")
        if WINDOW_STATE:
            self.d.wait_for(lambda: self.wine_state() == "shown", "Wine to restore it")

    def wine_state(self):
        return self.d.run("wine", WINDOW_STATE, "Form1", timeout=60).strip()

    def field_blank(self, shot):
        """Whether the field above the controls is plain white."""
        return shot.bounds(0, 0, shot.width, self.field_top(), lambda c: c != WHITE) is None

    def marker_cell(self):
        """The cell of the black glyph on the field, if one shows."""
        box = self.shot().bounds(0, 0, self.width, self.field_top(), is_black)
        return (box[0] // CELL, box[1] // CELL) if box else None

    def close(self):
        code = self.d.close_window(self.window, self.proc)
        if code != 0:
            print(self.d.log(self.proc), file=sys.stderr)
        return code


@contextlib.contextmanager
def game(dpi=96, window_manager=True):
    """The game started on a desktop of its own at `dpi`, until the block ends."""
    with Desktop(dpi, wine=WINE, window_manager=window_manager) as desktop:
        yield Session(desktop, dpi)


class WindowTest(unittest.TestCase):
    def test_opens_maximised_white_titled_and_laid_out(self):
        # With no window manager (a kiosk, a bare X server), the Qt window covers the screen
        # itself. (Windows always has its shell to maximise windows; Wine with no window
        # manager leaves them as they are.)
        cases = ((96, True), (144, True)) + (() if WINE else ((96, False),))
        for dpi, window_manager in cases:
            with self.subTest(dpi=dpi, window_manager=window_manager), \
                    game(dpi, window_manager) as s:
                self.assertIn('"Form1"', s.d.property(s.window, "_NET_WM_NAME"))
                # The program's own icon, even from the build tree (Wine passes on the
                # window class's icon, at the sizes of the system's icons).
                icons = s.d.wait_for(lambda: s.d.icons(s.window),
                                                     "the window's icon")
                for size, pixels in icons.items():
                    self.assertTrue(same_icon(pixels, program_icon(size)),
                                    "the %d-pixel icon is not the program's" % size)
                if not WINE:
                    # The class its desktop entry names.
                    self.assertIn('"gridcollect", "gridcollect"',
                                  s.d.property(s.window, "WM_CLASS"))
                self.assertTrue(s.maximized())
                if not window_manager:
                    self.assertEqual(s.client_origin(), (0, 0, s.d.WIDTH, s.d.HEIGHT))
                shot = s.shot()
                # Above the controls the client area is plain white.
                self.assertTrue(s.field_blank(shot))
                for name, (left, top, w, h) in s.controls.items():
                    found = shot.bounds(left - 3, top - 3, left + w + 3, top + h + 3,
                                        lambda c: c != WHITE)
                    self.assertEqual(found, (left, top, left + w, top + h), name)
                if window_manager:  # which closes windows
                    self.assertEqual(s.close(), 0)

    @unittest.skipIf(WINE, "the Qt window covers the screen itself where no window manager runs")
    def test_window_covers_the_screen_once_the_window_manager_has_died(self):
        # Killed, openbox leaves its check property on the root window, naming a window that
        # is gone: no window manager runs.
        with Desktop(96) as desktop:
            openbox = desktop.procs[1]
            openbox.kill()
            openbox.wait()
            self.assertIn("window id", desktop.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
            proc = desktop.start(*COMMAND)
            window = desktop.find_window("Form1", proc)
            screen = (0, 0, desktop.WIDTH, desktop.HEIGHT)
            desktop.wait_for(lambda: desktop.client_origin(window) == screen,
                             "the window to cover the screen")

    def test_restored_window_is_no_larger_than_its_screen(self):
        # At 240 pixels per inch the stored window is 1940 x 1160, larger than the screen: as
        # on Windows, restored from maximised (a double click on its title bar) it is no
        # larger than the screen.
        with Desktop(240, wine=WINE) as desktop:
            proc = desktop.start(*COMMAND)
            window = desktop.find_window("Form1", proc)
            desktop.wait_for(lambda: desktop.maximized(window), "the window to be maximised")
            maximised = desktop.client_origin(window)
            x, y, width, _ = maximised
            desktop.run("xdotool", "mousemove", str(x + width // 2), str(y - 8),
                        "click", "--repeat", "2", "--delay", "80", "1")
            desktop.wait_for(lambda: not desktop.maximized(window), "the window to be restored")
            desktop.wait_for(lambda: desktop.client_origin(window) != maximised,
                             "the restored size")
            _, _, width, height = desktop.client_origin(window)
            self.assertLessEqual(width, desktop.WIDTH)
            self.assertLessEqual(height, desktop.HEIGHT)


class PlayTest(unittest.TestCase):
    def test_collect_an_item_new_game_and_restore(self):
        with game() as s:
            desktop = s.d
            items = start_a_game(self, s, desktop.wait_for)
            column, row = walk_onto_the_topmost_item(s, items)
            desktop.wait_for(lambda: s.items(s.shot()) == [i for i in items if i != (column, row)],
                             "the item to be collected")
            shot = s.shot()
            there = shot.bounds(column * CELL, row * CELL, (column + 1) * CELL,
                                (row + 1) * CELL + 5, is_black)
            self.assertIsNotNone(there, "the marker stands on the item's cell")
            self.assertIsNone(shot.bounds(0, 0, 60 * CELL, row * CELL, is_black),
                              "the marker's old cells are wiped")
            self.assertEqual(s.edit_text(), "1")

            # A new game: fresh field, marker back at (2, 2), the tally stays.
            s.press("start")
            desktop.wait_for(lambda: s.shot().bounds(column * CELL, row * CELL,
                                                     (column + 1) * CELL, (row + 1) * CELL,
                                                     is_black) is None, "the old marker wiped")
            self.assertTrue(s.items(s.shot()))
            self.assertEqual(s.marker_cell(), (2, 2))
            self.assertEqual(s.edit_text(), "1")

            # Minimised and restored: a blank field; a step paints the marker again.
            s.minimise_and_restore()
            desktop.wait_for(lambda: s.field_blank(s.shot()), "a blank field after restoring")
            s.press("down")
            desktop.wait_for(lambda: s.marker_cell(), "the marker after a step")
            self.assertEqual(s.marker_cell(), (2, 3))
            self.assertEqual(s.items(s.shot()), [])
            self.assertEqual(s.close(), 0)


class KeyboardTest(unittest.TestCase):
    @unittest.skipIf(WINE, "Wine with no window manager leaves its windows as they are")
    def test_without_a_window_manager_the_window_takes_the_focus(self):
        # A kiosk or a bare X server: the window covers the screen itself, and Space presses
        # the focused "start" with no click first.
        with game(96, window_manager=False) as s:
            def focused():
                return s.d.run("xdotool", "getwindowfocus", check=False).strip() == s.window
            s.d.wait_for(focused, "the game's window to have the focus")
            s.d.run("xdotool", "key", "space")
            s.d.wait_for(lambda: s.marker_cell() == (2, 2), "Space on \"start\" to start a game")

    def test_tab_space_and_enter_press_buttons_arrows_move_nothing_typing_is_overwritten(self):
        with game() as s:
            desktop = s.d
            # The focus starts on "start": Space before any click starts a game.
            desktop.wait_for(s.active, "the game's window to have the focus")
            desktop.run("xdotool", "key", "space")
            desktop.wait_for(lambda: s.marker_cell() == (2, 2),
                             "Space on the focused \"start\" to start a game")

            # Four tabs reach "down", and Space, Enter and keypad Enter press it.
            desktop.run("xdotool", "key", "Tab", "Tab", "Tab", "Tab", "space")
            desktop.wait_for(lambda: s.marker_cell() == (2, 3), "the marker at (2, 3)")
            desktop.run("xdotool", "key", "Return")
            desktop.wait_for(lambda: s.marker_cell() == (2, 4), "the marker at (2, 4)")
            desktop.run("xdotool", "key", "KP_Enter")
            desktop.wait_for(lambda: s.marker_cell() == (2, 5), "the marker at (2, 5)")

            # Another window takes the focus and goes away; back in the game the focus is
            # where it was.
            other = desktop.start("xmessage", "-title", "other", "another window")
            desktop.run("xdotool", "windowactivate", desktop.find_window("other"))
            desktop.wait_for(lambda: not s.active(), "the other window to take the focus")
            other.terminate()
            other.wait(timeout=10)
            desktop.run("xdotool", "windowactivate", s.window)
            desktop.wait_for(s.active, "the game to be active again")
            desktop.run("xdotool", "key", "space")
            desktop.wait_for(lambda: s.marker_cell() == (2, 6), "the marker at (2, 6)")

            # Arrow keys and Escape on the focused "down" move nothing. Each is pressed with the
            # focus brought back to "down" (Shift+Tab from the edit box), wherever the one
            # before moved it; each arrow a different number of times, so that had any of them
            # moved the marker, their moves would not cancel out.
            for key in ("Right", "Right", "Down", "Left", "Up", "Up", "Up", "Escape"):
                s.press("edit")
                desktop.run("xdotool", "key", "shift+Tab", key)
            # A click on "down" moves the marker once; had a key moved it, it would not end at
            # (2, 7), or not come back to (2, 6) with "up" below.
            s.press("down")
            desktop.wait_for(lambda: s.marker_cell() not in (None, (2, 6)), "the marker to move")
            self.assertEqual(s.marker_cell(), (2, 7), "arrow keys and Escape move nothing")

            # Tab from "down" reaches the edit box; what the user types there stays until the
            # next step writes the tally over it.
            s.press("edit")
            desktop.run("xdotool", "key", "shift+Tab", "Tab", "ctrl+a")
            desktop.run("xdotool", "type", "99")
            self.assertEqual(s.edit_text(), "99")
            s.press("up")
            desktop.wait_for(lambda: s.marker_cell() == (2, 6), "the marker back at (2, 6)")
            self.assertEqual(s.edit_text(), "0")
            self.assertEqual(s.close(), 0)


if __name__ == "__main__":
    unittest.main()
