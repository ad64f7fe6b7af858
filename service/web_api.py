"""The service's web APIs over HTTP/1.1 on loopback.

Requests are answered from a table of paths; every request is logged as one JSON line, so
tests can assert on what a client sent. The reader bounds what it takes: a request head of at
most 16 KiB, a body of at most 1 MiB given by Content-Length (no chunked bodies); past a bound
the request is answered with an error status and the connection closed.

Web APIs here:
- POST /act/client.action.php?act=opengl&mac=..&uid=..: the graphics probe's crash report; the
  adapter address and the user id are logged decoded ("+" is a blank), with the body.
- the hall's pages (hall_pages.py), the download service's update check and cabinets
  (updates.py) and the match rows' API (match_api.py);
- the room side panels' task web API under /task/ (task_api.py) and reward service under
  /reward/ (reward_service.py);
- the allowance service and the first-run guide's area report (allowance.py).
With trickle_matches (the service's --trickle-matches) the match rows' answers come a byte a
second, and the update checks of the ids in trickle_updates (--trickle-update) answer their head
at once and then their body two bytes a second: for tests of a hall that must not wait for them.
"""
import asyncio
import urllib.parse

import allowance
import hall_pages
import match_api
import reward_service
import task_api
import updates

MAX_HEAD = 16 * 1024
MAX_BODY = 1024 * 1024
REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 411: "Length Required",
           413: "Payload Too Large", 431: "Request Header Fields Too Large", 501: "Not Implemented"}


class BadRequest(Exception):
    def __init__(self, status, why):
        super().__init__(why)
        self.status = status


class Request:
    def __init__(self, method, target, version, headers, body):
        self.method, self.target, self.version, self.headers, self.body = method, target, version, headers, body
        self.path, _, self.query = target.partition("?")

    def fields(self):
        """The query's fields, decoded as the service's pages send them (GBK, "+" for a blank)."""
        return dict(urllib.parse.parse_qsl(self.query, keep_blank_values=True, encoding="gbk", errors="replace"))

    def keep_alive(self):
        connection = self.headers.get("connection", "").lower()
        return connection != "close" if self.version == "HTTP/1.1" else connection == "keep-alive"


async def read_request(reader):
    """The next request on the connection, None when the peer closed between requests."""
    try:
        head = await reader.readuntil(b"\r\n\r\n")
    except asyncio.IncompleteReadError as e:
        if not e.partial:
            return None
        raise BadRequest(400, "request head cut short")
    except asyncio.LimitOverrunError:
        head = b""
    if not head or len(head) > MAX_HEAD:
        raise BadRequest(431, "request head past %d bytes" % MAX_HEAD)
    lines = head[:-4].decode("latin-1").split("\r\n")
    parts = lines[0].split(" ")
    if len(parts) != 3 or not parts[2].startswith("HTTP/1."):
        raise BadRequest(400, "bad request line")
    headers = {}
    for line in lines[1:]:
        name, colon, value = line.partition(":")
        if not colon or not name.strip():
            raise BadRequest(400, "bad header line")
        headers[name.strip().lower()] = value.strip()
    if "transfer-encoding" in headers:
        raise BadRequest(501, "transfer encodings are not taken")
    length = headers.get("content-length", "0")
    if not length.isdigit() or len(length) > 9:
        raise BadRequest(400, "bad Content-Length")
    if int(length) > MAX_BODY:
        raise BadRequest(413, "body past %d bytes" % MAX_BODY)
    try:
        body = await reader.readexactly(int(length))
    except asyncio.IncompleteReadError:
        raise BadRequest(400, "body cut short")
    return Request(parts[0], parts[1], parts[2], headers, body)


def content_type(body):
    if body.startswith(b"\x89PNG\r\n"):
        return "image/png"
    return "%s; charset=utf-8" % ("text/html" if body.startswith(b"<!DOCTYPE html>") else "text/plain")


def response(status, body=b"", close=False):
    head = "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n" % (
        status, REASONS.get(status, "Error"), content_type(body), len(body))
    if close:
        head += "Connection: close\r\n"
    return head.encode("latin-1") + b"\r\n" + body


async def trickle(writer, data, at_once=1, piece=1):
    """Writes the first at_once bytes of data, then the rest piece bytes a second (until the
    client goes)."""
    writer.write(data[:at_once])
    await writer.drain()
    for at in range(at_once, len(data), piece):
        await asyncio.sleep(1)
        writer.write(data[at:at + piece])
        await writer.drain()


class WebApi:
    def __init__(self, log, programs=None, tampered=(), token_of=lambda user: 0, trickle_matches=False,
                 trickle_updates=()):
        """token_of(user id) gives a user's logon token, which the allowance checks; with
        trickle_matches the match rows' API answers a byte a second, and the update checks of
        the ids in trickle_updates their body two bytes a second."""
        self.log = log
        self.trickle_matches = trickle_matches
        self.trickle_updates = set(trickle_updates)
        self.routes = {"/act/client.action.php": self.client_action}
        self.pages = hall_pages.HallPages(log)
        self.tasks = task_api.TaskApi(log)
        self.rewards = reward_service.RewardService(log)
        self.routes.update(self.tasks.routes())
        self.routes.update(self.rewards.routes())
        self.handlers = [self.pages, updates.Updates(log, hall_pages.TREE, programs, tampered),
                         match_api.MatchApi(log, hall_pages.TREE), allowance.Allowance(log, token_of)]

    async def on_connection(self, reader, writer):
        try:
            while True:
                try:
                    request = await read_request(reader)
                except BadRequest as bad:
                    self.log.write(link="web", event="refused", status=bad.status, why=str(bad))
                    writer.write(response(bad.status, close=True))
                    break
                if request is None:
                    break
                status, body = self.answer(request)
                keep = request.keep_alive()
                data = response(status, body, close=not keep)
                if self.trickle_matches and match_api.PATH.match(request.path):
                    await trickle(writer, data)
                elif updates.checked_id(request) in self.trickle_updates:
                    await trickle(writer, data, at_once=len(data) - len(body), piece=2)
                else:
                    writer.write(data)
                await writer.drain()
                if not keep:
                    break
        except ConnectionError:
            pass
        finally:
            writer.close()

    def answer(self, request):
        route = self.routes.get(request.path)
        for handler in self.handlers:
            if route is None and handler.answers(request.path):
                return handler.answer(request)
        if route is None:
            self.log.write(link="web", event="request", method=request.method, target=request.target, status=404)
            return 404, b""
        return route(request)

    def client_action(self, request):
        fields = request.fields()
        if request.method != "POST" or fields.get("act") != "opengl":
            self.log.write(link="web", event="request", method=request.method, target=request.target, status=404)
            return 404, b""
        self.log.write(link="web", event="graphics-report", target=request.target, mac=fields.get("mac"),
                       uid=fields.get("uid"), body=request.body.decode("latin-1"))
        return 200, b"OK"
