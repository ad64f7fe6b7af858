"""The local service's web APIs: the graphics report, requests the reader refuses, and the match
answers and update checks trickled for the tests of a hall that must not wait for them."""
import asyncio
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import hall_service as hs  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402
import web_api  # noqa: E402

REPORT = "/act/client.action.php?act=opengl&mac=00%2D1A%2D2B%2D3C%2D4D%2D5E+&uid=12+345"


class WebApiTest(LocalServiceCase):
    def records(self, event):
        with open(self.log_path, encoding="utf-8") as f:
            return [r for r in map(json.loads, f) if r.get("link") == "web" and r.get("event") == event]

    async def exchange(self, raw, replies=1):
        """Sends raw bytes on a new connection; the status lines and bodies of the replies."""
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(raw)
        answers = []
        for _ in range(replies):
            head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
            length = int([line.split(b":")[1] for line in head.split(b"\r\n")
                          if line.lower().startswith(b"content-length")][0])
            answers.append((head.split(b"\r\n")[0], await reader.readexactly(length)))
        writer.close()
        return answers

    @staticmethod
    def post(target, body, extra=b""):
        return (b"POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: %d\r\n%s\r\n" % (
            target.encode(), len(body), extra)) + body

    async def test_graphics_report_is_logged_decoded(self):
        body = ("http://127.0.0.1" + REPORT).encode()
        [(status, reply)] = await self.exchange(self.post(REPORT, body))
        self.assertEqual(b"HTTP/1.1 200 OK", status)
        self.assertEqual(b"OK", reply)
        [record] = self.records("graphics-report")
        # The line feed at the end of the adapter text travels as "+", so it arrives as a blank.
        self.assertEqual("00-1A-2B-3C-4D-5E ", record["mac"])
        self.assertEqual("12 345", record["uid"])
        self.assertEqual(body.decode(), record["body"])

    async def test_keep_alive_and_other_paths(self):
        empty = "/act/client.action.php?act=opengl&mac=&uid=7"
        answers = await self.exchange(self.post(empty, b"") + self.post("/act/other.php", b"x") +
                                      self.post("/act/client.action.php?act=other", b""), replies=3)
        self.assertEqual([b"HTTP/1.1 200 OK", b"HTTP/1.1 404 Not Found", b"HTTP/1.1 404 Not Found"],
                         [status for status, _ in answers])
        [record] = self.records("graphics-report")
        self.assertEqual(("", "7"), (record["mac"], record["uid"]))

    async def test_requests_past_the_bounds_are_refused(self):
        rows = [
            ("head too long", b"GET /" + b"a" * web_api.MAX_HEAD + b" HTTP/1.1\r\n\r\n", b"431"),
            ("body too long", b"POST / HTTP/1.1\r\nContent-Length: %d\r\n\r\n" % (web_api.MAX_BODY + 1), b"413"),
            ("length not a number", b"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", b"400"),
            ("chunked body", b"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", b"501"),
            ("bad request line", b"HELLO\r\n\r\n", b"400"),
            ("header without a colon", b"GET / HTTP/1.1\r\nbroken\r\n\r\n", b"400"),
        ]
        for label, raw, status in rows:
            with self.subTest(label):
                [(line, _)] = await self.exchange(raw)
                self.assertEqual(status, line.split(b" ")[1])
        self.assertEqual([], self.records("graphics-report"))


class TrickledMatchesTest(LocalServiceCase):
    SERVICE_ARGS = ["--web-port", "0", "--trickle-matches"]

    async def test_match_answers_come_a_byte_a_second_and_others_whole(self):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(WebApiTest.post("/pub/g0.php?act=matchs", b"x"))
        self.assertEqual(b"H", await asyncio.wait_for(reader.read(1), 2))
        await asyncio.sleep(1.5)
        # One more byte a second; a whole answer would be past a hundred bytes by now.
        self.assertLessEqual(len(await asyncio.wait_for(reader.read(200), 2)), 2)
        writer.close()
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(WebApiTest.post(REPORT, b""))
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
        self.assertTrue(head.startswith(b"HTTP/1.1 200 OK"))
        writer.close()


class TrickledUpdatesTest(LocalServiceCase):
    SERVICE_ARGS = ["--web-port", "0", "--trickle-update", "15"]

    async def test_the_check_of_the_id_answers_its_head_at_once_and_its_body_two_bytes_a_second(self):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(b"GET /update/check.php?version=1.0.0.0&gid=15 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
        self.assertTrue(head.startswith(b"HTTP/1.1 200 OK"))
        length = int([line.split(b":")[1] for line in head.split(b"\r\n")
                       if line.lower().startswith(b"content-length")][0])
        await asyncio.sleep(1.5)
        # Two bytes a second: a whole body would be all of it by now.
        self.assertLessEqual(len(await asyncio.wait_for(reader.read(200), 2)), 4)
        self.assertGreater(length, 4)
        writer.close()
        # Other answers come whole, the checks of other ids too.
        [(status, body)] = await WebApiTest.exchange(
            self, b"GET /update/check.php?version=&gid=520 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        self.assertEqual((b"HTTP/1.1 200 OK", b'{"count":0}\n'), (status, body))


if __name__ == "__main__":
    unittest.main()
