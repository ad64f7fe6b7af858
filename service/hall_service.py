#!/usr/bin/env python3
"""The local service: plays the service's servers on loopback for the run command and the
end-to-end tests.

The logon and apply-service links share one listener and speak the host link framing: each packet is a 12-byte header ("KQ", u16 body
length, two spare bytes, u32 command at offset 6, u16 spare) followed by the plain body, at
most 16 KiB. A logon request (command 1, 86 bytes) is answered from the account table with a
28-byte reply (command 0x80000001). On the apply-service link the hall announces its user (command
0, the user id and an optional parameter), which is answered with an attribute packet (command 5:
the money, a value of an id the hall does not know, the last room and two texts), and asks once
per run for its start-up (command 100), which is answered with a notice for the player (command
0x80000064). Every received packet is logged as one JSON line, so tests can assert on the request
bytes; the password field is logged as its MD5 digest, never in the clear.

Optional loopback proxy doubles (HTTP CONNECT and SOCKS5 with RFC 1929 credentials) let the
tests drive the login view's proxy paths; they only open tunnels to loopback addresses. A stall
listener takes connections and never answers, so a connect through it stays pending.
"""
import argparse
import asyncio
import base64
import hashlib
import ipaddress
import json
import os
import struct
import sys
import time

import room_server
import web_api

MAGIC = b"KQ"
HEADER = struct.Struct("<2sHBBIH")
MAX_BODY = 16 * 1024
CMD_LOGON = 1
CMD_VALUES = 5
CMD_LOGON_REPLY = 0x80000001
CMD_USERID = 0
CMD_INIT = 100
CMD_NOTICE = 0x80000064
REQUEST_SIZE = 86
REQUEST = struct.Struct("<BB32s32s16sI")

# The accounts the service knows: account (compared without regard to case), password, the
# result it answers, the user id, and how it answers. Results below 100 fill the player object;
# texts for 5, 100 and 101 are in install/Diction.xml, 7 and 0xFFFFFFFF have none.
ACCOUNTS = {
    "demo": ("demo123", 0, 10001, "answer"),
    "notice": ("notice123", 5, 10002, "answer"),
    "oddcode": ("oddcode123", 7, 10003, "answer"),
    "mobile": ("mobile123", 99, 10004, "mobile"),
    "banned": ("banned123", 100, 10005, "answer"),
    "broken": ("broken123", 0xFFFFFFFF, 10006, "answer"),
    "silent": ("silent123", 0, 10007, "silent"),
    "slow": ("slow123", 0, 10008, "slow"),
    "dropper": ("dropper123", 0, 10009, "drop"),
    # Their allowance is answered as already claimed, and as needing a recharge (allowance.py).
    "claimed": ("claimed123", 0, 10010, "answer"),
    "recharge": ("recharge123", 0, 10011, "answer"),
}
WRONG_PASSWORD = 101
SLOW_SECONDS = 16


def frame(command, body=b""):
    return HEADER.pack(MAGIC, len(body), 0, 0, command, 0) + body


def token_for(user_id):
    """The 64-bit logon token of a user: fixed, so tests can check the ticket words."""
    return (user_id * 0x9E3779B97F4A7C15 + 0x0123456789ABCDEF) & 0xFFFFFFFFFFFFFFFF


def reply_body(result, user_id):
    token = b"%016x" % token_for(user_id) if result < 100 else b""
    return struct.pack("<II", result, user_id if result < 100 else 0) + token.ljust(20, b"\0")


def pack_string(text):
    data = text.encode("gbk")
    return struct.pack("<H", len(data)) + data


def values_body(user_id):
    """Attributes sent before an accepted reply: money (4), bank (16), then the session text
    (10) and the bound mobile number (32)."""
    body = struct.pack("<HI", 0, user_id)
    body += struct.pack("<HI", 4, 12345) + struct.pack("<HI", 16, 678)
    body += struct.pack("<H", 10) + pack_string("S%d" % user_id)
    body += struct.pack("<H", 32) + pack_string("13800000000")
    return body


# What the apply-service link pushes: the money the hall shows (ids 4 and 16), an id that only the
# login view knows (29, whose four bytes the hall skips), the last room (80, 0: none), what the
# anti-cheat rooms' player card shows (points 5, level score 15, wins 7, losses 8, draws 9 and
# the level name 14) and texts.
APPLY_SILVER = 20000
APPLY_BALANCE = 900
CARD_NUMBERS = ((5, 1860), (15, 1530), (7, 128), (8, 96), (9, 12))
LEVEL_NAME = "白银棋手"
NOTICE = "欢迎来到 Lindqvar 游戏大厅！本周末比赛场奖励翻倍。"


def apply_values_body(user_id):
    body = struct.pack("<HI", 0, user_id)
    body += struct.pack("<HI", 4, APPLY_SILVER) + struct.pack("<HI", 29, 7) + struct.pack("<HI", 16, APPLY_BALANCE)
    body += struct.pack("<HI", 80, 0)
    body += struct.pack("<HIHIHIHIHI", *(n for pair in CARD_NUMBERS for n in pair))
    body += struct.pack("<H", 10) + pack_string("S%d" % user_id)
    body += struct.pack("<H", 14) + pack_string(LEVEL_NAME)
    body += struct.pack("<H", 32) + pack_string("13800000000")
    return body


def text_field(field):
    """The text of a NUL-padded field, and whether every byte after it is NUL."""
    text = field.split(b"\0", 1)[0]
    return text, field[len(text):] == bytes(len(field) - len(text))


def parse_request(body):
    mode, lock, account, password, adapters, version = REQUEST.unpack(body[:REQUEST_SIZE])
    account_text, account_padded = text_field(account)
    password_text, password_padded = text_field(password)
    return {
        "mode": mode,
        "lock": lock,
        "account": account_text.decode("gbk", "replace"),
        "account_padded": account_padded,
        "password_md5": hashlib.md5(password_text).hexdigest(),
        "password_padded": password_padded,
        "adapters": adapters.hex(),
        "version": "%08x" % version,
    }


def masked_body(body):
    """The body as hexadecimal text with the password field of a logon request zeroed."""
    if len(body) >= 66:
        body = body[:34] + bytes(32) + body[66:]
    return body.hex()


class Log:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None

    def write(self, **record):
        record["time"] = round(time.time(), 3)
        line = json.dumps(record, ensure_ascii=False)
        if self.file:
            self.file.write(line + "\n")
            self.file.flush()
        else:
            print(line, flush=True)

    def close(self):
        if self.file:
            self.file.close()


class LogonLink:
    """One connection on the server port: reads frames, answers logon requests."""

    def __init__(self, service, reader, writer):
        self.service, self.reader, self.writer = service, reader, writer
        peer = writer.get_extra_info("peername")
        self.peer = "%s:%d" % (peer[0], peer[1]) if peer else "?"
        self.requests = 0

    async def run(self):
        self.service.log.write(link="logon", event="connected", peer=self.peer)
        try:
            while True:
                head = await self.reader.readexactly(HEADER.size)
                magic, length, _, _, command, _ = HEADER.unpack(head)
                if magic != MAGIC or length > MAX_BODY:
                    self.service.log.write(link="logon", event="bad frame", peer=self.peer, header=head.hex())
                    break
                body = await self.reader.readexactly(length)
                await self.on_packet(command, body)
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            self.service.log.write(link="logon", event="closed", peer=self.peer)
            self.writer.close()

    async def on_packet(self, command, body):
        record = {"link": "logon", "event": "packet", "peer": self.peer, "command": command,
                  "length": len(body), "body": masked_body(body) if command == CMD_LOGON else body.hex()}
        if command == CMD_LOGON and len(body) >= REQUEST_SIZE:
            record["request"] = parse_request(body)
        if command == CMD_USERID and len(body) in (4, 8):
            record["user"] = struct.unpack_from("<I", body)[0]
            if len(body) == 8:
                record["parameter"] = struct.unpack_from("<I", body, 4)[0]
        self.service.log.write(**record)
        if command == CMD_LOGON and len(body) >= REQUEST_SIZE:
            await self.answer(record["request"], body)
        elif command == CMD_USERID and "user" in record:
            self.send(CMD_VALUES, apply_values_body(record["user"]))
        elif command == CMD_INIT:
            self.send(CMD_NOTICE, pack_string(NOTICE))

    async def answer(self, request, body):
        self.requests += 1
        entry = ACCOUNTS.get(request["account"].lower())
        password, _ = text_field(body[34:66])
        if not entry or entry[0].encode() != password:
            return self.send(CMD_LOGON_REPLY, reply_body(WRONG_PASSWORD, 0))
        _, result, user_id, how = entry
        if how == "silent":
            return
        if how == "drop":
            self.writer.close()
            return
        if how == "slow":
            await asyncio.sleep(self.service.slow_seconds)
        if how == "mobile" and self.requests > 1:
            result = 0  # the verification page sent the request again: accepted now
        if result < 100:
            self.send(CMD_VALUES, values_body(user_id))
        self.send(CMD_LOGON_REPLY, reply_body(result, user_id))

    def send(self, command, body):
        self.service.log.write(link="logon", event="sent", peer=self.peer, command=command, body=body.hex())
        self.writer.write(frame(command, body))


def loopback_only(host):
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return host == "localhost"


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


async def tunnel(reader, writer, host, port):
    remote_reader, remote_writer = await asyncio.open_connection(host, port)
    await asyncio.gather(pipe(reader, remote_writer), pipe(remote_reader, writer))


class Service:
    def __init__(self, args):
        self.args = args
        self.log = Log(args.log)
        self.slow_seconds = args.slow_seconds
        self.ports = {}
        self.web = web_api.WebApi(self.log, args.programs, args.tamper_cab, token_for, args.trickle_matches,
                                  args.trickle_update)
        self.rooms = room_server.RoomServer(self.log, web_api.hall_pages.TREE, self.web.tasks, args.room_game_seconds,
                                            args.flood_room, args.flood_room_batch)

    async def on_logon(self, reader, writer):
        await LogonLink(self, reader, writer).run()

    def credentials_ok(self, user, password):
        return user == self.args.proxy_user and password == self.args.proxy_password

    async def on_http_proxy(self, reader, writer):
        try:
            head = await reader.readuntil(b"\r\n\r\n")
        except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError):
            writer.close()
            return
        lines = head.decode("latin-1").split("\r\n")
        verb, target = (lines[0].split(" ") + ["", ""])[:2]
        headers = {}
        for line in lines[1:]:
            if ":" in line:
                name, value = line.split(":", 1)
                headers[name.strip().lower()] = value.strip()
        auth = "none"
        if "proxy-authorization" in headers:
            try:
                user, _, password = base64.b64decode(headers["proxy-authorization"].split(" ", 1)[1]).decode().partition(":")
                auth = "ok" if self.credentials_ok(user, password) else "bad"
            except (ValueError, IndexError):
                auth = "bad"
        self.log.write(link="http-proxy", event="request", line=lines[0], auth=auth,
                       headers=sorted(headers), authorization_matches=headers.get("authorization") == headers.get("proxy-authorization"))
        host, _, port = target.rpartition(":")
        if verb != "CONNECT" or not port.isdigit() or not loopback_only(host):
            writer.write(b"HTTP/1.1 403 Forbidden\r\n\r\n")
            writer.close()
            return
        if self.args.proxy_user and auth != "ok":
            writer.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n")
            writer.close()
            return
        writer.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        await tunnel(reader, writer, host, int(port))

    async def on_socks_proxy(self, reader, writer):
        try:
            version, count = await reader.readexactly(2)
            methods = await reader.readexactly(count)
            self.log.write(link="socks-proxy", event="greeting", bytes=(bytes([version, count]) + methods).hex())
            want = 2 if self.args.proxy_user else 0
            if version != 5 or want not in methods:
                writer.write(b"\x05\xff")
                writer.close()
                return
            writer.write(bytes([5, want]))
            if want == 2:  # RFC 1929
                _, ulen = await reader.readexactly(2)
                user = (await reader.readexactly(ulen)).decode("latin-1")
                plen = (await reader.readexactly(1))[0]
                password = (await reader.readexactly(plen)).decode("latin-1")
                ok = self.credentials_ok(user, password)
                self.log.write(link="socks-proxy", event="auth", auth="ok" if ok else "bad")
                writer.write(bytes([1, 0 if ok else 1]))
                if not ok:
                    writer.close()
                    return
            ver, cmd, _, atyp = await reader.readexactly(4)
            if atyp != 1:
                writer.write(bytes([5, 8, 0, 1]) + bytes(6))
                writer.close()
                return
            host = str(ipaddress.IPv4Address(await reader.readexactly(4)))
            port = struct.unpack(">H", await reader.readexactly(2))[0]
            self.log.write(link="socks-proxy", event="connect", target="%s:%d" % (host, port), command=cmd)
            if ver != 5 or cmd != 1 or not loopback_only(host):
                writer.write(bytes([5, 2, 0, 1]) + bytes(6))
                writer.close()
                return
            writer.write(bytes([5, 0, 0, 1]) + bytes(4) + bytes(2))
            await tunnel(reader, writer, host, port)
        except (asyncio.IncompleteReadError, ConnectionError):
            writer.close()

    async def on_stall(self, reader, writer):
        """Takes the connection and never answers: a proxy that hangs, so a client's connect
        stays pending (the tests cancel it, or let it time out)."""
        self.log.write(link="stall", event="connected")
        try:
            while await reader.read(65536):
                pass
        except ConnectionError:
            pass
        finally:
            self.log.write(link="stall", event="closed")
            writer.close()

    async def start(self):
        host = self.args.host
        servers = [("logon", self.on_logon, self.args.port)]
        if self.args.stall_port is not None:
            servers.append(("stall", self.on_stall, self.args.stall_port))
        if self.args.http_proxy_port is not None:
            servers.append(("http-proxy", self.on_http_proxy, self.args.http_proxy_port))
        if self.args.socks_proxy_port is not None:
            servers.append(("socks-proxy", self.on_socks_proxy, self.args.socks_proxy_port))
        if self.args.web_port is not None:
            servers.append(("web", self.web.on_connection, self.args.web_port))
        if self.args.room_port is not None:
            servers.append(("room", self.rooms.on_connection, self.args.room_port))
        started = []
        for name, handler, port in servers:
            server = await asyncio.start_server(handler, host, port)
            self.ports[name] = server.sockets[0].getsockname()[1]
            started.append(server)
        if "web" in self.ports:
            self.web.pages.site = "http://%s:%d" % (host, self.ports["web"])
        self.log.write(event="ready", host=host, ports=self.ports)
        if self.args.ready_file:
            # Put in place whole, so whoever waits for the file never reads it half written.
            written = self.args.ready_file + ".tmp"
            with open(written, "w", encoding="utf-8") as f:
                json.dump({"host": host, "ports": self.ports}, f)
            os.replace(written, self.args.ready_file)
        return started


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=9100, help="the logon link's server port (0: any)")
    parser.add_argument("--http-proxy-port", type=int, help="also run an HTTP CONNECT proxy double")
    parser.add_argument("--socks-proxy-port", type=int, help="also run a SOCKS5 proxy double")
    parser.add_argument("--web-port", type=int, help="also answer the web APIs (web_api.py) on this port")
    parser.add_argument("--stall-port", type=int, help="also run a listener that never answers")
    parser.add_argument("--room-port", type=int, help="also run the room server the room views connect to")
    parser.add_argument("--room-game-seconds", type=float, default=room_server.GAME_SECONDS,
                        help="how long after entering a room one game counts as played")
    parser.add_argument("--flood-room", type=float, default=0, metavar="RATE",
                        help="after the welcome the room server floods each room with its match record, "
                             "RATE records a second")
    parser.add_argument("--flood-room-batch", type=int, metavar="N",
                        help="records the flood sends at once (default: a fifth of RATE)")
    parser.add_argument("--programs", help="the Windows build's bin folder, whose programs go into the cabinets")
    parser.add_argument("--tamper-cab", type=int, action="append", default=[],
                        help="serve this id's cabinet altered (the check still names the true digest)")
    parser.add_argument("--proxy-user", default="", help="credentials the proxy doubles require")
    parser.add_argument("--proxy-password", default="")
    parser.add_argument("--slow-seconds", type=float, default=SLOW_SECONDS)
    parser.add_argument("--trickle-matches", action="store_true", help="the match rows' API answers a byte a second")
    parser.add_argument("--trickle-update", type=int, action="append", default=[],
                        help="this id's update check answers its head at once, then its body two bytes a second")
    parser.add_argument("--log", help="file the JSON lines are appended to")
    parser.add_argument("--ready-file", help="written with the ports once every listener is up")
    args = parser.parse_args(argv)
    if not loopback_only(args.host):
        parser.error("the local service listens on loopback addresses only")
    return args


async def main(argv):
    service = Service(parse_args(argv))
    servers = await service.start()
    await asyncio.gather(*(server.serve_forever() for server in servers))


if __name__ == "__main__":
    try:
        asyncio.run(main(sys.argv[1:]))
    except KeyboardInterrupt:
        pass
