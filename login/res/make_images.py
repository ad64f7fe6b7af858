#!/usr/bin/env python3
"""Draws Tessamond.dll's images (PNG resources and the window icon) into this folder. Run by
hand with Pillow installed (Debian: python3-pil); the files are kept in the repository."""
import os
import random
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
BLUE = (38, 135, 230)
DARK = (0, 110, 177)
LIGHT = (98, 180, 247)
GREY = (136, 134, 135)


def font(size):
    return ImageFont.truetype(FONT, size)


def save(image, resource_id):
    image.save(os.path.join(HERE, "%d.png" % resource_id))


def gradient(width, height, top, bottom):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return image


def centred_text(draw, box, text, size, fill):
    f = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    x = box[0] + (box[2] - box[0] - (right - left)) // 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) // 2 - top
    draw.text((x, y), text, font=f, fill=fill)


def strip(width, height, paint):
    """A sprite of four cells side by side: normal, hot, pushed, disabled."""
    image = Image.new("RGBA", (width * 4, height), (0, 0, 0, 0))
    for cell in range(4):
        part = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        paint(ImageDraw.Draw(part), width, height, cell)
        image.paste(part, (cell * width, 0))
    return image


def cell_colour(cell, normal, hot, pushed, disabled=(190, 190, 190)):
    return [normal, hot, pushed, disabled][cell]


# The banner is blue down to this line and light below it: the service and QR pages put their
# card and their black caption there (from y 90), under the title and its subtitle.
BANNER_BLUE = 86


def banner(width, height):
    image = Image.new("RGBA", (width, height), (246, 249, 252, 255))
    blue = gradient(width, BANNER_BLUE, (26, 92, 170), (70, 150, 222))
    draw = ImageDraw.Draw(blue)
    random.seed(7)
    for _ in range(12):
        x, y, r = random.randrange(width), random.randrange(BANNER_BLUE), random.randrange(10, 40)
        draw.ellipse([x - r, y - r, x + r, y + r], outline=(255, 255, 255, 40), width=2)
    centred_text(draw, (0, 30, width, 64), "Lindqvar 游戏大厅", 28, (255, 255, 255, 255))
    centred_text(draw, (0, 64, width, 84), "麻将 · 棋牌 · 休闲", 14, (225, 240, 255, 255))
    image.paste(blue, (0, 0))
    edge = ImageDraw.Draw(image)
    edge.line([(0, BANNER_BLUE), (width, BANNER_BLUE)], fill=(170, 200, 230, 255))
    # The dialog's border (the backgrounds' outline) goes on down the light part.
    edge.line([(0, BANNER_BLUE), (0, height - 1)], fill=(120, 160, 200, 255))
    edge.line([(width - 1, BANNER_BLUE), (width - 1, height - 1)], fill=(120, 160, 200, 255))
    return image


def background(width, height):
    image = Image.new("RGBA", (width, height), (246, 249, 252, 255))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, width - 1, height - 1], outline=(120, 160, 200, 255))
    return image


def button_text(text, width, height):
    def paint(draw, w, h, cell):
        colour = cell_colour(cell, BLUE, (60, 155, 245), DARK)
        draw.rounded_rectangle([0, 0, w - 1, h - 1], 4, fill=colour + (255,))
        centred_text(draw, (0, 0, w, h), text, 15, (255, 255, 255, 255))
    return strip(width, height, paint)


def glyph_button(width, height, shape, back=False):
    def paint(draw, w, h, cell):
        if cell in (1, 2):
            draw.rectangle([0, 0, w - 1, h - 1], fill=((255, 255, 255, 60) if cell == 1 else (0, 0, 0, 50)))
        if back:
            draw.rounded_rectangle([0, 0, w - 1, h - 1], 3, fill=(cell_colour(cell, (230, 236, 242), (210, 225, 240), (190, 205, 225)) + (255,)), outline=(150, 170, 190, 255))
        shape(draw, w, h, (255, 255, 255, 255) if not back else (80, 100, 120, 255))
    return strip(width, height, paint)


def close_shape(draw, w, h, colour):
    m = min(w, h) // 3
    draw.line([(w // 2 - m // 1.5, h // 2 - m // 1.5), (w // 2 + m // 1.5, h // 2 + m // 1.5)], fill=colour, width=2)
    draw.line([(w // 2 - m // 1.5, h // 2 + m // 1.5), (w // 2 + m // 1.5, h // 2 - m // 1.5)], fill=colour, width=2)


def minimise_shape(draw, w, h, colour):
    draw.line([(w // 2 - 6, h // 2 + 3), (w // 2 + 6, h // 2 + 3)], fill=colour, width=2)


def question_shape(draw, w, h, colour):
    centred_text(draw, (0, 0, w, h), "?", 15, colour)


def qr_shape(draw, w, h, colour):
    for x0, y0 in ((4, 4), (12, 4), (4, 12)):
        draw.rectangle([x0, y0, x0 + 5, y0 + 5], outline=colour)
    draw.rectangle([13, 13, 17, 17], fill=colour)


def arrow_shape(draw, w, h, colour):
    draw.polygon([(w // 2 - 4, h // 2 - 2), (w // 2 + 4, h // 2 - 2), (w // 2, h // 2 + 3)], fill=(110, 120, 130, 255))


def keyboard_shape(draw, w, h, colour):
    draw.rectangle([1, 3, w - 2, h - 4], outline=(110, 120, 130, 255))
    for x in range(3, w - 3, 3):
        draw.point((x, 6), fill=(110, 120, 130, 255))
        draw.point((x, 9), fill=(110, 120, 130, 255))


def input_frame():
    image = Image.new("RGBA", (214, 59), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, 213, 58], 3, fill=(255, 255, 255, 255), outline=(180, 190, 200, 255))
    draw.line([(1, 29), (212, 29)], fill=(210, 215, 220, 255))
    return image


def hover_frame():
    image = Image.new("RGBA", (214, 30), (0, 0, 0, 0))
    ImageDraw.Draw(image).rounded_rectangle([0, 0, 213, 29], 3, outline=LIGHT + (255,), width=2)
    return image


def check_box(checked):
    def paint(draw, w, h, cell):
        edge = cell_colour(cell, (150, 160, 170), BLUE, DARK)
        draw.rectangle([0, 0, w - 1, h - 1], fill=(255, 255, 255, 255), outline=edge + (255,))
        if checked:
            draw.line([(3, 6), (5, 9), (10, 3)], fill=(DARK if cell != 3 else (160, 160, 160)) + (255,), width=2)
    return strip(13, 13, paint)


def qr_code():
    image = Image.new("RGBA", (124, 112), (255, 255, 255, 255))
    draw = ImageDraw.Draw(image)
    random.seed(11)
    x0, y0, size, n = 17, 11, 4, 22
    for y in range(n):
        for x in range(n):
            if random.random() < 0.45:
                draw.rectangle([x0 + x * size, y0 + y * size, x0 + x * size + size - 1, y0 + y * size + size - 1], fill=(0, 0, 0, 255))
    for fx, fy in ((0, 0), (n - 7, 0), (0, n - 7)):
        px, py = x0 + fx * size, y0 + fy * size
        draw.rectangle([px, py, px + 27, py + 27], fill=(255, 255, 255, 255))
        draw.rectangle([px, py, px + 27, py + 27], outline=(0, 0, 0, 255), width=4)
        draw.rectangle([px + 8, py + 8, px + 19, py + 19], fill=(0, 0, 0, 255))
    return image


def text_card(width, height, lines):
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, width - 1, height - 1], 6, fill=(235, 244, 252, 255), outline=(170, 200, 230, 255))
    step = height // (len(lines) + 1)
    for i, (text, size) in enumerate(lines):
        centred_text(draw, (0, step * (i + 1) - step // 2, width, step * (i + 1) + step // 2), text, size, DARK + (255,))
    return image


def shade(width, height, falloff):
    image = Image.new("RGBA", (width, height))
    for y in range(height):
        for x in range(width):
            image.putpixel((x, y), (0, 0, 0, max(0, min(255, int(falloff(x, y))))))
    return image


def shadow_images():
    # Corners 8 x 8 and edges 5 deep; the alpha falls off towards the outside.
    depth = lambda d: 70 * (1 - d / 6.0)
    save(shade(5, 8, lambda x, y: depth(4 - x)), 10068)          # left edge
    save(shade(5, 8, lambda x, y: depth(x)), 10071)              # right edge
    save(shade(8, 5, lambda x, y: depth(4 - y)), 10072)          # top edge
    save(shade(8, 5, lambda x, y: depth(y)), 10067)              # bottom edge
    corner = lambda cx, cy: (lambda x, y: depth(min(5.9, ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5)))
    save(shade(8, 8, corner(7, 7)), 10070)  # top-left
    save(shade(8, 8, corner(0, 7)), 10065)  # top-right
    save(shade(8, 8, corner(7, 0)), 10069)  # bottom-left
    save(shade(8, 8, corner(0, 0)), 10066)  # bottom-right


def web_images():
    header = gradient(712, 62, (26, 92, 170), (60, 140, 215))
    save(header, 10023)
    title = Image.new("RGBA", (144, 28), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(title), (0, 0, 144, 28), "Lindqvar 通行证", 17, (255, 255, 255, 255))
    save(title, 10024)
    tag = Image.new("RGBA", (118, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(tag)
    d.rounded_rectangle([0, 2, 117, 29], 12, fill=(255, 255, 255, 60))
    centred_text(d, (0, 0, 118, 32), "免费注册", 15, (255, 255, 255, 255))
    save(tag, 10025)
    save(Image.new("RGBA", (5, 488), (60, 130, 200, 255)), 10026)
    save(Image.new("RGBA", (5, 488), (60, 130, 200, 255)), 10028)
    save(Image.new("RGBA", (701, 6), (60, 130, 200, 255)), 10029)
    save(glyph_button(49, 32, close_shape), 10027)
    qq = gradient(585, 330, (232, 242, 252), (255, 255, 255))
    ImageDraw.Draw(qq).rectangle([0, 0, 584, 329], outline=(120, 160, 200, 255))
    save(qq, 10030)


def soft_keyboard_images():
    board = Image.new("RGBA", (360, 110), (236, 241, 246, 255))
    ImageDraw.Draw(board).rounded_rectangle([0, 0, 359, 109], 4, outline=(140, 160, 180, 255))
    save(board, 10046)
    save(glyph_button(7, 7, lambda d, w, h, c: (d.line([(0, 0), (6, 6)], fill=(90, 100, 110, 255)), d.line([(0, 6), (6, 0)], fill=(90, 100, 110, 255)))), 10047)
    key = Image.new("RGBA", (48, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(key)
    for cell, fill in enumerate([(255, 255, 255), (225, 238, 252), (196, 220, 246), (220, 220, 220)]):
        d.rounded_rectangle([cell * 12, 0, cell * 12 + 11, 23], 2, fill=fill + (255,), outline=(160, 175, 190, 255))
    save(key, 10057)


def account_list_images():
    save(Image.new("RGBA", (214, 2), (150, 170, 190, 255)), 10034)
    save(Image.new("RGBA", (214, 2), (150, 170, 190, 255)), 10035)
    middle = Image.new("RGBA", (214, 26), (255, 255, 255, 255))
    d = ImageDraw.Draw(middle)
    d.line([(0, 0), (0, 25)], fill=(150, 170, 190, 255))
    d.line([(213, 0), (213, 25)], fill=(150, 170, 190, 255))
    save(middle, 10036)
    save(Image.new("RGBA", (150, 26), (214, 232, 250, 255)), 10051)
    save(glyph_button(15, 15, lambda d, w, h, c: close_shape(d, w, h, (120, 120, 120, 255))), 10052)


def icon():
    image = gradient(32, 32, (26, 92, 170), (92, 170, 235))
    d = ImageDraw.Draw(image)
    centred_text(d, (0, 0, 32, 32), "L", 24, (255, 255, 255, 255))
    image.save(os.path.join(HERE, "Tessamond.ico"), sizes=[(32, 32)])


def main():
    save(background(432, 330), 10037)
    save(banner(432, 182), 10032)
    logo = Image.new("RGBA", (96, 24), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(logo), (0, 0, 96, 24), "Lindqvar", 16, (255, 255, 255, 230))
    save(logo, 10062)
    save(input_frame(), 10038)
    save(glyph_button(30, 29, close_shape), 10040)
    save(glyph_button(30, 29, minimise_shape), 10041)
    save(glyph_button(30, 29, question_shape), 10039)
    save(glyph_button(22, 22, qr_shape, back=True), 10042)
    save(glyph_button(15, 15, keyboard_shape), 10049)
    save(glyph_button(18, 28, arrow_shape), 10045)
    save(button_text("登    录", 212, 30), 10044)
    save(button_text("返    回", 212, 30), 10053)
    save(hover_frame(), 10054)
    save(hover_frame(), 10055)
    save(check_box(False), 10058)
    save(check_box(True), 10059)
    save(qr_code(), 10060)
    save(background(432, 330), 10061)
    save(text_card(234, 73, [("客服热线 400-000-0000", 14), ("在线客服 7 x 24 小时", 12)]), 10056)
    save(text_card(174, 40, [("遇到问题？联系我们", 14)]), 10064)
    shadow_images()
    web_images()
    soft_keyboard_images()
    account_list_images()
    icon()


if __name__ == "__main__":
    main()
