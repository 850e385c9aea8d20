"""What end-to-end tests know of the game's window: where its controls are (the tests' one
table of the main window's bounds), the field's cells and the glyphs' colours."""

import json
import os
import subprocess

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "form1_bounds.json")) as f:
    BOUNDS = json.load(f)
# The controls by the names the user knows them by.
CAPTIONS = {"start": "Button1", "up": "Button2", "left": "Button3", "right": "Button4",
            "down": "Button5", "edit": "Edit1"}
CELL = 15


# Glyphs are drawn with the desktop's font smoothing: their edges blend into the white box.
# A pixel counts as the glyph's when it is at least half the way from white to its colour.
def is_blue(c):
    return c[0] == c[1] < 128 and c[2] == 255


def is_black(c):
    return c[0] == c[1] == c[2] < 128


def program_icon(size):
    """The program's own icon at `size` pixels, as the ARGB pixels a window carries."""
    png = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art", "hicolor",
                       "%dx%d" % (size, size), "apps", "gridcollect.png")
    raw = subprocess.run(["convert", png, "rgba:-"], capture_output=True, check=True,
                         timeout=30).stdout
    return [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
            for i in range(0, len(raw), 4)]


def same_icon(shown, own):
    """Whether a window's icon shows `own` (ARGB pixels): a widget set may have kept the
    pixels premultiplied by their alpha on the way, so they are compared so, to within one."""
    def premultiplied(argb):
        alpha = argb >> 24
        return [alpha] + [(argb >> shift & 255) * alpha // 255 for shift in (16, 8, 0)]
    return len(shown) == len(own) and all(
        abs(a - b) <= 1 for x, y in zip(shown, own)
        for a, b in zip(premultiplied(x), premultiplied(y)))


def start_a_game(case, session, wait_for):
    """Presses "start" and checks what a new game shows: 1 to 11 blue items in columns 3..52
    and rows 3..22, and the marker at (2, 2). Returns the items' cells."""
    session.press("start")
    items = wait_for(lambda: session.items(session.shot()), "the items to be painted")
    case.assertTrue(1 <= len(items) <= 11, items)
    for column, row in items:
        case.assertTrue(3 <= column <= 52 and 3 <= row <= 22, (column, row))
    case.assertEqual(session.marker_cell(), (2, 2))
    return items


def walk_onto_the_topmost_item(session, items):
    """From (2, 2), right along row 2 (no items lie there), then down onto the topmost item;
    returns its cell."""
    column, row = min(items, key=lambda cell: (cell[1], cell[0]))
    for _ in range(column - 2):
        session.press("right")
    for _ in range(row - 2):
        session.press("down")
    return column, row
