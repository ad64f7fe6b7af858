"""The service's side of the hall's rooms: the match rows' API, the update check with its
cabinets, and the room server."""
import asyncio
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import cabinet  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402


def fake_program(version):
    """Bytes that carry a version resource's fixed part, as a built program does."""
    a, b, c, d = (int(x) for x in version.split("."))
    fixed = struct.pack("<6I", 0xFEEF04BD, 0x10000, (a << 16) | b, (c << 16) | d, (a << 16) | b, (c << 16) | d)
    return b"MZ" + bytes(62) + b"padding" + fixed + bytes(40)


class HttpCase(LocalServiceCase):
    async def request(self, method, target, body=b""):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(b"%s %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s" % (
            method, target.encode(), self.service.ports["web"], len(body), body))
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
        data = await reader.read()
        writer.close()
        return int(head.split(b" ")[1]), data

    def records(self, event):
        with open(self.log_path, encoding="utf-8") as f:
            return [r for r in map(json.loads, f) if r.get("event") == event]


class MatchApiTest(HttpCase):
    async def test_timed_and_daily_matches(self):
        target = "/pub/g150.php?act=matchs"
        status, body = await self.request(b"POST", target, b"http://127.0.0.1" + target.encode())
        self.assertEqual(200, status)
        self.assertEqual({"len": 1, "items": [{"froomid": 150002, "fdatebeginChar": "周六 20:00"}]},
                         json.loads(body.decode("utf-8")))
        self.assertEqual({"len": 0, "items": []}, json.loads((await self.request(b"POST", "/pub/g12.php?act=matchs"))[1]))
        # Sign-ups grow with the requests; a match that is over says so.
        daily = "/pub/g150.php?act=matchsToday&roomId=150001&uid=10001"
        counts = [json.loads((await self.request(b"POST", daily))[1])["items"][0]["userNum"] for _ in range(3)]
        self.assertEqual(["36", "36", "37"], counts)
        self.assertEqual({"len": 0, "items": []},
                         json.loads((await self.request(b"POST", "/pub/g150.php?act=matchsToday&roomId=150003"))[1]))
        logged = self.records("matches")
        self.assertEqual(target, logged[0]["target"])
        self.assertEqual("http://127.0.0.1" + target, logged[0]["body"])
        rows = [  # method, target, status
            (b"GET", "/pub/g150.php?act=matchs", 404),
            (b"POST", "/pub/g150.php?act=other", 404),
            (b"POST", "/pub/g150.php?act=matchsToday&roomId=99", 404),
            (b"POST", "/pub/g150.php?act=matchsToday&roomId=x", 404),
            (b"POST", "/pub/gx.php?act=matchs", 404),
        ]
        for method, target, expected in rows:
            with self.subTest(target=target):
                self.assertEqual(expected, (await self.request(method, target))[0])


class UpdatesTest(HttpCase):
    @classmethod
    def setUpClass(cls):
        # A bin folder of the build: the game program and the two components.
        cls.programs = tempfile.mkdtemp()
        os.makedirs(os.path.join(cls.programs, "games"))
        for path, version in (("games/GameProgram.exe", "1.2.0.0"), ("Crallowen.exe", "1.0.3.0"),
                              ("Wistmarrow.exe", "1.0.0.0")):
            with open(os.path.join(cls.programs, path), "wb") as f:
                f.write(fake_program(version))
        cls.SERVICE_ARGS = ["--web-port", "0", "--programs", cls.programs, "--tamper-cab", "150"]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.programs)

    async def check(self, version, gid):
        status, body = await self.request(b"GET", "/update/check.php?version=%s&gid=%d" % (version, gid))
        self.assertEqual(200, status)
        return json.loads(body)

    async def test_not_installed_outdated_and_current(self):
        port = self.service.ports["web"]
        rows = [  # version, id, count
            ("", 21, 1),          # not installed
            ("1.1.0.0", 15, 1),   # outdated
            ("1.2.0.0", 12, 0),   # current
            ("1.0.3.0", 520, 0),  # the updater, current
            ("", 510, 1),         # the festival program, not there
            ("", 99, 0),          # a game the service has no cabinet for
            ("", 0, 0),           # game 0 names no program
        ]
        for version, gid, count in rows:
            with self.subTest(gid=gid):
                answer = await self.check(version, gid)
                self.assertEqual(count, answer["count"])
                if count:
                    self.assertEqual("http://127.0.0.1:%d/update/Game%d.cab" % (port, gid), answer["cab"])
                    status, data = await self.request(b"GET", "/update/Game%d.cab" % gid)
                    self.assertEqual(200, status)
                    self.assertEqual(answer["sha256"], hashlib.sha256(data).hexdigest())

    async def test_a_tampered_cabinet_does_not_match_its_digest(self):
        answer = await self.check("", 150)
        _, data = await self.request(b"GET", "/update/Game150.cab")
        self.assertNotEqual(answer["sha256"], hashlib.sha256(data).hexdigest())
        self.assertEqual(404, (await self.request(b"GET", "/update/Game99.cab"))[0])


class CabinetTest(unittest.TestCase):
    def test_checksum_and_version(self):
        # MS-CAB: words XORed, a tail of fewer than four bytes taken first byte highest.
        self.assertEqual(0x04030201 ^ 0x050607, cabinet.checksum(bytes([1, 2, 3, 4, 5, 6, 7])))
        self.assertEqual(0, cabinet.checksum(b""))
        self.assertEqual("1.2.0.0", cabinet.product_version(fake_program("1.2.0.0")))
        self.assertEqual("", cabinet.product_version(b"MZ no version"))

    @unittest.skipUnless(shutil.which("cabextract"), "cabextract is not installed")
    def test_cabinets_read_back(self):
        with tempfile.TemporaryDirectory() as folder:
            files = [("Mahjong12.exe", os.urandom(70000)), ("empty.txt", b""), ("a.txt", b"abc")]
            path = os.path.join(folder, "Game12.cab")
            with open(path, "wb") as f:
                f.write(cabinet.build(files))
            subprocess.run(["cabextract", "-q", "-d", folder, path], check=True)
            for name, data in files:
                with open(os.path.join(folder, name), "rb") as f:
                    self.assertEqual(data, f.read())


class RoomServerTest(LocalServiceCase):
    SERVICE_ARGS = ["--room-port", "0"]

    async def test_enter_and_welcome(self):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["room"])
        writer.write(b"KQ" + struct.pack("<HBBIH", 8, 0, 0, 1, 0) + struct.pack("<II", 12001, 10001))
        head = await asyncio.wait_for(reader.readexactly(12), 2)
        magic, length, _, _, command, _ = struct.unpack("<2sHBBIH", head)
        body = await reader.readexactly(length)
        self.assertEqual((b"KQ", 0x80000001), (magic, command))
        room, size = struct.unpack_from("<IH", body)
        self.assertEqual(12001, room)
        self.assertEqual("新手场", body[6:6 + size].decode("gbk"))
        self.assertEqual(43, struct.unpack_from("<I", body, 6 + size)[0])
        # The side view's records of an anti-cheat room (kind 0) follow the welcome.
        for expected in (0x80000003, 0x80000004):
            head = await asyncio.wait_for(reader.readexactly(12), 2)
            self.assertEqual(expected, struct.unpack("<2sHBBIH", head)[4])
            await reader.readexactly(struct.unpack("<2sHBBIH", head)[1])
        # Not a frame: the server ends the connection.
        writer.write(b"XX" + bytes(10))
        self.assertEqual(b"", await asyncio.wait_for(reader.read(), 2))
        writer.close()
        with open(self.log_path, encoding="utf-8") as f:
            events = [r["event"] for r in map(json.loads, f) if r.get("link") == "room"]
        self.assertEqual(["connected", "enter", "records", "bad frame", "closed"], events)


if __name__ == "__main__":
    unittest.main()
