#!/usr/bin/env python3
"""Renders gridcollect's icon from its scalable master, hicolor/scalable/apps/gridcollect.svg,
at every size it ships in: the PNGs of the Linux desktop (hicolor/NxN/apps/gridcollect.png)
and the Windows icon gridcollect.ico, which stores those PNGs as they are (32-bit with
alpha, compressed). Needs rsvg-convert (Debian: librsvg2-bin), ImageMagick's convert, which
writes the PNGs as small as it can, and icotool (icoutils).

    art/make_icons.py
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
MASTER = os.path.join(HERE, "hicolor", "scalable", "apps", "gridcollect.svg")
# The sizes the icon ships in, here and nowhere else.
SIZES = (16, 24, 32, 48, 64, 96, 128, 256)


def png_path(size):
    return os.path.join(HERE, "hicolor", "%dx%d" % (size, size), "apps", "gridcollect.png")


def main():
    for size in SIZES:
        os.makedirs(os.path.dirname(png_path(size)), exist_ok=True)
        rendered = subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                                   MASTER], check=True, capture_output=True).stdout
        subprocess.run(["convert", "png:-", "-strip", "-define", "png:compression-level=9",
                        "-define", "png:compression-filter=1", "png32:" + png_path(size)],
                       input=rendered, check=True)
    ico = ["icotool", "--create", "--output", os.path.join(HERE, "gridcollect.ico")]
    for size in SIZES:
        ico += ["--raw", png_path(size)]
    subprocess.run(ico, check=True)


if __name__ == "__main__":
    main()
