#!/usr/bin/env python3
"""Renders gridcollect's icon from its scalable master, hicolor/scalable/apps/gridcollect.svg,
at every size it ships in: the PNGs of the Linux desktop (hicolor/NxN/apps/gridcollect.png),
the Windows icon gridcollect.ico, which stores those PNGs as they are (32-bit with alpha), the web app's icons (web/gridcollect-N.png, at WEB_SIZES), and the window icon
of the Linux program (window-icon.argb): the sizes of
WINDOW_SIZES as the data of X11's _NET_WM_ICON property, which the program hands to the X
server as it stands: for each size its width and height, then its pixels row by row as
0xAARRGGBB (not premultiplied), each a 32-bit little-endian number. Needs rsvg-convert
(Debian: librsvg2-bin), ImageMagick's convert, zopfli, which compresses the PNGs further than
convert can, and icotool (icoutils).

    art/make_icons.py
"""

import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MASTER = os.path.join(HERE, "hicolor", "scalable", "apps", "gridcollect.svg")
# The sizes the icon ships in, here and nowhere else.
SIZES = (16, 24, 32, 48, 64, 96, 128, 256)
# The sizes the Windows icon holds.
ICO_SIZES = SIZES
# The sizes a browser installs a web app with: the home screen's and the splash screen's.
WEB_SIZES = (192, 512)
# The sizes a window manager shows a window's own icon at, in title bars, task bars and
# switchers; larger pictures of the program come from its desktop entry's icon.
WINDOW_SIZES = (16, 24, 32, 48, 64)


def png_path(size):
    return os.path.join(HERE, "hicolor", "%dx%d" % (size, size), "apps", "gridcollect.png")


def web_path(size):
    return os.path.join(HERE, "web", "gridcollect-%d.png" % size)


def render(size, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rendered = subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                               MASTER], check=True, capture_output=True).stdout
    # Rows left unfiltered (convert's filter 1), which zopfli compresses best here.
    subprocess.run(["convert", "png:-", "-strip", "-define", "png:compression-filter=1",
                    "png32:" + path], input=rendered, check=True)
    recompress(path)


def recompress(path):
    """Compresses the PNG's pixel data again with zopfli, its colour type and rows as they are."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "pixels")
        with open(raw, "wb") as f:
            f.write(pixels)
        subprocess.run(["zopfli", "--zlib", "--i100", raw], check=True)
        with open(raw + ".zlib", "rb") as f:
            compressed = f.read()
    out = data[:8]
    for kind, body in [c for c in chunks if c[0] not in (b"IDAT", b"IEND")] + [
            (b"IDAT", compressed), (b"IEND", b"")]:
        out += struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(out)


def main():
    for size in SIZES:
        render(size, png_path(size))
    for size in WEB_SIZES:
        render(size, web_path(size))
    ico = ["icotool", "--create", "--output", os.path.join(HERE, "gridcollect.ico")]
    for size in ICO_SIZES:
        ico += ["--raw", png_path(size)]
    subprocess.run(ico, check=True)
    write_window_icons()


def write_window_icons():
    data = b""
    for size in WINDOW_SIZES:
        rgba = subprocess.run(["convert", png_path(size), "-depth", "8", "rgba:-"],
                              check=True, capture_output=True).stdout
        assert len(rgba) == size * size * 4, size
        data += struct.pack("<II", size, size)
        for r, g, b, a in struct.iter_unpack("4B", rgba):
            data += struct.pack("<I", a << 24 | r << 16 | g << 8 | b)
    with open(os.path.join(HERE, "window-icon.argb"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
