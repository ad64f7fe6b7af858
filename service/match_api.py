"""The match rows' web API (web listener): what the hall's room lists ask for their match rows.

POST /pub/g<G>.php?act=matchs: the timed matches of game kind G, UTF-8 JSON
    {"len": n, "items": [{"froomid": room id, "fdatebeginChar": "start"}, ...]}
POST /pub/g<G>.php?act=matchsToday&roomId=<id>[&uid=<user>]: a daily match's sign-ups,
    {"len": 1, "items": [{"userNum": "n"}]}, or {"len": 0, "items": []} once it is over.
The client sends the address text itself as the body. The matches are the rooms of the server
tree (install/Quorradine.xml) with MatchState 2 (timed: their Start) and 8 (daily: SignedUp,
which grows by one with every third request of the room, and Over="1" for one that is over).
Other queries are answered 404. Every request is logged with its query and body.
"""
import json
import re
import urllib.parse
import xml.etree.ElementTree as ElementTree

PATH = re.compile(r"^/pub/g(\d{1,6})\.php$")


def read_matches(tree):
    """Timed and daily match rooms of the server tree by room id."""
    timed, daily = {}, {}
    for room in ElementTree.parse(tree).getroot().iter("Room"):
        state = room.get("MatchState")
        if state == "2":
            timed[int(room.get("Id"))] = room.get("Start", "")
        elif state == "8":
            daily[int(room.get("Id"))] = (int(room.get("SignedUp", "0")), room.get("Over") == "1")
    return timed, daily


def reply(value):
    return (json.dumps(value, ensure_ascii=False, separators=(",", ":"))).encode("utf-8")


class MatchApi:
    def __init__(self, log, tree):
        self.log = log
        self.timed, self.daily = read_matches(tree)
        self.asked = {}

    def answers(self, path):
        return PATH.match(path) is not None

    def answer(self, request):
        status, body = self.lookup(request)
        self.log.write(link="web", event="matches", method=request.method, target=request.target, status=status,
                       body=request.body.decode("latin-1"))
        return status, body

    def lookup(self, request):
        if request.method != "POST":
            return 404, b""
        game = int(PATH.match(request.path).group(1))
        fields = dict(urllib.parse.parse_qsl(request.query, keep_blank_values=True))
        if fields.get("act") == "matchs":
            items = [{"froomid": room, "fdatebeginChar": start}
                     for room, start in sorted(self.timed.items()) if room // 1000 == game]
            return 200, reply({"len": len(items), "items": items})
        room = fields.get("roomId", "")
        if fields.get("act") != "matchsToday" or not room.isdigit() or int(room) not in self.daily:
            return 404, b""
        signed, over = self.daily[int(room)]
        if over or int(room) // 1000 != game:
            return 200, reply({"len": 0, "items": []})
        asked = self.asked[int(room)] = self.asked.get(int(room), 0) + 1
        return 200, reply({"len": 1, "items": [{"userNum": str(signed + asked // 3)}]})
