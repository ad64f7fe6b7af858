#!/usr/bin/env python3
"""Draws Korvaline.dll's images (PNG resources by number and the window icon) into this folder.
Run by hand with Pillow installed (Debian: python3-pil, with /usr/bin/python3); the files are
kept in the repository. Buttons are strips of four cells side by side: normal, hot, pushed,
disabled. Nine-grid frames are drawn at their cell size."""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
BLUE = (38, 135, 230)
DARK = (12, 84, 160)
LIGHT = (98, 180, 247)
PAPER = (244, 248, 252)
EDGE = (128, 166, 204)
CLEAR = (0, 0, 0, 0)


def font(size):
    return ImageFont.truetype(FONT, size)


def save(image, resource_id):
    image.save(os.path.join(HERE, "%d.png" % resource_id), optimize=True)


def rgba(colour, alpha=255):
    return tuple(colour) + (alpha,)


def gradient(width, height, top, bottom, alpha=255):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (alpha,))
    return image


def centred_text(draw, box, text, size, fill):
    f = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    x = box[0] + (box[2] - box[0] - (right - left)) // 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) // 2 - top
    draw.text((x, y), text, font=f, fill=fill)


def strip(width, height, paint):
    image = Image.new("RGBA", (width * 4, height), CLEAR)
    for cell in range(4):
        part = Image.new("RGBA", (width, height), CLEAR)
        paint(ImageDraw.Draw(part), width, height, cell)
        image.paste(part, (cell * width, 0))
    return image


def cell_colour(cell, normal, hot, pushed, disabled=(190, 190, 190)):
    return [normal, hot, pushed, disabled][cell]


# The frame ---------------------------------------------------------------------------------

def background():
    """The client area behind everything: a pale field (stretched over the client area, so a
    small image is enough)."""
    return gradient(16, 64, (226, 236, 246), (246, 249, 252))


def top_image():
    """The header band (110 high) and the pale field below it, opaque (so it is copied, not
    blended), 728 high and narrow: it is stretched over the width."""
    image = Image.new("RGB", (16, 728))
    image.paste(gradient(16, 110, (20, 78, 150), (54, 132, 212)).convert("RGB"), (0, 0))
    image.paste(gradient(16, 617, (226, 236, 246), (246, 249, 252)).convert("RGB"), (0, 111))
    ImageDraw.Draw(image).line([(0, 110), (15, 110)], fill=(16, 64, 124))
    return image


def banner():
    """The left part of the header: soft circles and the hall's name."""
    image = Image.new("RGBA", (770, 203), CLEAR)
    draw = ImageDraw.Draw(image)
    for x, y, r, a in ((60, 70, 90, 26), (250, -20, 120, 20), (420, 90, 70, 18), (600, 10, 60, 14)):
        draw.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, a))
    # The user panel takes the left 320 pixels and the feature buttons the right end.
    draw.text((350, 36), "Lindqvar 游戏大厅", font=font(28), fill=(255, 255, 255, 255))
    draw.text((354, 74), "麻将 · 棋牌 · 休闲竞技", font=font(14), fill=(214, 232, 252, 255))
    return image


def logo():
    image = Image.new("RGBA", (16, 16), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, 15, 15], 4, fill=rgba((255, 196, 40)))
    centred_text(draw, (0, 0, 16, 16), "L", 12, rgba(DARK))
    return image


def nine_grid(width, height, fill, outline, corner=3):
    image = Image.new("RGBA", (width, height), CLEAR)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, width - 1, height - 1], corner, fill=fill, outline=outline)
    return image


def border():
    """The window's one-pixel edge: transparent inside."""
    image = Image.new("RGBA", (12, 12), CLEAR)
    ImageDraw.Draw(image).rectangle([0, 0, 11, 11], outline=rgba((16, 64, 124)))
    return image


def caption_button(width, height, glyph, danger=False):
    def paint(draw, w, h, cell):
        if cell == 1:
            draw.rectangle([0, 0, w - 1, h - 1], fill=(232, 72, 72, 255) if danger else (255, 255, 255, 56))
        elif cell == 2:
            draw.rectangle([0, 0, w - 1, h - 1], fill=(190, 40, 40, 255) if danger else (0, 0, 0, 60))
        glyph(draw, w, h, (255, 255, 255, 255) if cell != 3 else (200, 200, 200, 255))
    return strip(width, height, paint)


def close_glyph(draw, w, h, colour):
    cx, cy = w // 2, h // 2
    draw.line([(cx - 4, cy - 4), (cx + 4, cy + 4)], fill=colour, width=2)
    draw.line([(cx - 4, cy + 4), (cx + 4, cy - 4)], fill=colour, width=2)


def minimise_glyph(draw, w, h, colour):
    draw.line([(w // 2 - 5, h // 2 + 3), (w // 2 + 5, h // 2 + 3)], fill=colour, width=2)


def maximise_glyph(draw, w, h, colour):
    draw.rectangle([w // 2 - 5, h // 2 - 4, w // 2 + 5, h // 2 + 4], outline=colour, width=1)
    draw.line([(w // 2 - 5, h // 2 - 3), (w // 2 + 5, h // 2 - 3)], fill=colour)


def restore_glyph(draw, w, h, colour):
    draw.rectangle([w // 2 - 3, h // 2 - 6, w // 2 + 6, h // 2 + 2], outline=colour)
    draw.rectangle([w // 2 - 6, h // 2 - 3, w // 2 + 3, h // 2 + 5], fill=(40, 110, 190, 255), outline=colour)


def feature_button(text, colour, symbol):
    """A feature of the header: a round badge with a symbol over its name, 70 x 74."""
    def paint(draw, w, h, cell):
        if cell in (1, 2):
            draw.rounded_rectangle([1, 1, w - 2, h - 2], 6, fill=(255, 255, 255, 40 if cell == 1 else 70))
        base = colour if cell != 3 else (150, 150, 150)
        light = tuple(min(255, c + 50) for c in base)
        offset = 1 if cell == 2 else 0
        draw.ellipse([16, 6 + offset, 54, 44 + offset], fill=rgba(light), outline=(255, 255, 255, 220), width=2)
        draw.ellipse([20, 10 + offset, 50, 40 + offset], fill=rgba(base))
        centred_text(draw, (16, 6 + offset, 54, 44 + offset), symbol, 17, (255, 255, 255, 255))
        centred_text(draw, (0, 50, w, 70), text, 13, (255, 255, 255, 255))
    return strip(70, 74, paint)


def web_tool(text):
    def paint(draw, w, h, cell):
        colour = cell_colour(cell, (70, 90, 110), BLUE, DARK, (180, 180, 180))
        if cell in (1, 2):
            draw.rounded_rectangle([0, 0, w - 1, h - 1], 2, fill=(225, 238, 252, 255))
        centred_text(draw, (0, 0, w, h), text, 11, rgba(colour))
    return strip(38, 14, paint)


def right_frame():
    """Nine-grid of the right column; its bottom edge is also drawn across its top."""
    image = Image.new("RGBA", (12, 12), rgba((255, 255, 255)))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, 11, 11], outline=rgba(EDGE))
    draw.line([(1, 11), (10, 11)], fill=rgba(EDGE))
    return image


def list_frame():
    """Nine-grid of the room-list frame and the tab strip's background: white with a blue-grey
    edge."""
    return nine_grid(12, 12, rgba((255, 255, 255)), rgba(EDGE), corner=2)


def strip_background():
    return nine_grid(12, 11, rgba((236, 243, 250)), rgba(EDGE), corner=2)


def strip_top():
    """The strip's top band, 46 high: a pale gradient that the tabs stand on."""
    image = gradient(12, 46, (246, 250, 255), (220, 233, 246))
    ImageDraw.Draw(image).line([(0, 45), (11, 45)], fill=rgba(EDGE))
    return image


def highlight():
    """Under the selected tab: a white tab shape with a blue top line, 12 x 28."""
    image = Image.new("RGBA", (12, 28), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, 11, 31], 4, fill=rgba((255, 255, 255)), outline=rgba(EDGE))
    draw.line([(2, 1), (9, 1)], fill=rgba(BLUE), width=2)
    return image


def tab_mark():
    image = Image.new("RGBA", (13, 15), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 1, 12, 14], 3, fill=rgba(BLUE))
    draw.rectangle([3, 5, 9, 6], fill=(255, 255, 255, 255))
    draw.rectangle([3, 9, 9, 10], fill=(255, 255, 255, 255))
    return image


def tab_close():
    def paint(draw, w, h, cell):
        if cell in (1, 2):
            draw.ellipse([0, 0, w - 1, h - 1], fill=rgba((232, 72, 72) if cell == 1 else (190, 40, 40)))
        close_glyph(draw, w, h, (255, 255, 255, 255) if cell in (1, 2) else (120, 130, 140, 255))
    return strip(16, 16, paint)


# Room lists --------------------------------------------------------------------------------

def room_list_background():
    """Behind the groups of a room list (stretched): a pale field."""
    return gradient(16, 64, (250, 252, 255), (240, 245, 251))


def room_row():
    """A row's nine-grid, 16 x 16: white between side edges; its bottom rows the group's
    rounded bottom edge (only the last row shows them)."""
    image = Image.new("RGBA", (16, 16), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, -6, 15, 15], 3, fill=rgba((255, 255, 255)), outline=rgba(EDGE))
    return image


def group_title():
    """A group's title bar, 12 x 29: a light blue band with rounded corners; an open group uses
    its top 25 rows, so the rows below continue it."""
    image = Image.new("RGBA", (12, 29), CLEAR)
    band = gradient(12, 29, (236, 244, 252), (206, 224, 244))
    mask = Image.new("L", (12, 29), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, 11, 28], 4, fill=255)
    image.paste(band, (0, 0), mask)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, 11, 28], 4, outline=rgba(EDGE))
    return image


def row_button():
    """The rows' "进入" button: a four-cell strip of 12 x 12 rounded orange cells (normal, hot,
    pushed, disabled); the text is the button's own."""
    def paint(draw, w, h, cell):
        colour = cell_colour(cell, (240, 130, 40), (250, 158, 70), (214, 104, 24), (180, 180, 180))
        draw.rounded_rectangle([0, 0, w - 1, h - 1], 4, fill=rgba(colour),
                               outline=rgba(tuple(max(0, c - 40) for c in colour)))
    return strip(12, 12, paint)


def group_arrow():
    """The expand arrow, two 10 x 5 pieces: open (points up: closes), closed (points down)."""
    image = Image.new("RGBA", (20, 5), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 4), (4, 0), (5, 0), (9, 4)], fill=rgba(DARK))
    draw.polygon([(10, 0), (19, 0), (15, 4), (14, 4)], fill=rgba(DARK))
    return image


def row_separator():
    """The dotted line between rows, 4 x 1, tiled."""
    image = Image.new("RGBA", (4, 1), CLEAR)
    image.putpixel((0, 0), rgba((200, 212, 226)))
    image.putpixel((1, 0), rgba((200, 212, 226)))
    return image


def row_highlight(fill, outline):
    """A row's hover or pressed image, 12 x 31; the last row's has rounded bottom corners."""
    image = Image.new("RGBA", (12, 31), CLEAR)
    ImageDraw.Draw(image).rounded_rectangle([0, -4, 11, 30], 3, fill=rgba(fill), outline=rgba(outline))
    return image


def room_list_images():
    save(room_list_background(), 10043)
    save(room_row(), 10044)
    save(group_title(), 10045)
    save(row_button(), 10046)
    save(group_arrow(), 10047)
    save(row_separator(), 10059)
    save(row_highlight((204, 226, 250), BLUE), 10104)
    save(row_highlight((234, 243, 252), (176, 204, 236)), 10105)


# Shadows -----------------------------------------------------------------------------------

def shade(width, height, falloff):
    image = Image.new("RGBA", (width, height))
    for y in range(height):
        for x in range(width):
            image.putpixel((x, y), (0, 0, 0, max(0, min(255, int(falloff(x, y))))))
    return image


def shadow_images():
    # The dimming shade of a modal dialog, stretched over the frame.
    save(Image.new("RGBA", (8, 8), (0, 0, 0, 110)), 10067)
    # The frame's drop shadow: corners 8 x 8, edges 5 deep, fading outwards.
    depth = lambda d: 80 * (1 - d / 6.0)
    save(shade(5, 8, lambda x, y: depth(4 - x)), 10080)           # left edge
    corner = lambda cx, cy: (lambda x, y: depth(min(5.9, ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5)))
    save(shade(8, 8, corner(7, 7)), 10081)                         # top-left
    save(shade(8, 8, corner(7, 0)), 10082)                         # bottom-left
    save(shade(8, 5, lambda x, y: depth(4 - y)), 10083)           # top edge
    save(shade(8, 5, lambda x, y: depth(y)), 10084)               # bottom edge
    save(shade(5, 8, lambda x, y: depth(x)), 10085)               # right edge
    save(shade(8, 8, corner(0, 7)), 10086)                         # top-right
    save(shade(8, 8, corner(0, 0)), 10087)                         # bottom-right


# Dialogs -----------------------------------------------------------------------------------

def text_button(text, width, height, colour):
    def paint(draw, w, h, cell):
        base = cell_colour(cell, colour, tuple(min(255, c + 25) for c in colour), tuple(max(0, c - 30) for c in colour))
        draw.rounded_rectangle([0, 0, w - 1, h - 1], 5, fill=rgba(base))
        centred_text(draw, (0, 0, w, h), text, 16, (255, 255, 255, 255))
    return strip(width, height, paint)


def exit_picture():
    image = gradient(428, 190, (36, 110, 196), (120, 186, 240))
    circles = Image.new("RGBA", image.size, CLEAR)
    for x, y, r in ((60, 40, 70), (380, 170, 90)):
        ImageDraw.Draw(circles).ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, 24))
    image = Image.alpha_composite(image, circles)
    draw = ImageDraw.Draw(image)
    centred_text(draw, (0, 40, 428, 100), "确定要离开游戏大厅吗？", 22, (255, 255, 255, 255))
    centred_text(draw, (0, 100, 428, 140), "离开大厅或切换到其他帐号", 14, (220, 236, 252, 255))
    return image


def exit_close_picture():
    image = Image.new("RGBA", (30, 29), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.ellipse([6, 5, 24, 23], fill=(255, 255, 255, 60))
    close_glyph(draw, 30, 29, (255, 255, 255, 255))
    return image


def player_centre_images():
    save(gradient(712, 62, (20, 78, 150), (54, 132, 212)), 10017)           # top band
    save(Image.new("RGBA", (5, 488), rgba((44, 112, 190))), 10014)          # left edge
    save(Image.new("RGBA", (5, 488), rgba((44, 112, 190))), 10016)          # right edge
    save(Image.new("RGBA", (701, 6), rgba((44, 112, 190))), 10013)          # bottom edge
    title = Image.new("RGBA", (144, 28), CLEAR)
    centred_text(ImageDraw.Draw(title), (0, 0, 144, 28), "Lindqvar", 20, (255, 255, 255, 255))
    save(title, 10007)
    save(Image.new("RGBA", (2, 25), (255, 255, 255, 120)), 10018)          # separator
    name = Image.new("RGBA", (97, 23), CLEAR)
    centred_text(ImageDraw.Draw(name), (0, 0, 97, 23), "个人中心", 16, (255, 255, 255, 255))
    save(name, 10011)
    save(caption_button(49, 32, close_glyph, danger=True), 10015)


# The allowance dialog -----------------------------------------------------------------------

def allowance_images():
    # Title bar: a nine-grid cell 12 x 33, blue with light top corners.
    bar = gradient(12, 33, (54, 132, 212), (28, 96, 176))
    ImageDraw.Draw(bar).line([(0, 0), (11, 0)], fill=rgba((120, 186, 240)))
    save(bar, 10071)
    title = Image.new("RGBA", (245, 32), CLEAR)
    draw = ImageDraw.Draw(title)
    draw.text((140, 9), "Lindqvar", font=font(13), fill=(214, 232, 252, 200))
    save(title, 10072)
    # Body: a nine-grid cell 16 x 16, pale with a blue edge.
    body = Image.new("RGBA", (16, 16), rgba(PAPER))
    ImageDraw.Draw(body).rectangle([0, 0, 15, 15], outline=rgba((44, 112, 190)), width=2)
    save(body, 10073)
    # The line under the title: a soft shadow over the body's top edge.
    line = Image.new("RGBA", (602, 6), CLEAR)
    for y in range(6):
        ImageDraw.Draw(line).line([(0, y), (601, y)], fill=(16, 64, 124, 90 - 15 * y))
    save(line, 10074)
    save(caption_button(30, 29, close_glyph, danger=True), 10076)
    # The caption's icon: a coin.
    coin = Image.new("RGBA", (24, 24), CLEAR)
    draw = ImageDraw.Draw(coin)
    draw.ellipse([2, 2, 21, 21], fill=rgba((255, 206, 60)), outline=rgba((214, 150, 20)), width=2)
    centred_text(draw, (2, 2, 22, 22), "银", 11, rgba((150, 90, 0)))
    save(coin, 10069)
    # The picture beside the message: a small purse with coins.
    purse = Image.new("RGBA", (35, 38), CLEAR)
    draw = ImageDraw.Draw(purse)
    draw.rounded_rectangle([3, 12, 31, 36], 7, fill=rgba((226, 120, 50)), outline=rgba((170, 80, 30)), width=2)
    draw.polygon([(10, 12), (17, 4), (24, 12)], fill=rgba((240, 150, 70)), outline=rgba((170, 80, 30)))
    draw.ellipse([10, 18, 24, 32], fill=rgba((255, 212, 70)), outline=rgba((200, 140, 20)))
    centred_text(draw, (10, 18, 24, 32), "￥", 9, rgba((150, 90, 0)))
    save(purse, 10078)
    # The OK button: a colour lump, four nine-grid cells of 12 x 12.
    def lump(draw, w, h, cell):
        colour = cell_colour(cell, (46, 160, 90), (66, 184, 110), (30, 130, 70))
        draw.rounded_rectangle([0, 0, w - 1, h - 1], 4, fill=rgba(colour))
    save(strip(12, 12, lump), 10079)


# The first-run guide ------------------------------------------------------------------------

GUIDE_BLUE = (30, 110, 200)


def bubble(width, height, arrow_x, title, body):
    """A tip: a white rounded bubble with a notch at the top pointing up at what it names, a
    title and a line of text above the place of its button."""
    image = Image.new("RGBA", (width, height), CLEAR)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([2, 10, width - 3, height - 3], 8, fill=rgba((255, 255, 255)), outline=rgba((255, 190, 60)),
                           width=2)
    draw.polygon([(arrow_x - 9, 11), (arrow_x, 0), (arrow_x + 9, 11)], fill=rgba((255, 255, 255)))
    draw.line([(arrow_x - 9, 11), (arrow_x, 0), (arrow_x + 9, 11)], fill=rgba((255, 190, 60)), width=2)
    draw.text((14, 14), title, font=font(14), fill=rgba(GUIDE_BLUE))
    if body:
        draw.text((14, 33), body, font=font(12), fill=rgba((70, 80, 90)))
    return image


def guide_button(text, width, height, colour):
    def paint(draw, w, h, cell):
        base = cell_colour(cell, colour, tuple(min(255, c + 25) for c in colour), tuple(max(0, c - 30) for c in colour))
        draw.rounded_rectangle([0, 0, w - 1, h - 1], 6, fill=rgba(base), outline=(255, 255, 255, 200))
        centred_text(draw, (0, 0, w, h), text, 14, (255, 255, 255, 255))
    return strip(width, height, paint)


def guide_images():
    # The veil: tiled over the whole frame, dark and half transparent.
    save(Image.new("RGBA", (8, 8), (0, 0, 0, 150)), 10088)
    save(guide_button("知道了", 84, 28, (240, 140, 30)), 10089)
    # Tips 1 to 4; each button stands on its picture (places in hall/src/Guide.cpp).
    save(bubble(250, 112, 60, "游戏列表", "点选左侧的游戏，它的房间就列出来"), 10090)
    # The buttons of tips 2 and 3 stand high: one line of text above them.
    save(bubble(280, 84, 200, "右上角：领低保、充值、保险箱", ""), 10091)
    save(bubble(320, 84, 40, "标签页：大厅首页、房间列表、游戏房间", ""), 10092)
    save(bubble(260, 104, 60, "您的个人信息", "银子、保险箱和 VIP，点头像进个人中心"), 10093)
    save(bubble(300, 70, 30, "请选择您所在的地区", "为您推荐附近的玩家和比赛"), 10094)
    districts = ["华北", "华东", "华南", "华中", "西北", "西南", "东北", "港澳台"]
    for i, name in enumerate(districts):
        save(guide_button(name, 90, 30, (30, 110, 200) if i < 4 else (60, 140, 120)), 10095 + i)
    skip = Image.new("RGBA", (96, 26), CLEAR)
    draw = ImageDraw.Draw(skip)
    draw.rounded_rectangle([0, 0, 95, 25], 12, fill=(255, 255, 255, 40), outline=(255, 255, 255, 160))
    centred_text(draw, (0, 0, 96, 26), "跳过引导 »", 13, (255, 255, 255, 255))
    save(skip, 10103)


def icon():
    image = gradient(32, 32, (20, 78, 150), (92, 170, 235))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([3, 3, 28, 28], 6, outline=(255, 255, 255, 200), width=2)
    centred_text(draw, (0, 0, 32, 32), "L", 20, (255, 255, 255, 255))
    image.save(os.path.join(HERE, "Korvaline.ico"), sizes=[(32, 32), (16, 16)])


def main():
    save(background().convert("RGB"), 10023)
    save(top_image(), 10020)
    save(banner(), 10022)
    save(logo(), 10021)
    save(border(), 10070)
    save(caption_button(33, 21, close_glyph, danger=True), 10024)
    save(caption_button(26, 21, maximise_glyph), 10025)
    save(caption_button(26, 21, minimise_glyph), 10026)
    save(caption_button(26, 21, restore_glyph), 10027)
    features = [
        (10028, "保险箱", (232, 150, 30), "箱"),
        (10029, "充值", (230, 80, 70), "充"),
        (10030, "领低保", (60, 170, 90), "保"),
        (10031, "消息", (70, 140, 220), "信"),
        (10032, "官网", (120, 100, 210), "网"),
        (10107, "新春活动", (220, 60, 60), "春"),
        (10106, "合成", (200, 120, 40), "合"),
    ]
    for resource, text, colour, symbol in features:
        save(feature_button(text, colour, symbol), resource)
    for resource, text in ((10041, "主页"), (10037, "后退"), (10038, "前进"), (10039, "刷新"), (10040, "停止")):
        save(web_tool(text), resource)
    save(right_frame(), 10052)
    save(list_frame(), 10048)
    save(strip_top(), 10049)
    save(highlight(), 10050)
    save(tab_mark(), 10054)
    save(tab_close(), 10042)
    room_list_images()
    shadow_images()
    save(text_button("切换帐号", 135, 41, (70, 140, 220)), 10035)
    save(text_button("离开大厅", 135, 41, (230, 110, 40)), 10036)
    save(exit_picture(), 10053)
    save(exit_close_picture(), 10055)
    player_centre_images()
    allowance_images()
    guide_images()
    icon()


if __name__ == "__main__":
    main()
