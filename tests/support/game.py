"""What end-to-end tests know of the game's window: where its controls are (the tests' one
table of the main window's bounds), the field's cells and the glyphs' colours."""

import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app",
                       "form1_bounds.json")) as f:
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
