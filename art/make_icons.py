#!/usr/bin/env python3
"""Draws gridcollect's icon from icon.json at every size it ships in: PNGs for the Linux
desktop (hicolor/NxN/apps/gridcollect.png) and the Windows icon gridcollect.ico, whose eight
images are stored as 32-bit RGBA PNGs. Needs icotool (Debian: icoutils).

    art/make_icons.py
"""

import json
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 24, 32, 48, 64, 96, 128, 256)
SAMPLES = 4  # per pixel and axis


def inside(shape, u, v):
    if "rect" in shape:
        x0, y0, x1, y1 = shape["rect"]
        if not (x0 <= u < x1 and y0 <= v < y1):
            return False
        r = shape.get("radius", 0)
        cx = min(max(u, x0 + r), x1 - r)
        cy = min(max(v, y0 + r), y1 - r)
        return (u - cx) ** 2 + (v - cy) ** 2 <= r * r
    x0, y0, x1, y1 = shape["grid"]
    if not (x0 <= u < x1 and y0 <= v < y1):
        return False
    half = shape["width"] / 2
    for i in range(1, shape["cells"]):
        if abs(u - (x0 + (x1 - x0) * i / shape["cells"])) <= half:
            return True
        if abs(v - (y0 + (y1 - y0) * i / shape["cells"])) <= half:
            return True
    return False


def render(shapes, size):
    """RGBA rows, each pixel the average of SAMPLES² samples painted back to front."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (px + (sx + 0.5) / SAMPLES) / size
                    v = (py + (sy + 0.5) / SAMPLES) / size
                    colour = (0, 0, 0, 0)
                    for shape in shapes:
                        if inside(shape, u, v):
                            colour = shape["color"]
                    a = colour[3]
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3]
            if alpha:
                row += bytes((round(acc[0] / alpha), round(acc[1] / alpha),
                              round(acc[2] / alpha), round(alpha / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    with open(os.path.join(HERE, "icon.json")) as f:
        shapes = json.load(f)["shapes"]
    pngs = []
    for size in SIZES:
        folder = os.path.join(HERE, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "gridcollect.png")
        with open(path, "wb") as f:
            f.write(png(render(shapes, size), size))
        pngs.append(path)
    args = ["icotool", "-c", "-o", os.path.join(HERE, "gridcollect.ico")]
    for path in pngs:
        args += ["-r", path]
    subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
