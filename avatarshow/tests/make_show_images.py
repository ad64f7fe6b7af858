#!/usr/bin/env python3
"""Draws the sample part images of the avatar show tests into tests/Show.

Each part is a flat shape on a 64 x 96 transparent canvas, so the tests can tell from one
pixel which part lies on top. Run it again after changing a shape; the PNG files are kept
in the repository, so the build needs nothing but them.
"""
import os
import struct
import zlib

WIDTH, HEIGHT = 64, 96
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Show")

# Each shape: a list of (left, top, right, bottom) rectangles, right and bottom excluded.
HEAD_AND_BODY = [(24, 8, 40, 26), (18, 26, 46, 58), (20, 58, 44, 90)]
SHAPES = {
    "background": [(0, 0, WIDTH, HEIGHT)],
    "model": HEAD_AND_BODY,
    "hair": [(22, 4, 42, 14)],
    "headwear": [(20, 0, 44, 10)],
    "jupe": [(14, 26, 50, 64)],
    "trousers": [(20, 56, 44, 90)],
    "shoes": [(18, 86, 46, 94)],
    "necklace": [(26, 26, 38, 32)],
    "belt": [(18, 56, 46, 60)],
    "border": [(0, 0, WIDTH, 3), (0, HEIGHT - 3, WIDTH, HEIGHT), (0, 0, 3, HEIGHT),
               (WIDTH - 3, 0, WIDTH, HEIGHT)],
    "foreground": [(40, 40, 60, 52)],
}

# File name -> (shape, colour). TavrinelPlugin_winTest.cpp checks these colours.
IMAGES = {
    "female_model.png": ("model", (240, 200, 170)),
    "female_hair1_p.png": ("hair", (120, 40, 20)),
    "female_jupe6_p.png": ("jupe", (220, 40, 120)),
    "female_trousers4_p.png": ("trousers", (90, 90, 90)),
    "male_model.png": ("model", (200, 160, 120)),
    "male_hair1_p.png": ("hair", (30, 30, 30)),
    "male_jupe1_p.png": ("jupe", (40, 140, 60)),
    "male_trousers1_p.png": ("trousers", (140, 110, 60)),
    "show_background.png": ("background", (40, 60, 160)),
    "show_headwear.png": ("headwear", (250, 220, 0)),
    "show_necklace.png": ("necklace", (255, 255, 255)),
    "show_belt.png": ("belt", (100, 50, 0)),
    "show_shoes.png": ("shoes", (0, 0, 0)),
    "show_border.png": ("border", (180, 0, 0)),
    "show_foreground.png": ("foreground", (0, 220, 220)),
    # A name that no ANSI code page holds whole: it must reach the file system as UTF-16.
    "back_\ubaa8\uc790_\u00f0.png": ("background", (120, 0, 160)),
}


def rgba_rows(rects, colour):
    rows = []
    for y in range(HEIGHT):
        row = bytearray(WIDTH * 4)
        for x in range(WIDTH):
            if any(l <= x < r and t <= y < b for (l, t, r, b) in rects):
                row[x * 4:x * 4 + 4] = bytes(colour) + b"\xff"
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def bmp(colour):
    """A 24-bit bitmap: a readable image that is not a PNG."""
    row = bytes(reversed(colour)) * WIDTH
    pixels = row * HEIGHT
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, (shape, colour) in IMAGES.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png(rgba_rows(SHAPES[shape], colour)))
    # A bitmap under a part's name: the plug-in decodes part images as PNG only.
    with open(os.path.join(HERE, "bitmap_named.png"), "wb") as f:
        f.write(bmp((10, 200, 10)))
    # A PNG one folder up, which a part name must not reach.
    with open(os.path.join(HERE, "..", "outside.png"), "wb") as f:
        f.write(png(rgba_rows(SHAPES["background"], (10, 200, 10))))


if __name__ == "__main__":
    main()
