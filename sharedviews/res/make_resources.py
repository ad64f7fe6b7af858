#!/usr/bin/env python3
"""Draws the images of Brennomastic.dll (PNG, GIF and BMP) into this folder. Run by hand after
changing a picture; the files are kept in the repository. Plain artwork: flat colours, soft
edges by supersampling, sizes as the library's resources need them."""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

BLUE = (31, 111, 200)
BLUE_LIGHT = (70, 150, 230)
BLUE_DARK = (20, 80, 160)
WHITE = (255, 255, 255)


# ---- writers -------------------------------------------------------------------------------

def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    rows = b"".join(b"\0" + b"".join(bytes(clamp4(pixel(x, y))) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    save(name, data)


def write_bmp(name, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) -> (r, g, b)"""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for r, g, b in (clamp3(pixel(x, y)) for x in range(width)))
        rows.append(row + b"\0" * (stride - width * 3))
    bits = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    save(name, b"BM" + struct.pack("<IHHI", 14 + 40 + len(bits), 0, 0, 54) + header + bits)


def lzw_encode(indices, min_code_size):
    """GIF LZW: variable-width codes, LSB first, dictionary reset when full."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bitbuf = 0
    nbits = 0

    def emit(code, width):
        nonlocal bitbuf, nbits
        bitbuf |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bitbuf & 0xFF)
            bitbuf >>= 8
            nbits -= 8

    def reset():
        return {(i,): i for i in range(clear)}, end + 1, min_code_size + 1
    table, next_code, width = reset()
    emit(clear, width)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = reset()
        current = (index,)
    if current:
        emit(table[current], width)
    emit(end, width)
    if nbits:
        out.append(bitbuf & 0xFF)
    return bytes(out)


def write_gif(name, width, height, palette, frames, delay_cs):
    """frames: list of pixel(x, y) -> palette index; loops for ever."""
    size_bits = max(1, math.ceil(math.log2(len(palette))))
    colours = palette + [(0, 0, 0)] * ((1 << size_bits) - len(palette))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | (size_bits - 1), 0, 0))
    data += b"".join(bytes(c) for c in colours)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code = max(2, size_bits)
    for frame in frames:
        data += b"\x21\xF9\x04\x04" + struct.pack("<H", delay_cs) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        packed = lzw_encode([frame(x, y) for y in range(height) for x in range(width)], min_code)
        data += bytes([min_code])
        for i in range(0, len(packed), 255):
            block = packed[i:i + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3B"
    save(name, bytes(data))


def save(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def clamp3(c):
    return tuple(max(0, min(255, int(round(v)))) for v in c[:3])


def clamp4(c):
    return tuple(max(0, min(255, int(round(v)))) for v in c)


# ---- shapes (coverage 0..1 by 4 x 4 supersampling) -----------------------------------------

def coverage(inside, x, y, n=4):
    hits = 0
    for j in range(n):
        for i in range(n):
            if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def in_round_rect(x0, y0, x1, y1, r):
    def inside(px, py):
        if px < x0 or px > x1 or py < y0 or py > y1:
            return False
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def in_disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def in_segment(ax, ay, bx, by, half_width):
    def inside(px, py):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= half_width
    return inside


def any_of(*shapes):
    return lambda px, py: any(s(px, py) for s in shapes)


def over(dst, src, alpha):
    """src over dst (both RGBA tuples, straight alpha); alpha scales src."""
    sa = src[3] / 255 * alpha
    da = dst[3] / 255
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    rgb = [(src[i] * sa + dst[i] * da * (1 - sa)) / oa for i in range(3)]
    return (*rgb, oa * 255)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


# ---- message box ---------------------------------------------------------------------------

def message_box_images():
    # 114: close button, four 30 x 29 cells: normal, hot, pushed, disabled.
    backs = [None, (232, 80, 70, 255), (190, 50, 45, 255), None]
    crosses = [WHITE, WHITE, WHITE, (190, 200, 215)]
    cross = any_of(in_segment(10, 9.5, 20, 19.5, 1.2), in_segment(20, 9.5, 10, 19.5, 1.2))
    back = in_round_rect(3, 2, 27, 27, 3)

    def close(x, y):
        cell = x // 30
        lx = x % 30
        px = (0, 0, 0, 0)
        if backs[cell]:
            px = over(px, backs[cell], coverage(back, lx, y))
        return over(px, (*crosses[cell], 255), coverage(cross, lx, y))
    write_png("closebtn.png", 120, 29, close)

    # 115: banner over the left of the title bar: a soft light that fades to the right.
    def banner(x, y):
        fade = max(0.0, 1 - x / 245) ** 1.6
        top = max(0.0, 1 - y / 32)
        return (255, 255, 255, 70 * fade * (0.35 + 0.65 * top))
    write_png("banner.png", 245, 32, banner)

    # 116: strip under the title bar: a shadow fading downwards.
    write_png("strip.png", 2, 6, lambda x, y: (10, 40, 80, 70 * (1 - y / 6) ** 2))

    # 117: small title icon: a white speech bubble with a blue dot.
    bubble = any_of(in_round_rect(2, 3, 22, 17, 5), lambda px, py: 6 <= px <= 12 and 16 <= py <= 21 and
                    (px - 6) >= (py - 16) * 1.2)

    def small_icon(x, y):
        px = over((0, 0, 0, 0), (*WHITE, 255), coverage(bubble, x, y))
        for dx in (8, 12, 16):
            px = over(px, (*BLUE, 255), coverage(in_disc(dx, 10, 1.6), x, y))
        return px
    write_png("titleicon.png", 24, 24, small_icon)

    # 118: caption buttons, four 12 x 12 nine-grid cells: normal, hot, pushed, disabled.
    fills = [(BLUE_LIGHT, BLUE), ((100, 175, 245), BLUE_LIGHT), (BLUE_DARK, (15, 65, 135)),
             ((180, 188, 200), (160, 168, 180))]
    shape = in_round_rect(0, 0, 12, 12, 3.5)

    def lump(x, y):
        top, bottom = fills[x // 12]
        colour = mix(top, bottom, y / 11)
        return (*colour, 255 * coverage(shape, x % 12, y))
    write_png("button.png", 48, 12, lump)

    # 119: title bar nine-grid cell 12 x 33: a blue gradient with a light top edge.
    def title(x, y):
        colour = mix(BLUE_LIGHT, BLUE, y / 32)
        if y == 0:
            colour = (120, 185, 245)
        return (*colour, 255)
    write_png("titlebar.png", 12, 33, title)

    # 120: body nine-grid cell 16 x 16: near white with a blue frame of one pixel.
    def body(x, y):
        if x == 0 or y == 15 or x == 15:
            return (*BLUE, 255)
        return (248, 251, 255, 255)
    write_png("body.png", 16, 16, body)

    # 121: the picture of a box without a system icon: a blue disc with a white "i".
    disc = in_disc(17.5, 19, 16)
    shade = in_disc(18.5, 20.5, 16)
    letter = any_of(in_disc(17.5, 10.5, 2.4), in_round_rect(15.5, 15, 19.5, 29, 1.2))

    def picture(x, y):
        px = over((0, 0, 0, 0), (0, 30, 70, 60), coverage(shade, x, y))
        rim = mix(BLUE_LIGHT, BLUE, y / 37)
        px = over(px, (*rim, 255), coverage(disc, x, y))
        return over(px, (*WHITE, 255), coverage(letter, x, y))
    write_png("picture.png", 35, 38, picture)


if __name__ == "__main__":
    message_box_images()
    sys.exit(0)
