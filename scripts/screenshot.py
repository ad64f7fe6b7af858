#!/usr/bin/env python3
"""Writes a PNG of an X display (or of one window of it) through xwd: the screenshots of the
run command and of the end-to-end tests. Where a compositing manager runs (the run command's
own X server starts one), a window is read with what lies over it blended by its alpha
(window_compose.py), as the player sees it.

    screenshot.py OUT.png [--display :N] [--window ID]
"""
import argparse
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_compose  # noqa: E402


def read_xwd(data):
    header = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = header[0], header[1], header[2], header[3], header[4], header[5]
    byte_order, bytes_per_line, ncolors = header[7], header[12], header[19]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    # Xvfb reports 24 bits per pixel for its depth-24 screen but stores each pixel in 4 bytes.
    if bytes_per_line < width * 4:
        raise ValueError("only screens stored with 4 bytes per pixel are read")
    offset = header_size + ncolors * 12
    fmt = "<I" if byte_order == 0 else ">I"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
        row = bytearray(b"\0")
        for (pixel,) in struct.iter_unpack(fmt, line):
            row += bytes(((pixel & red_mask) >> rs, (pixel & green_mask) >> gs, (pixel & blue_mask) >> bs))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--display", default=os.environ.get("DISPLAY", ":0"))
    parser.add_argument("--window", help="an X window id; the whole screen by default")
    args = parser.parse_args(argv)
    if args.window:
        composed = window_compose.compose(args.display, int(args.window, 0))
        if composed:
            write_png(args.out, *composed)
            return
    command = ["xwd", "-silent", "-display", args.display]
    command += ["-id", args.window] if args.window else ["-root"]
    data = subprocess.run(command, check=True, capture_output=True).stdout
    write_png(args.out, *read_xwd(data))


if __name__ == "__main__":
    main(sys.argv[1:])
