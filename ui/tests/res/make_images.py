#!/usr/bin/env python3
"""Writes the small PNG images the framework's tests and demo draw (run by hand; the PNGs
are kept in the repository)."""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def ui_images(folder):
    cells = [(40, 90, 200), (40, 170, 60), (200, 50, 40), (128, 128, 128)]
    # 200: button strip, four 60 x 24 cells: normal, hot, pushed, disabled.
    png(os.path.join(folder, "button.png"), 240, 24, lambda x, y: (*cells[x // 60], 255))
    # 201: colour-block strip, four 12 x 12 nine-grid cells with a 4-pixel dark border.
    def lump(x, y):
        cx = x % 12
        border = cx < 4 or cx >= 8 or y < 4 or y >= 8
        r, g, b = cells[x // 12]
        return (r // 3, g // 3, b // 3, 255) if border else (r, g, b, 255)
    png(os.path.join(folder, "lump.png"), 48, 12, lump)
    # 202: half-transparent red.
    png(os.path.join(folder, "halfred.png"), 16, 16, lambda x, y: (255, 0, 0, 128))
    # 203: 8 x 8 tile, left half white, right half black.
    png(os.path.join(folder, "tile.png"), 8, 8, lambda x, y: (255, 255, 255, 255) if x < 4 else (0, 0, 0, 255))
    # 204: title bar nine-grid cell 12 x 33, a light edge and a blue gradient.
    def title(x, y):
        if x < 2 or x >= 10 or y < 2:
            return (200, 220, 255, 255)
        shade = 150 - y * 3
        return (20, 60, shade + 80, 255)
    png(os.path.join(folder, "title.png"), 12, 33, title)
    # 205: a round picture 35 x 38 with soft alpha edges.
    def disc(x, y):
        d = math.hypot(x - 17, y - 19) - 14
        a = 255 if d <= 0 else max(0, int(255 - d * 128))
        return (250, 190, 40, a)
    png(os.path.join(folder, "picture.png"), 35, 38, disc)
    # 206: body nine-grid cell 16 x 16, white with a grey frame.
    png(os.path.join(folder, "body.png"), 16, 16,
        lambda x, y: (170, 170, 170, 255) if x < 2 or x >= 14 or y < 2 or y >= 14 else (250, 250, 252, 255))


def shadow_images(folder):
    # Shades: black whose alpha falls off away from the frame.
    def edge(size, along_x, inner_at_high):
        def pixel(x, y):
            t = x if along_x else y
            if not inner_at_high:
                t = size - 1 - t
            return (0, 0, 0, 20 + t * 18)
        return pixel
    def corner(cx, cy):
        def pixel(x, y):
            d = math.hypot(x - cx, y - cy)
            return (0, 0, 0, max(0, 110 - int(d * 14)))
        return pixel
    png(os.path.join(folder, "shade.png"), 4, 4, lambda x, y: (0, 0, 0, 100))
    png(os.path.join(folder, "left.png"), 5, 4, edge(5, True, True))
    png(os.path.join(folder, "right.png"), 5, 4, edge(5, True, False))
    png(os.path.join(folder, "top.png"), 4, 5, edge(5, False, True))
    png(os.path.join(folder, "bottom.png"), 4, 5, edge(5, False, False))
    png(os.path.join(folder, "topleft.png"), 8, 8, corner(8, 8))
    png(os.path.join(folder, "topright.png"), 8, 8, corner(0, 8))
    png(os.path.join(folder, "bottomleft.png"), 8, 8, corner(8, 0))
    png(os.path.join(folder, "bottomright.png"), 8, 8, corner(0, 0))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    ui_images(here)
    shadow_images(os.path.join(here, "..", "..", "..", "toolkit", "shadow", "tests", "res"))
    sys.exit(0)
