"""The hall's web pages, answered on the web listener (web_api.py).

Pages (GET, small HTML pages in UTF-8 that name what they stand for):
- /index/index-new.htm and /index/index-right.htm: the hall's main page and right column;
- /game/<id>.htm and /match/<id>.htm: the detail pages the server tree names (install/
  Quorradine.xml, the same file the server-tree stand-in reads), a game's page listing its rooms;
- /game/<room id><letter>.html: the rules page of a match room of the tree (rooms of kinds 2, 6
  and 8; the letter is the last character of the match id in lower case), which the side view of
  a match room shows under its ranking;
- the player-centre and other pages of the settings the run writes (/v2/..., /pay/..., /vip/...);
- /mobile/, the mobile client's download page, and /mobile/qr.png, the QR code of that page's
  address that the login dialog's QR page shows (an image of the dialog's 124 x 112 pixels).
"""
import html
import os
import re
import xml.etree.ElementTree as ElementTree

import qr_code

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "install", "Quorradine.xml")

TITLES = {
    "/index/index-new.htm": "Lindqvar 游戏大厅 · 首页",
    "/index/index-right.htm": "公告与活动",
    "/v2/user.htm": "个人中心 · 帐号安全",
    "/pay/index.htm": "充值中心",
    "/vip/index.htm": "VIP 特权",
    "/box/index.htm": "保险箱",
    "/user/icon.htm": "个人中心 · 头像",
}
PAGE_PATH = re.compile(r"^/(?:game|match)/(\d{1,9})\.htm$")
RULES_PATH = re.compile(r"^/game/(\d{1,9})[0-9a-z]\.html$")
MATCH_KINDS = ("2", "6", "8")
MOBILE_PAGE = "/mobile/"
MOBILE_QR = "/mobile/qr.png"
QR_IMAGE_SIZE = (124, 112)


def read_tree(path=TREE):
    """Games (id -> name and rooms), match pages and match rooms (id -> game and room name) of
    the server tree."""
    games, matches, match_rooms = {}, set(), {}
    root = ElementTree.parse(path).getroot()
    for game in root.findall("Game"):
        rooms = [(room.get("Id"), room.get("Name")) for room in game.findall("Room")]
        games[game.get("Id")] = (game.get("Name"), rooms)
        for room in game.findall("Room"):
            if room.get("Kind") in MATCH_KINDS:
                match_rooms[room.get("Id")] = (game.get("Name"), room.get("Name"))
    for match in root.findall("Match"):
        matches.add(match.get("Kind") + match.get("Index").rjust(3, "0"))
    return games, matches, match_rooms


def page(title, lines):
    body = "".join("<p>%s</p>" % html.escape(line) for line in lines)
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head>"
            "<body><h1>%s</h1>%s</body></html>" % (html.escape(title), html.escape(title), body)).encode("utf-8")


def mobile_page(qr_path):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Lindqvar 手机版</title></head><body>"
            "<h1>Lindqvar 手机版</h1><p>扫描二维码，下载 Lindqvar 手机版，随时随地，想玩就玩！</p>"
            "<p><img src=\"%s\" width=\"%d\" height=\"%d\" alt=\"二维码\"></p></body></html>"
            % ((html.escape(qr_path),) + QR_IMAGE_SIZE)).encode("utf-8")


class HallPages:
    def __init__(self, log, tree=TREE):
        self.log = log
        self.games, self.matches, self.match_rooms = read_tree(tree)
        # The service's own web address, set once its listener has a port.
        self.site = "http://127.0.0.1"
        self.qr_image = None

    def answers(self, path):
        return (path in TITLES or path in (MOBILE_PAGE, MOBILE_QR) or PAGE_PATH.match(path) is not None
                or RULES_PATH.match(path) is not None)

    def mobile_qr(self):
        """The QR code of the download page's address, made once."""
        if self.qr_image is None:
            self.qr_image = qr_code.png(qr_code.encode(self.site + MOBILE_PAGE), *QR_IMAGE_SIZE)
        return self.qr_image

    def answer(self, request):
        status, body = self.lookup(request)
        self.log.write(link="web", event="page", method=request.method, target=request.target, status=status)
        return status, body

    def lookup(self, request):
        if request.method != "GET":
            return 404, b""
        if request.path in TITLES:
            return 200, page(TITLES[request.path], ["本页由本地服务提供。"])
        rules = RULES_PATH.match(request.path)
        if rules:
            if rules.group(1) not in self.match_rooms:
                return 404, b""
            game, room = self.match_rooms[rules.group(1)]
            return 200, page("比赛规则 · %s %s" % (game, room),
                             ["按积分排名，同分先达者居前。", "排名每局结束后更新，奖励在比赛结束后发放。"])
        if request.path == MOBILE_PAGE:
            return 200, mobile_page(MOBILE_QR)
        if request.path == MOBILE_QR:
            return 200, self.mobile_qr()
        match = PAGE_PATH.match(request.path)
        number = match.group(1)
        if request.path.startswith("/game/") and number in self.games:
            name, rooms = self.games[number]
            return 200, page(name, ["%s（%s）" % (room_name, room_id) for room_id, room_name in rooms])
        if request.path.startswith("/match/") and number in self.matches:
            return 200, page("比赛 %s" % number, ["比赛详情"])
        return 404, b""
