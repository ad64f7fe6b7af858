"""The local service on loopback: the account table's replies, the framing, the log and the
proxy doubles."""
import asyncio
import base64
import hashlib
import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import hall_service as hs  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402


def request(account, password, mode=0, lock=0, version=0x020105E7):
    return struct.pack("<BB32s32s16sI", mode, lock, account.encode(), password.encode(), bytes(16), version)


class Client:
    def __init__(self, reader, writer):
        self.reader, self.writer = reader, writer

    def send(self, command, body):
        self.writer.write(hs.frame(command, body))

    async def packet(self, timeout=2.0):
        head = await asyncio.wait_for(self.reader.readexactly(12), timeout)
        magic, length, _, _, command, _ = hs.HEADER.unpack(head)
        assert magic == b"KQ"
        return command, await self.reader.readexactly(length)

    async def reply(self, timeout=2.0):
        """The logon reply, with the attribute packets before it."""
        values = []
        while True:
            command, body = await self.packet(timeout)
            if command == hs.CMD_LOGON_REPLY:
                return body, values
            values.append((command, body))


class ServiceTest(LocalServiceCase):
    SERVICE_ARGS = ["--http-proxy-port", "0", "--socks-proxy-port", "0", "--stall-port", "0",
                    "--proxy-user", "pu", "--proxy-password", "pp:w", "--slow-seconds", "0.3"]

    async def connect(self, name="logon"):
        return Client(*await asyncio.open_connection("127.0.0.1", self.service.ports[name]))

    def log_records(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    async def test_each_account_gets_its_reply(self):
        rows = [  # account, password, result, user id, attribute packet sent
            ("demo", "demo123", 0, 10001, True),
            ("DEMO", "demo123", 0, 10001, True),
            ("notice", "notice123", 5, 10002, True),
            ("oddcode", "oddcode123", 7, 10003, True),
            ("mobile", "mobile123", 99, 10004, True),
            ("banned", "banned123", 100, 0, False),
            ("broken", "broken123", 0xFFFFFFFF, 0, False),
            ("demo", "wrong", 101, 0, False),
            ("nobody", "demo123", 101, 0, False),
        ]
        for account, password, result, user_id, values in rows:
            with self.subTest(account=account, password=password):
                client = await self.connect()
                client.send(hs.CMD_LOGON, request(account, password))
                body, before = await client.reply()
                self.assertEqual(28, len(body))
                self.assertEqual((result, user_id), struct.unpack("<II", body[:8]))
                token = body[8:]
                if result < 100:
                    self.assertEqual(b"%016x" % hs.token_for(user_id) + bytes(4), token)
                else:
                    self.assertEqual(bytes(20), token)
                self.assertEqual(values, bool(before))
                client.writer.close()

    async def test_attribute_packet_follows_the_login_views_grammar(self):
        client = await self.connect()
        client.send(hs.CMD_LOGON, request("demo", "demo123"))
        _, before = await client.reply()
        command, body = before[0]
        self.assertEqual(hs.CMD_VALUES, command)
        expected = (struct.pack("<HI", 0, 10001) + struct.pack("<HIHI", 4, 12345, 16, 678) +
                    struct.pack("<HH", 10, 6) + b"S10001" + struct.pack("<HH", 32, 11) + b"13800000000")
        self.assertEqual(expected, body)

    async def test_apply_link_answers_the_user_id_with_attributes_and_init_with_a_notice(self):
        client = await self.connect()
        client.send(hs.CMD_USERID, struct.pack("<I", 10001))
        command, body = await client.packet()
        self.assertEqual(hs.CMD_VALUES, command)
        expected = (struct.pack("<HI", 0, 10001) + struct.pack("<HIHIHIHI", 4, 20000, 29, 7, 16, 900, 80, 0) +
                    struct.pack("<HIHIHIHIHI", 5, 1860, 15, 1530, 7, 128, 8, 96, 9, 12) +
                    struct.pack("<HH", 10, 6) + b"S10001" + struct.pack("<HH", 14, 8) + "白银棋手".encode("gbk") +
                    struct.pack("<HH", 32, 11) + b"13800000000")
        self.assertEqual(expected, body)
        client.send(hs.CMD_INIT, b"")
        command, body = await client.packet()
        self.assertEqual(hs.CMD_NOTICE, command)
        text = hs.NOTICE.encode("gbk")
        self.assertEqual(struct.pack("<H", len(text)) + text, body)
        client.send(hs.CMD_USERID, struct.pack("<II", 10001, 77))  # with a module's parameter
        self.assertEqual(hs.CMD_VALUES, (await client.packet())[0])
        client.writer.close()
        await asyncio.sleep(0.1)
        packets = [r for r in self.log_records() if r.get("event") == "packet"]
        self.assertEqual([(0, 10001, None), (100, None, None), (0, 10001, 77)],
                         [(r["command"], r.get("user"), r.get("parameter")) for r in packets])

    async def test_mobile_check_is_passed_by_a_second_request_on_the_same_link(self):
        client = await self.connect()
        client.send(hs.CMD_LOGON, request("mobile", "mobile123"))
        self.assertEqual(99, struct.unpack("<I", (await client.reply())[0][:4])[0])
        client.send(hs.CMD_LOGON, request("mobile", "mobile123"))
        self.assertEqual(0, struct.unpack("<I", (await client.reply())[0][:4])[0])

    async def test_silent_slow_and_dropping_accounts(self):
        silent = await self.connect()
        silent.send(hs.CMD_LOGON, request("silent", "silent123"))
        with self.assertRaises(asyncio.TimeoutError):
            await silent.reply(timeout=0.5)
        slow = await self.connect()
        slow.send(hs.CMD_LOGON, request("slow", "slow123"))
        with self.assertRaises(asyncio.TimeoutError):
            await slow.reply(timeout=0.1)
        self.assertEqual(0, struct.unpack("<I", (await slow.reply())[0][:4])[0])
        dropper = await self.connect()
        dropper.send(hs.CMD_LOGON, request("dropper", "dropper123"))
        self.assertEqual(b"", await asyncio.wait_for(dropper.reader.read(), 2))

    async def test_a_stream_that_is_not_frames_is_dropped(self):
        rows = [("wrong letters", b"XY" + bytes(10)),
                ("body past 16 KiB", hs.HEADER.pack(b"KQ", 0xFFFF, 0, 0, 1, 0))]
        for label, head in rows:
            with self.subTest(label):
                client = await self.connect()
                client.writer.write(head)
                self.assertEqual(b"", await asyncio.wait_for(client.reader.read(), 2))

    async def test_the_log_shows_the_request_without_the_password(self):
        client = await self.connect()
        client.send(hs.CMD_LOGON, request("demo", "demo123", mode=4, lock=1))
        await client.reply()
        packets = [r for r in self.log_records() if r.get("event") == "packet"]
        self.assertEqual(1, len(packets))
        logged = packets[0]
        self.assertEqual(1, logged["command"])
        self.assertEqual(86, logged["length"])
        self.assertNotIn("demo123".encode().hex(), logged["body"])
        self.assertEqual({"mode": 4, "lock": 1, "account": "demo", "account_padded": True,
                          "password_md5": hashlib.md5(b"demo123").hexdigest(), "password_padded": True,
                          "adapters": "00" * 16, "version": "020105e7"}, logged["request"])
        with open(self.log_path, encoding="utf-8") as f:
            self.assertNotIn("demo123", f.read())

    async def connect_request(self, target, credentials):
        client = await self.connect("http-proxy")
        head = "CONNECT %s HTTP/1.1\r\n" % target
        if credentials:
            token = base64.b64encode(credentials.encode()).decode()
            head += "Authorization: Basic %s\r\nProxy-Authorization: Basic %s\r\n" % (token, token)
        client.writer.write((head + "\r\n").encode())
        status = await asyncio.wait_for(client.reader.readuntil(b"\r\n\r\n"), 2)
        return client, status.split(b"\r\n")[0]

    async def test_http_proxy_double_tunnels_to_loopback_with_credentials_only(self):
        logon = "127.0.0.1:%d" % self.service.ports["logon"]
        rows = [("no credentials", logon, None, b"HTTP/1.1 407 Proxy Authentication Required"),
                ("bad credentials", logon, "pu:other", b"HTTP/1.1 407 Proxy Authentication Required"),
                ("outside address", "192.0.2.1:80", "pu:pp:w", b"HTTP/1.1 403 Forbidden")]
        for label, target, credentials, status in rows:
            with self.subTest(label):
                self.assertEqual(status, (await self.connect_request(target, credentials))[1])
        client, status = await self.connect_request(logon, "pu:pp:w")
        self.assertEqual(b"HTTP/1.1 200 Connection established", status)
        client.send(hs.CMD_LOGON, request("demo", "demo123"))
        self.assertEqual(0, struct.unpack("<I", (await client.reply())[0][:4])[0])
        logged = [r for r in self.log_records() if r.get("link") == "http-proxy"][-1]
        self.assertEqual(("ok", True), (logged["auth"], logged["authorization_matches"]))

    async def test_socks_proxy_double_follows_rfc_1928_and_1929(self):
        client = await self.connect("socks-proxy")
        client.writer.write(b"\x05\x02\x02\x00")
        self.assertEqual(b"\x05\x02", await client.reader.readexactly(2))
        client.writer.write(b"\x01\x02pu\x04pp:w")
        self.assertEqual(b"\x01\x00", await client.reader.readexactly(2))
        client.writer.write(b"\x05\x01\x00\x01\x7f\x00\x00\x01" + struct.pack(">H", self.service.ports["logon"]))
        self.assertEqual(b"\x05\x00\x00\x01" + bytes(6), await client.reader.readexactly(10))
        client.send(hs.CMD_LOGON, request("demo", "demo123"))
        self.assertEqual(0, struct.unpack("<I", (await client.reply())[0][:4])[0])

        refused = await self.connect("socks-proxy")
        refused.writer.write(b"\x05\x01\x00")  # no authentication offered while one is required
        self.assertEqual(b"\x05\xff", await refused.reader.readexactly(2))
        wrong = await self.connect("socks-proxy")
        wrong.writer.write(b"\x05\x01\x02\x01\x02pu\x01x")
        self.assertEqual(b"\x05\x02\x01\x01", await wrong.reader.readexactly(4))


    async def test_stall_listener_takes_the_link_and_never_answers(self):
        client = await self.connect("stall")
        client.writer.write(b"CONNECT 127.0.0.1:1 HTTP/1.1\r\n\r\n")
        with self.assertRaises(asyncio.TimeoutError):
            await asyncio.wait_for(client.reader.read(1), 0.3)
        client.writer.close()
        for _ in range(50):
            events = [r["event"] for r in self.log_records() if r.get("link") == "stall"]
            if "closed" in events:
                break
            await asyncio.sleep(0.02)
        self.assertEqual(["connected", "closed"], events)


if __name__ == "__main__":
    unittest.main()
