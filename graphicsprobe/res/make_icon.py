#!/usr/bin/env python3
"""Draws Ferrolynde.ico: a 32 x 32 icon of a red square on a dark frame (a cleared frame)."""
import os
import struct

SIZE = 32


def pixel(x, y):
    if x < 2 or y < 2 or x >= SIZE - 2 or y >= SIZE - 2:
        return (0, 0, 0, 0)
    if x < 5 or y < 5 or x >= SIZE - 5 or y >= SIZE - 5:
        return (40, 40, 40, 255)
    return (220, 30, 30, 255)


def main():
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up, as a DIB
        rows.append(b"".join(bytes((b, g, r, a)) for (r, g, b, a) in (pixel(x, y) for x in range(SIZE))))
    colour = b"".join(rows)
    mask = b"\0" * (SIZE * SIZE // 8)  # the alpha channel decides; the AND mask is clear
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Ferrolynde.ico"), "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    main()
