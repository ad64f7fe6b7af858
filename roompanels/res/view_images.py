"""The images of the match room and anti-cheat views, for make_images.py: tabs, the rank card's
digits and share icons, the bars, and the skin bitmaps of the strips, cards and the record page.
PNGS maps a resource name to a function drawing an RGBA image; BITMAPS a resource number to a
function drawing an image saved as a 24-bit bitmap (magenta, or black for the record tab, is
keyed out where the code draws it transparently)."""
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
CLEAR = (0, 0, 0, 0)
MAGENTA = (255, 0, 255)

# The views' blues (the backgrounds the code paints are (189, 223, 248) and (211, 229, 241)).
FRAME = (80, 184, 226)
STRIP_BLUE = (70, 181, 227)
TAB_LIGHT = (252, 254, 255)
TAB_BLUE = (214, 236, 250)
GREY_TOP = (236, 240, 243)
GREY_BOTTOM = (212, 219, 225)
TEXT_BLUE = (22, 84, 140)
TEXT_GREY = (110, 120, 130)
TITLE_BLUE = (18, 96, 160)
RED = (226, 40, 36)
ORANGE = (236, 120, 20)
GOLD = (232, 170, 30)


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


def vertical_gradient(size, top, bottom, mode="RGBA"):
    width, height = size
    image = Image.new(mode, size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width, y)], fill=colour + ((255,) if mode == "RGBA" else ()))
    return image


# Tabs ---------------------------------------------------------------------------------------
# A shown tab is 61 x 32, light, with a blue top edge; the others are 61 x 30 and grey. The
# tabs stand on the tab band, so the shown one covers the band's bottom line.

def tab(text, current):
    height = 32 if current else 30
    top, bottom = (TAB_LIGHT, TAB_BLUE) if current else (GREY_TOP, GREY_BOTTOM)
    image = Image.new("RGBA", (61, height), CLEAR)
    body = vertical_gradient((61, height), top, bottom)
    mask = Image.new("L", (61, height), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, 60, height + 4], 5, fill=255)
    image.paste(body, (0, 0), mask)
    draw = ImageDraw.Draw(image)
    edge = FRAME if current else (170, 182, 192)
    draw.rounded_rectangle([0, 0, 60, height + 4], 5, outline=rgba(edge))
    if current:
        draw.line([(3, 1), (57, 1)], fill=rgba((255, 160, 40)))
        draw.line([(3, 2), (57, 2)], fill=rgba((255, 196, 110)))
    centred_text(draw, (0, 2, 61, height), text, 13, rgba(TEXT_BLUE if current else TEXT_GREY))
    return image


def red_dot():
    image = Image.new("RGBA", (7, 7), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, 6, 6], fill=rgba(RED))
    image.putpixel((2, 2), rgba((255, 150, 140)))
    return image


def ranking_bar(text, accent):
    """The bar under the rank list that opens the full ranking, 274 x 22."""
    image = vertical_gradient((274, 22), (250, 252, 254), (222, 234, 244))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, 273, 21], 3, outline=rgba(FRAME))
    centred_text(draw, (0, 0, 250, 22), text, 12, rgba(TEXT_BLUE))
    draw.polygon([(252, 7), (252, 15), (258, 11)], fill=rgba(accent))
    return image


# The own-rank card --------------------------------------------------------------------------

def digit_strip():
    """NUM_RANK: eleven cells of 20 x 25, digits 0 to 9 and the placeholder."""
    image = Image.new("RGBA", (220, 25), CLEAR)
    draw = ImageDraw.Draw(image)
    for cell, text in enumerate([str(d) for d in range(10)] + ["-"]):
        box = (20 * cell, 0, 20 * cell + 20, 25)
        f = font(24)
        left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
        x = box[0] + (20 - (right - left)) // 2 - left
        y = (25 - (bottom - top)) // 2 - top
        draw.text((x + 1, y + 1), text, font=f, fill=rgba((150, 70, 0), 160))
        draw.text((x, y), text, font=f, fill=rgba(ORANGE))
    return image


def label(text, width, height, size=13, colour=TITLE_BLUE):
    image = Image.new("RGBA", (width, height), CLEAR)
    draw = ImageDraw.Draw(image)
    f = font(size)
    top = draw.textbbox((0, 0), text, font=f)[1]
    bottom = draw.textbbox((0, 0), text, font=f)[3]
    draw.text((0, (height - (bottom - top)) // 2 - top), text, font=f, fill=rgba(colour))
    return image


def my_rank_label():
    image = label("我的当前排名:", 133, 21, 15)
    return image


def share_plus():
    image = Image.new("RGBA", (16, 16), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([1, 1, 14, 14], 3, fill=rgba(GOLD))
    draw.line([(4, 8), (11, 8)], fill=rgba((255, 255, 255)), width=2)
    draw.line([(8, 4), (8, 11)], fill=rgba((255, 255, 255)), width=2)
    return image


def share_icon(face, mark):
    """A round 16 x 16 share icon with a letter."""
    image = Image.new("RGBA", (16, 16), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, 15, 15], fill=rgba(face))
    centred_text(draw, (0, 0, 16, 16), mark, 10, rgba((255, 255, 255)))
    return image


# Skin bitmaps (24-bit; magenta is keyed out where the code draws them transparently) ---------

def solid(size, colour):
    return Image.new("RGB", size, colour)


def card_edge(side):
    """The own-rank card's edges, 4 x 96: a frame line on the outer side, magenta elsewhere."""
    image = Image.new("RGB", (4, 96), MAGENTA)
    draw = ImageDraw.Draw(image)
    if side == "left":
        draw.line([(0, 0), (0, 95)], fill=FRAME)
        draw.line([(1, 0), (1, 95)], fill=(236, 246, 252))
    elif side == "right":
        draw.line([(3, 0), (3, 95)], fill=FRAME)
        draw.line([(2, 0), (2, 95)], fill=(236, 246, 252))
    draw.line([(0, 0), (3, 0)], fill=FRAME)
    draw.line([(0, 1), (3, 1)], fill=(236, 246, 252))
    return image


def band(size, top=(232, 244, 252), bottom=(196, 224, 244)):
    """A title band piece: a light-to-blue gradient with a frame line at its top and bottom."""
    image = vertical_gradient(size, top, bottom, "RGB")
    draw = ImageDraw.Draw(image)
    draw.line([(0, 0), (size[0], 0)], fill=FRAME)
    draw.line([(0, size[1] - 1), (size[0], size[1] - 1)], fill=FRAME)
    return image


def band_cap(size, side):
    image = band(size)
    draw = ImageDraw.Draw(image)
    x = 0 if side == "left" else size[0] - 1
    draw.line([(x, 0), (x, size[1])], fill=FRAME)
    # Rounded outer corners, keyed out.
    corner_x = [0, 1] if side == "left" else [size[0] - 1, size[0] - 2]
    for cx in corner_x[:1]:
        image.putpixel((cx, 0), MAGENTA)
    return image


def title(text, size, colour=TITLE_BLUE):
    """A band title drawn over magenta (keyed out), bold-looking by a one-pixel offset."""
    image = Image.new("RGB", size, MAGENTA)
    draw = ImageDraw.Draw(image)
    # No smoothing: a blended edge pixel would not be keyed out and would show pink.
    draw.fontmode = "1"
    f = font(12)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    y = (size[1] - (bottom - top)) // 2 - top
    draw.text((0, y), text, font=f, fill=colour)
    draw.text((1, y), text, font=f, fill=colour)
    return image


def header_background():
    return vertical_gradient((10, 22), (244, 250, 254), (204, 226, 242), "RGB")


def header_divider():
    image = Image.new("RGB", (2, 22), MAGENTA)
    draw = ImageDraw.Draw(image)
    draw.line([(0, 3), (0, 18)], fill=(160, 190, 212))
    draw.line([(1, 3), (1, 18)], fill=(255, 255, 255))
    return image


def bottom_edge():
    """The anti-cheat view's bottom edge, 276 x 6: a rounded frame end over magenta."""
    image = Image.new("RGB", (276, 6), MAGENTA)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, -6, 275, 5], 4, fill=(211, 229, 241), outline=STRIP_BLUE)
    return image


def record_arrow(up):
    image = Image.new("RGB", (5, 13), MAGENTA)
    draw = ImageDraw.Draw(image)
    colour = (214, 48, 40) if up else (36, 150, 70)
    if up:
        draw.polygon([(2, 2), (0, 6), (4, 6)], fill=colour)
        draw.line([(2, 6), (2, 11)], fill=colour)
    else:
        draw.polygon([(2, 11), (0, 7), (4, 7)], fill=colour)
        draw.line([(2, 2), (2, 7)], fill=colour)
    return image


def record_tab():
    """The shown game-record tab, 61 x 32, over black (keyed out)."""
    tab_image = tab("战 绩", True)
    image = Image.new("RGB", (61, 32), (0, 0, 0))
    # Pixels are either the tab's or keyed out: half-covered corners would show dark.
    mask = tab_image.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    image.paste(tab_image.convert("RGB"), (0, 0), mask)
    return image


def tab_band():
    return vertical_gradient((8, 32), (236, 246, 253), (214, 233, 246), "RGB")


def tab_line():
    image = Image.new("RGB", (8, 2), FRAME)
    ImageDraw.Draw(image).line([(0, 1), (8, 1)], fill=(236, 246, 252))
    return image


PNGS = {
    "ROOM_RANK": lambda: tab("排 行", True),
    "ROOM_RANK_HUI": lambda: tab("排 行", False),
    "ROOM_REWARD": lambda: tab("奖 励", True),
    "ROOM_REWARDHUI": lambda: tab("奖 励", False),
    "ROOM_TASK": lambda: tab("任 务", True),
    "ROOM_TASKHUI": lambda: tab("任 务", False),
    "ROOM_ZHANJI_HUI": lambda: tab("战 绩", False),
    "TAB_CIRCLE": red_dot,
    "ROOM_MORERANK_UPDATE": lambda: ranking_bar("查看完整排名（排名更新中）", ORANGE),
    "ROOM_MORERANK_END": lambda: ranking_bar("查看完整排名", TEXT_BLUE),
    "NUM_RANK": digit_strip,
    "ROOM_MYRANK": my_rank_label,
    "ROOM_MONEY": lambda: label("奖金:", 37, 16),
    "ROOM_SCORE": lambda: label("当前积分:", 66, 16),
    "WEIBO_ADD": share_plus,
    "WEIBO_SINA": lambda: share_icon((230, 22, 45), "S"),
    "WEIBO_QZONE": lambda: share_icon((250, 190, 20), "Z"),
    "WEIBO_QQ": lambda: share_icon((18, 150, 220), "Q"),
    "WEIBO_RENREN": lambda: share_icon((20, 90, 170), "R"),
}

BITMAPS = {
    # Tab band of the record area (6009), the line under its tabs (6006), the shown record tab
    # (6010, over black), and the pieces kept for other tab looks (6007, 6008, 6011).
    6006: tab_line,
    6007: lambda: solid((8, 2), FRAME),
    6008: lambda: solid((8, 2), FRAME),
    6009: tab_band,
    6010: record_tab,
    6011: lambda: solid((61, 30), GREY_BOTTOM),
    # The match view: the empty ranking bar (6018), the rules band (title 6025, caps 6026 and
    # 6027, middle 6028), and pieces kept for other looks (6030, 6031).
    6018: lambda: ranking_bar("暂无排名", (170, 182, 192)).convert("RGB"),
    6025: lambda: title("比赛规则", (56, 13)),
    6026: lambda: band_cap((6, 33), "left"),
    6027: lambda: band_cap((10, 33), "right"),
    6028: lambda: band((6, 33)),
    6030: lambda: solid((4, 96), (189, 223, 248)),
    6031: lambda: solid((4, 33), (189, 223, 248)),
    # The rank list's header: background (6033) and divider (6034).
    6033: header_background,
    6034: header_divider,
    # The anti-cheat strips: title (6039), band (6040), caps (6041 right, 6042 left), the
    # player card's title (6076), the view's bottom edge (6048), the record arrows (6049 up,
    # 6050 down).
    6039: lambda: title("房间信息", (57, 13)),
    6040: lambda: band((8, 31)),
    6041: lambda: band_cap((7, 31), "right"),
    6042: lambda: band_cap((7, 31), "left"),
    6048: bottom_edge,
    6049: lambda: record_arrow(True),
    6050: lambda: record_arrow(False),
    # The own-rank card's edges: left (6051), middle (6052), right (6053).
    6051: lambda: card_edge("left"),
    6052: lambda: card_edge("middle"),
    6053: lambda: card_edge("right"),
    6076: lambda: title("个人信息", (57, 14)),
}
