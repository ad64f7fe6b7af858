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


def write_gif(name, width, height, palette, frames, delay_cs, transparent=None):
    """frames: list of pixel(x, y) -> palette index; loops for ever when there are several."""
    size_bits = max(1, math.ceil(math.log2(len(palette))))
    colours = palette + [(0, 0, 0)] * ((1 << size_bits) - len(palette))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | (size_bits - 1), 0, 0))
    data += b"".join(bytes(c) for c in colours)
    if len(frames) > 1:
        data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code = max(2, size_bits)
    for frame in frames:
        flags = 0x04 | (1 if transparent is not None else 0)
        data += b"\x21\xF9\x04" + bytes([flags]) + struct.pack("<H", delay_cs) + bytes([transparent or 0]) + b"\x00"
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
    with open(name if os.path.isabs(name) else os.path.join(HERE, name), "wb") as f:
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


# ---- faces: 54 per sheet, one colour per sheet, eyes and mouth by number ---------------------

SHEET_COLOURS = [((255, 214, 70), (230, 160, 20)),   # a: yellow
                 ((120, 190, 255), (40, 120, 220)),  # b: blue
                 ((255, 190, 90), (225, 120, 30))]   # c: gold
INK = (70, 40, 20)


def face_shapes(number, cx, cy, r):
    """The dark strokes of face number (0..53) on a disc of radius r at (cx, cy)."""
    eyes, mouth = number % 6, number // 6
    ex, ey, s = r * 0.36, cy - r * 0.22, r / 11
    shapes = []
    for side in (-1, 1):
        x = cx + side * ex
        if eyes == 0:
            shapes.append(in_disc(x, ey, 1.5 * s))
        elif eyes == 1:
            shapes.append(in_segment(x - 1.8 * s, ey, x + 1.8 * s, ey, 0.7 * s))
        elif eyes == 2:
            shapes.append(in_segment(x - 1.6 * s, ey + s, x, ey - s, 0.7 * s))
            shapes.append(in_segment(x, ey - s, x + 1.6 * s, ey + s, 0.7 * s))
        elif eyes == 3:
            shapes.append(in_disc(x, ey, 2.2 * s) if side < 0 else in_segment(x - 1.8 * s, ey, x + 1.8 * s, ey, 0.7 * s))
        elif eyes == 4:
            shapes.append(in_round_rect(x - 0.8 * s, ey - 2.2 * s, x + 0.8 * s, ey + 2.2 * s, 0.8 * s))
        else:
            shapes.append(in_segment(x - 1.6 * s, ey - s, x + 1.6 * s, ey + s, 0.7 * s))
            shapes.append(in_segment(x - 1.6 * s, ey + s, x + 1.6 * s, ey - s, 0.7 * s))
    my, w = cy + r * 0.35, r * 0.45

    def arc(bend):
        def inside(px, py):
            t = (px - cx) / w
            return abs(t) <= 1 and abs(py - (my + bend * (1 - t * t) - bend / 2)) <= 0.8 * s
        return inside
    mouths = [arc(3 * s), arc(-3 * s), in_disc(cx, my, 2.4 * s), in_segment(cx - w, my, cx + w, my, 0.8 * s),
              arc(5 * s), in_round_rect(cx - w * 0.8, my - 1.5 * s, cx + w * 0.8, my + 2.5 * s, 1.5 * s),
              in_disc(cx, my + s, 1.2 * s), arc(-1.5 * s), any_of(arc(3 * s), in_disc(cx + w * 0.4, my + 2.6 * s, 1.4 * s))]
    shapes.append(mouths[mouth])
    return any_of(*shapes)


def face_pixel(sheet, number, x, y, size):
    light, dark = SHEET_COLOURS[sheet]
    c = (size - 1) / 2 + 0.5
    r = size / 2 - 1
    body = coverage(in_disc(c, c, r), x, y)
    rim = coverage(lambda px, py: r - 1.2 <= math.hypot(px - c, py - c) <= r, x, y)
    px = over((0, 0, 0, 0), (*mix(light, dark, y / size), 255), body)
    px = over(px, (*dark, 255), rim)
    return over(px, (*INK, 255), coverage(face_shapes(number, c, c, r), x, y))


def face_images(folder):
    os.makedirs(folder, exist_ok=True)
    size = 24
    for sheet in range(3):
        for number in range(54):
            pixels = [face_pixel(sheet, number, x, y, size) for y in range(size) for x in range(size)]
            palette, index = [(255, 0, 255)], {}

            def colour_index(p):
                if p[3] < 128:
                    return 0
                # Blended over white, then reduced to 5 bits a channel for a small palette.
                a = p[3] / 255
                rgb = tuple(int(p[i] * a + 255 * (1 - a)) & 0xF8 for i in range(3))
                if rgb not in index:
                    index[rgb] = len(palette)
                    palette.append(rgb)
                return index[rgb]
            indices = [colour_index(p) for p in pixels]
            while len(palette) > 256:
                raise SystemExit("face palette too large")
            write_gif(os.path.join("Faces", "%c%d.gif" % (ord("a") + sheet, number)), size, size, palette,
                      [lambda x, y: indices[y * size + x]], 0, transparent=0)


def sheet_images():
    """104 to 106: the picker's sheets, 239 x 161, 9 x 6 faces in cells of 26 from (3, 3)."""
    for sheet in range(3):
        cache = {}

        def pixel(x, y):
            gx, gy = x - 3, y - 3
            if gx < 0 or gy < 0 or gx >= 234 or gy >= 156:
                return (255, 255, 255)
            if gx % 26 == 25 or gy % 26 == 25:
                return (214, 228, 242)
            number = (gy // 26) * 9 + gx // 26
            key = (number, gx % 26, gy % 26)
            if key not in cache:
                p = face_pixel(sheet, number, gx % 26, gy % 26, 25)
                a = p[3] / 255
                cache[key] = tuple(p[i] * a + 255 * (1 - a) for i in range(3))
            return cache[key]
        write_bmp("faces%d.bmp" % sheet, 239, 161, pixel)


def picker_tab_image():
    """108: three 53 x 21 tab cells: hovered, normal, selected."""
    tops = [(235, 245, 255), (214, 232, 250), (255, 255, 255)]
    bottoms = [(200, 225, 250), (183, 212, 240), (255, 255, 255)]
    shape = in_round_rect(0.5, 0.5, 52.5, 25, 4)

    def pixel(x, y):
        cell, lx = x // 53, x % 53
        inside = coverage(shape, lx, y)
        edge = coverage(in_round_rect(0.5, 0.5, 52.5, 25, 4), lx, y) - coverage(in_round_rect(1.5, 1.5, 51.5, 25, 3), lx, y)
        base = (183, 219, 244)  # the picker's background
        colour = mix(tops[cell], bottoms[cell], y / 20)
        px = tuple(base[i] + (colour[i] - base[i]) * inside for i in range(3))
        return tuple(px[i] + ((77, 120, 159)[i] - px[i]) * max(0.0, edge) for i in range(3))
    write_bmp("tabs.bmp", 159, 21, pixel)


def loudspeaker_bitmap():
    """111: the loudspeaker mark before a broadcast line, 25 x 21 on white."""
    horn = lambda px, py: 5 <= px <= 15 and abs(py - 10.5) <= 2.5 + (px - 5) * 0.65
    box = in_round_rect(2, 7.5, 6, 13.5, 1)
    waves = [lambda px, py, k=k: abs(math.hypot(px - 14, py - 10.5) - k) <= 0.7 and px > 17 for k in (5, 8)]

    def pixel(x, y):
        p = over((255, 255, 255, 255), (210, 40, 120, 255), coverage(any_of(horn, box), x, y))
        return over(p, (240, 120, 40, 255), coverage(any_of(*waves), x, y))[:3]
    write_bmp("bugle.bmp", 25, 21, pixel)


def status_icons():
    """137: eight 32 x 32 status icons side by side on magenta (the transparent key)."""
    colours = [(40, 120, 220), (40, 170, 80), (230, 150, 30), (210, 50, 50),
               (120, 90, 200), (30, 160, 170), (120, 120, 120), (200, 80, 160)]
    marks = [
        any_of(in_disc(16, 9, 2.2), in_round_rect(14, 13, 18, 24, 1)),                    # i
        any_of(in_segment(9, 16, 14, 21, 2), in_segment(14, 21, 23, 11, 2)),               # tick
        any_of(in_round_rect(14, 7, 18, 19, 1.5), in_disc(16, 23.5, 2.2)),                # !
        any_of(in_segment(10, 10, 22, 22, 2), in_segment(22, 10, 10, 22, 2)),              # cross
        any_of(in_segment(16, 8, 16, 16, 1.6), in_segment(16, 16, 22, 20, 1.6)),           # clock hands
        any_of(in_segment(8, 16, 22, 16, 1.8), in_segment(17, 11, 22, 16, 1.8), in_segment(17, 21, 22, 16, 1.8)),
        any_of(in_disc(10, 16, 2.2), in_disc(16, 16, 2.2), in_disc(22, 16, 2.2)),           # dots
        any_of(in_segment(16, 8, 16, 24, 2), in_segment(8, 16, 24, 16, 2)),                # plus
    ]

    def pixel(x, y):
        cell, lx = x // 32, x % 32
        a = coverage(in_disc(16, 16, 14), lx, y)
        if a < 0.5:
            return (255, 0, 255)
        p = over((255, 255, 255, 255), (*colours[cell], 255), 1.0)
        return over(p, (255, 255, 255, 255), coverage(marks[cell], lx, y))[:3]
    write_bmp("status.bmp", 256, 32, pixel)


def status_animation():
    """203: the status picture, 300 x 101: a ring of eight dots turning, left, on a clear ground."""
    palette = [(160, 180, 220)] + [mix((225, 235, 250), (30, 90, 180), i / 7) for i in range(8)]
    palette = [tuple(int(v) for v in c) for c in palette]
    cx, cy, ring = 36, 50, 18
    dots = [(cx + ring * math.cos(k * math.pi / 4), cy + ring * math.sin(k * math.pi / 4)) for k in range(8)]

    def frame(step):
        def pixel(x, y):
            if x > 70:
                return 0
            for k, (dx, dy) in enumerate(dots):
                if (x + 0.5 - dx) ** 2 + (y + 0.5 - dy) ** 2 <= 20:
                    return 1 + (k - step) % 8
            return 0
        return pixel
    write_gif("status.gif", 300, 101, palette, [frame(s) for s in range(8)], 10, transparent=0)


def skin_module_bitmaps(folder):
    """The skin resource module's button bitmaps: the face button (16 x 16) and the colour
    button (18 x 16), on the button face grey."""
    grey = (240, 240, 240)

    def face(x, y):
        p = face_pixel(0, 0, x, y, 16)
        a = p[3] / 255
        return tuple(p[i] * a + grey[i] * (1 - a) for i in range(3))
    colours = [(220, 50, 50), (240, 170, 30), (60, 170, 70), (40, 110, 220)]
    swatches = [in_round_rect(1 + 4.2 * i, 3, 4.5 + 4.2 * i, 13, 1) for i in range(4)]

    def palette(x, y):
        p = (*grey, 255)
        for i, shape in enumerate(swatches):
            p = over(p, (*colours[i], 255), coverage(shape, x, y))
        return p[:3]
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "facebutton.bmp"), 16, 16, face)
    write_bmp(os.path.join(folder, "colorbutton.bmp"), 18, 16, palette)


if __name__ == "__main__":
    message_box_images()
    skin_module_bitmaps(os.path.abspath(os.path.join(HERE, "..", "..", "neighbours", "skin", "tarnbrisk", "res")))
    face_images(os.path.join(HERE, "Faces"))
    sheet_images()
    picker_tab_image()
    loudspeaker_bitmap()
    status_icons()
    status_animation()
    sys.exit(0)
