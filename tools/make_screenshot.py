#!/usr/bin/env python3
"""Makes the README's picture of the game: the built program at 96 pixels per inch on a
private X display (Xvfb with openbox), after "start" and a few steps, cropped to the part of
the window the stored layout covers and written as a small PNG.

    tools/make_screenshot.py [PROGRAM] [PNG]

PROGRAM is build/release/app/gridcollect by default and PNG art/screenshot.png. It needs
what the tests need (tools/install-deps --test)."""

import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from desktop import Desktop  # noqa: E402
from game import BOUNDS, CAPTIONS, CELL, is_black, is_blue  # noqa: E402

# What the picture shows of the client area: the items' columns and rows, and the controls.
WIDTH, HEIGHT = 800, 600
# The walk after "start": from (2, 2) right along row 2, where no item lies, then down.
STEPS = ["right"] * 4 + ["down"] * 2


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "release", "app", "gridcollect"))
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "art", "screenshot.png")
    with Desktop(96) as desktop:
        proc = desktop.start(program)
        window = desktop.find_window("Form1", proc)
        desktop.wait_for(lambda: desktop.maximized(window), "the window to be maximised")
        x, y, _, _ = desktop.client_origin(window)

        def shot():
            return desktop.screenshot().crop(x, y, WIDTH, HEIGHT)

        def marker_at(cell):
            box = shot().bounds(0, 0, WIDTH, 26 * CELL, is_black)
            return box is not None and (box[0] // CELL, box[1] // CELL) == cell

        def press(name):
            left, top, width, height = BOUNDS["96"][CAPTIONS[name]]
            desktop.click(x + left + width // 2, y + top + height // 2)

        press("start")
        desktop.wait_for(lambda: marker_at((2, 2)) and shot().bounds(
            0, 0, WIDTH, 26 * CELL, is_blue), "the items and the marker")
        column, row = 2, 2
        for step in STEPS:
            press(step)
            column, row = (column + 1, row) if step == "right" else (column, row + 1)
            desktop.wait_for(lambda: marker_at((column, row)), "the marker at its next cell")
        picture = shot()
        desktop.close_window(window, proc)
    ppm = b"P6 %d %d 255\n" % (picture.width, picture.height) + picture.data
    subprocess.run(["convert", "ppm:-", "-strip", "png:" + output],
                   input=ppm, check=True, timeout=60)
    print("%s: %d bytes" % (output, os.path.getsize(output)))


if __name__ == "__main__":
    main()
