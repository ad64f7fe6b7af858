"""The allowance service and the area report, answered on the web listener (web_api.py).

Allowance (POST /volm/schemas/, the address the run gives Provider/BasicLiving of App.config):
the body is the data engine's GetBasicLiving in its flat JSON form,
{"authentic":"<16 hexadecimal digits>","userid":<id>} and a line feed; the answer is
RespBasicLiving in the same form, UTF-8 on the wire: {"hRet":..,"hReason":"..","money":..}.
The token must be the user's logon token (the two ticket words the logon reply gave), else the
answer is -4. Then it answers by account:
- demo (10001): the first claim of the service's run is granted (0, 1000 of money), later
  claims are answered as already claimed (1);
- claimed (10010): already claimed today (1);
- recharge (10011): the free allowance is used up, a recharge is needed (102, which shows the
  recharge link);
- any other user: still has money enough (101).
A body that is not such a request is answered 400.

Area report (POST /act/getUserAreaApi.php?uid=<id>[&area=<name>]): the first-run guide's
choice; the user, the area and the body (the address itself) are logged, the answer is "OK".
"""
import json

ALLOWANCE_PATH = "/volm/schemas/"
AREA_PATH = "/act/getUserAreaApi.php"
GRANT = 1000

GRANTED = 0
ALREADY_CLAIMED = 1
NOT_IN_NEED = 101
NEEDS_RECHARGE = 102
BAD_TOKEN = -4

# How each user is answered (the user ids of hall_service.ACCOUNTS).
BEHAVIOUR = {10001: "grant once", 10010: "claimed", 10011: "recharge"}

TEXTS = {
    GRANTED: "领取成功！您获得了 %d 银子的低保。" % GRANT,
    ALREADY_CLAIMED: "您今天已经领取过低保了，明天再来吧。",
    NOT_IN_NEED: "您的银子还很充足，暂时不能领取低保。",
    NEEDS_RECHARGE: "今天的免费低保已经领完，充值后可继续游戏。",
    BAD_TOKEN: "身份验证失败，请重新登录大厅。",
}


def read_request(body):
    """The user id and the token of a GetBasicLiving body; None when it is not one."""
    try:
        request = json.loads(body.decode("gbk"))
    except (UnicodeDecodeError, ValueError):
        return None
    if not isinstance(request, dict):
        return None
    user, token = request.get("userid"), request.get("authentic")
    if type(user) is not int or not 0 <= user <= 0xFFFFFFFF or not isinstance(token, str):
        return None
    return user, token


def reply_body(result, money=0):
    body = {"hRet": result, "hReason": TEXTS[result], "money": money}
    return json.dumps(body, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


class Allowance:
    def __init__(self, log, token_of):
        """token_of(user id) gives the user's 64-bit logon token."""
        self.log = log
        self.token_of = token_of
        self.granted = set()

    def answers(self, path):
        return path in (ALLOWANCE_PATH, AREA_PATH)

    def answer(self, request):
        if request.method != "POST":
            self.log.write(link="web", event="request", method=request.method, target=request.target, status=404)
            return 404, b""
        if request.path == AREA_PATH:
            return self.area_report(request)
        return self.allowance(request)

    def allowance(self, request):
        parsed = read_request(request.body)
        if parsed is None:
            self.log.write(link="web", event="allowance", status=400, body=request.body.decode("latin-1"))
            return 400, b""
        user, token = parsed
        result, money = self.decide(user, token)
        self.log.write(link="web", event="allowance", status=200, user=user, token_ok=result != BAD_TOKEN,
                       result=result, money=money)
        return 200, reply_body(result, money)

    def decide(self, user, token):
        if token != "%016x" % self.token_of(user):
            return BAD_TOKEN, 0
        how = BEHAVIOUR.get(user)
        if how == "grant once":
            if user in self.granted:
                return ALREADY_CLAIMED, 0
            self.granted.add(user)
            return GRANTED, GRANT
        if how == "claimed":
            return ALREADY_CLAIMED, 0
        if how == "recharge":
            return NEEDS_RECHARGE, 0
        return NOT_IN_NEED, 0

    def area_report(self, request):
        fields = request.fields()
        self.log.write(link="web", event="area-report", target=request.target, uid=fields.get("uid"),
                       area=fields.get("area"), body=request.body.decode("latin-1"))
        return 200, b"OK"
