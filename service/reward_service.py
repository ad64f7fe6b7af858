"""The reward service of the room side panels, answered on the web listener (web_api.py) under
/reward/ (the side view's reward base address is "http://<host>:<web port>/reward/"). The client
posts the data engine's flat JSON body to the base address followed by the message name:

- POST /reward/GetTotalOrder {uid, session, ticket, deviceid}: the totals per reward type,
  {"len", "session", "i": [{cid, total, accepttype, remarktype, award, unit, title}]};
- POST /reward/GetItemOrder {uid, type, session, ticket, deviceid}: the waiting items of a type,
  {"len", "session", "i": [{id, type, count, time, gettime, detail}]};
- POST /reward/AcceptRewardOrder {uid, type, rewardid, remarktype, remark, session, ticket,
  deviceid}: accepts one item, {"ret", "session", "message", "url"}. The remark arrives
  enciphered with the clients' body cipher, Base64-encoded and URL-escaped; the service
  deciphers it and logs it. A type that asks for a remark refuses an empty one.

Every request is checked against the user's session ("S<user id>", as the logon link gives it)
and ticket (the two ticket words as 16 hexadecimal digits); one that does not match is answered
with a failure. Replies are JSON in UTF-8. Each user starts with the same waiting rewards: silver
in two items (12345 in all), a phone credit asking for a number, a prize asking for an address
(its acceptance offers a page), match points that are never accepted here, and a type with
nothing waiting.

Users that make the service fail, for the tests: 10006 gets status 500, 10007 a reply that is
not JSON, 10003 replies whose values have the wrong types.
"""
import base64
import copy
import json
import urllib.parse

import des_cipher

FAILING_USER = 10006
NOT_JSON_USER = 10007
WRONG_TYPES_USER = 10003
START_TIME = 1718000000  # 2024-06-10, the items' times count on from here

# cid: (award, unit, accept type, remark type, prompt, [(item id, amount, detail)]). The silver
# items' details hold 億 and 遊, whose second bytes in GBK are a bar and a bracket (83 7C, DF 5B):
# the client must keep them whole.
REWARDS = {
    1: ("银子", "两", 2, 0, "", [(101, 5000, "億元大奖赛第3名奖励"), (102, 7345, "每日登录遊戏奖励")]),
    2: ("话费", "元", 4, 1, "请输入接收话费的手机号码：", [(201, 50, "话费充值卡50元")]),
    3: ("实物奖品", "件", 3, 1, "请填写收货地址和联系电话：", [(301, 1, "比赛纪念T恤")]),
    4: ("比赛积分", "分", 1, 0, "", [(401, 30, "周赛积分")]),
    5: ("金币", "枚", 2, 0, "", []),
}


def ticket_words(user_id):
    import hall_service  # the logon token rule lives with the logon link
    return "%016x" % hall_service.token_for(user_id)


def decode_remark(text):
    """The remark as the client typed it: URL-unescaped, Base64-decoded, deciphered, GBK. Raises
    ValueError when any step fails."""
    try:
        cipher = base64.b64decode(urllib.parse.unquote_to_bytes(text), validate=False)
    except (ValueError, TypeError) as e:
        raise ValueError("remark is no Base64: %s" % e)
    return des_cipher.decrypt(cipher).decode("gbk")


class RewardService:
    def __init__(self, log):
        self.log = log
        self.users = {}  # user id -> {cid: [items]}

    def routes(self):
        return {"/reward/GetTotalOrder": self.totals, "/reward/GetItemOrder": self.items,
                "/reward/AcceptRewardOrder": self.accept, "/reward/accepted.htm": self.accepted_page}

    def accepted_page(self, request):
        """The page an accepted prize offers (GET)."""
        self.log.write(link="reward", event="accepted-page", target=request.target, status=200)
        return 200, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>奖品领取</title></head><body>" \
                    "<p>奖品领取成功，我们将尽快为您寄出。</p></body></html>".encode("utf-8")

    def waiting(self, user_id):
        if user_id not in self.users:
            self.users[user_id] = {cid: [{"id": item, "type": cid, "count": amount, "time": START_TIME + item * 3600,
                                          "gettime": 0, "detail": detail} for item, amount, detail in spec[5]]
                                   for cid, spec in REWARDS.items()}
        return self.users[user_id]

    # ---- requests ----

    def read(self, request, event):
        """The request's fields and user, or None after logging why it was refused."""
        try:
            fields = json.loads(request.body.decode("gbk"))
        except (UnicodeDecodeError, ValueError):
            fields = None
        if request.method != "POST" or not isinstance(fields, dict) or not isinstance(fields.get("uid"), int):
            self.log.write(link="reward", event=event, target=request.target, status=400, why="bad request body")
            return None
        return fields

    def identity_ok(self, fields):
        user_id = fields["uid"]
        return fields.get("session") == "S%d" % user_id and fields.get("ticket") == ticket_words(user_id)

    def reply(self, request, event, fields, value, **logged):
        user_id = fields["uid"]
        if user_id == FAILING_USER:
            status, body = 500, b"Internal Server Error"
        elif user_id == NOT_JSON_USER:
            status, body = 200, "<html>系统维护中</html>".encode("utf-8")
        else:
            status, body = 200, json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.log.write(link="reward", event=event, target=request.target, status=status, uid=user_id,
                       session=fields.get("session"), deviceid=fields.get("deviceid"), **logged)
        return status, body

    def totals(self, request):
        fields = self.read(request, "totals")
        if fields is None:
            return 400, b""
        entries = []
        if self.identity_ok(fields):
            for cid, items in self.waiting(fields["uid"]).items():
                award, unit, accept, remark, title, _ = REWARDS[cid]
                entries.append({"cid": cid, "total": sum(item["count"] for item in items), "accepttype": accept,
                                "remarktype": remark, "award": award, "unit": unit, "title": title})
        value = {"len": len(entries), "session": fields.get("session", ""), "i": entries}
        if fields["uid"] == WRONG_TYPES_USER:
            value = {"len": "5", "session": 7, "i": [None, 3, {"cid": "1", "total": 1.5e20, "award": 5}]}
        return self.reply(request, "totals", fields, value, identity=self.identity_ok(fields))

    def items(self, request):
        fields = self.read(request, "items")
        if fields is None:
            return 400, b""
        items = self.waiting(fields["uid"]).get(fields.get("type"), []) if self.identity_ok(fields) else []
        value = {"len": len(items), "session": fields.get("session", ""), "i": items}
        return self.reply(request, "items", fields, value, type=fields.get("type"))

    def accept(self, request):
        fields = self.read(request, "accept")
        if fields is None:
            return 400, b""
        cid, item_id = fields.get("type"), fields.get("rewardid")
        items = self.waiting(fields["uid"]).get(cid, [])
        item = next((item for item in items if item["id"] == item_id), None)
        remark, why = "", ""
        try:
            remark = decode_remark(fields.get("remark", ""))
        except ValueError as e:
            why = str(e)
        url = ""
        if not self.identity_ok(fields):
            ret, message = 0, "登录信息已失效，请重新登录"
        elif item is None:
            ret, message = 0, "奖品不存在或已领取"
        elif REWARDS[cid][2] == 1:
            ret, message = 0, "该奖品不能在这里领取"
        elif why:
            ret, message = 0, "备注信息无法识别"
        elif REWARDS[cid][3] and not remark.strip():
            ret, message = 0, "请填写备注信息"
        else:
            items.remove(item)
            ret, message = 1, "领取成功！"
            if cid == 3:
                host = request.headers.get("host", "127.0.0.1")
                url = "http://%s/reward/accepted.htm?id=%d" % (host, item_id)
        value = {"ret": ret, "session": fields.get("session", ""), "message": message, "url": url}
        return self.reply(request, "accept", fields, value, type=cid, rewardid=item_id,
                          remarktype=fields.get("remarktype"), remark=remark, remark_error=why, ret=ret)
