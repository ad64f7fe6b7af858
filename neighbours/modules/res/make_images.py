#!/usr/bin/env python3
"""Draws the module stand-ins' images into this folder: Halvedorn's avatar (20001). Run by hand
with Pillow installed (Debian: python3-pil, with /usr/bin/python3); the files are kept in the
repository."""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))


def avatar():
    image = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, 63, 63], 8, fill=(236, 244, 252, 255), outline=(255, 255, 255, 255), width=2)
    draw.ellipse([20, 10, 44, 34], fill=(90, 150, 220, 255))
    draw.pieslice([10, 34, 54, 78], 180, 360, fill=(90, 150, 220, 255))
    return image


if __name__ == "__main__":
    avatar().save(os.path.join(HERE, "20001.png"), optimize=True)
