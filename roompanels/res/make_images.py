#!/usr/bin/env python3
"""Draws Sorvandelique.dll's images into this folder and writes Images.rc, the resource lines
that take them in (Sorvandelique.rc includes it). Run by hand with Pillow installed (Debian:
python3-pil, with /usr/bin/python3); the files are kept in the repository.

PNG images are resources of type "PNG" by name (NAME.png); bitmaps are BITMAP resources by
number (NUMBER.bmp, 24-bit, magenta where the drawing code keys a colour out). Add an image by
adding its function to PNGS or BITMAPS."""
import os

from PIL import Image, ImageDraw, ImageFont

import view_images

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
CLEAR = (0, 0, 0, 0)
MAGENTA = (255, 0, 255)

# Colours of the panels (the boxes' backgrounds are painted by the code).
EDGE = (176, 190, 200)
EDGE_LIGHT = (246, 248, 250)
BLUE = (38, 135, 230)
DARK_BLUE = (16, 92, 172)
ORANGE = (240, 140, 30)
DARK_ORANGE = (196, 98, 12)
GREY = (168, 172, 176)
GREEN = (64, 160, 90)


def font(size):
    return ImageFont.truetype(FONT, size)


def rgba(colour, alpha=255):
    return tuple(colour) + (alpha,)


def centred_text(draw, box, text, size, fill):
    f = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    x = box[0] + (box[2] - box[0] - (right - left)) // 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) // 2 - top
    draw.text((x, y), text, font=f, fill=fill)


def gradient(width, height, top, bottom, alpha=255):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (alpha,))
    return image


# The panels' boxes --------------------------------------------------------------------------
# A box is framed by nine pieces of 10 x 35 (the corners, the edges repeated between them),
# transparent where the box's own background shows. The caption pieces (10 x 36) belong to a
# caption band the panels never paint; they are drawn all the same.

def frame_piece(top, bottom, left, right, height=35):
    """One piece of a rounded one-pixel frame: which of its four sides carry the edge."""
    image = Image.new("RGBA", (10, height), CLEAR)
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = 0, 0, 9, height - 1
    if top:
        draw.line([(x0, y0), (x1, y0)], fill=rgba(EDGE))
        draw.line([(x0, y0 + 1), (x1, y0 + 1)], fill=rgba(EDGE_LIGHT, 200))
    if bottom:
        draw.line([(x0, y1), (x1, y1)], fill=rgba(EDGE))
    if left:
        draw.line([(x0, y0), (x0, y1)], fill=rgba(EDGE))
    if right:
        draw.line([(x1, y0), (x1, y1)], fill=rgba(EDGE))
    # Round the outer corner: two pixels clear, the diagonal in the edge colour.
    for corner, (cx, cy, dx, dy) in (((top and left), (0, 0, 1, 1)), ((top and right), (9, 0, -1, 1)),
                                     ((bottom and left), (0, height - 1, 1, -1)),
                                     ((bottom and right), (9, height - 1, -1, -1))):
        if corner:
            image.putpixel((cx, cy), CLEAR)
            image.putpixel((cx + dx, cy), CLEAR)
            image.putpixel((cx, cy + dy), CLEAR)
            image.putpixel((cx + dx, cy + dy), rgba(EDGE))
    return image


def caption_piece(left, right, current):
    """A caption band piece, 10 x 36: a blue gradient (current) or a grey one."""
    top, bottom = ((98, 176, 244), (38, 124, 210)) if current else ((238, 242, 246), (214, 222, 230))
    image = gradient(10, 36, top, bottom)
    frame = frame_piece(True, False, left, right, 36)
    image.alpha_composite(frame)
    return image


def claim_button(text, face, shade, enabled=True):
    """A claim button, rounded, with its word centred."""
    def paint(width, height):
        image = Image.new("RGBA", (width, height), CLEAR)
        draw = ImageDraw.Draw(image)
        draw.rounded_rectangle([0, 0, width - 1, height - 1], 4, fill=rgba(shade))
        draw.rounded_rectangle([0, 0, width - 1, height - 3], 4, fill=rgba(face))
        draw.line([(4, 1), (width - 5, 1)], fill=(255, 255, 255, 90 if enabled else 40))
        centred_text(draw, (0, 0, width, height - 2), text, 12, (255, 255, 255, 255))
        return image
    return paint


def arrow(open_):
    image = Image.new("RGBA", (14, 13), CLEAR)
    draw = ImageDraw.Draw(image)
    if open_:
        draw.polygon([(2, 4), (11, 4), (6, 10)], fill=rgba(DARK_BLUE))
    else:
        draw.polygon([(4, 2), (4, 11), (10, 6)], fill=rgba(DARK_BLUE))
    return image


def task_line():
    """The line under a task row: dots fading out to the right, stretched over the row."""
    image = Image.new("RGBA", (500, 2), CLEAR)
    for x in range(0, 500, 3):
        alpha = int(200 * (1 - x / 600))
        image.putpixel((x, 0), rgba((150, 162, 172), alpha))
        image.putpixel((x + 1, 0), rgba((150, 162, 172), alpha))
        image.putpixel((x, 1), rgba((255, 255, 255), alpha // 2))
    return image


PNGS = {
    "TASKBOXC_TL": lambda: caption_piece(True, False, True),
    "TASKBOXC_TM": lambda: caption_piece(False, False, True),
    "TASKBOXC_TR": lambda: caption_piece(False, True, True),
    "TASKBOX_TL": lambda: caption_piece(True, False, False),
    "TASKBOX_TM": lambda: caption_piece(False, False, False),
    "TASKBOX_TR": lambda: caption_piece(False, True, False),
    "TASKBOXN_TL": lambda: frame_piece(True, False, True, False),
    "TASKBOXN_TM": lambda: frame_piece(True, False, False, False),
    "TASKBOXN_TR": lambda: frame_piece(True, False, False, True),
    "TASKBOX_ML": lambda: frame_piece(False, False, True, False),
    "TASKBOX_MR": lambda: frame_piece(False, False, False, True),
    "TASKBOX_BL": lambda: frame_piece(False, True, True, False),
    "TASKBOX_BM": lambda: frame_piece(False, True, False, False),
    "TASKBOX_BR": lambda: frame_piece(False, True, False, True),
    "RECV_REWARD_A": lambda: claim_button("领 取", ORANGE, DARK_ORANGE)(59, 21),
    "RECV_REWARD_D": lambda: claim_button("已领取", GREY, (140, 144, 148), False)(59, 21),
    "ARROW_OPEN": lambda: arrow(True),
    "ARROW_CLOSE": lambda: arrow(False),
    "TASK_RECVA": lambda: claim_button("领取奖励", ORANGE, DARK_ORANGE)(67, 21),
    "TASK_RECVD": lambda: claim_button("已领取", GREY, (140, 144, 148), False)(67, 21),
    "TASK_DOING": lambda: claim_button("进行中", BLUE, DARK_BLUE)(67, 21),
    "TASK_UNSTART": lambda: claim_button("未开始", (150, 170, 186), (118, 136, 150), False)(67, 21),
    "TASK_LINE": task_line,
}

# Bitmaps by number (the views' skin pieces).
BITMAPS = {}

# The match room and anti-cheat views' images (view_images.py).
PNGS.update(view_images.PNGS)
BITMAPS.update(view_images.BITMAPS)


def main():
    lines = ["// Written by make_images.py: the images beside this file, as resources of",
             "// Sorvandelique.dll. Do not edit by hand.", ""]
    for name in sorted(PNGS):
        PNGS[name]().save(os.path.join(HERE, name + ".png"), optimize=True)
        lines.append('%-16s PNG "%s.png"' % (name, name))
    for number in sorted(BITMAPS):
        BITMAPS[number]().convert("RGB").save(os.path.join(HERE, "%d.bmp" % number))
        lines.append('%-16d BITMAP "%d.bmp"' % (number, number))
    with open(os.path.join(HERE, "Images.rc"), "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
