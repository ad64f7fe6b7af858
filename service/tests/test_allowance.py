"""The local service's allowance (answered by account, the token checked) and the area report."""
import asyncio
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import allowance  # noqa: E402
import hall_service as hs  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402


def request_body(user, token=None):
    """A GetBasicLiving body as the data engine writes it."""
    if token is None:
        token = "%016x" % hs.token_for(user)
    return b'{"authentic":"%s","userid":%d}\n' % (token.encode(), user)


class AllowanceTest(LocalServiceCase):
    def records(self, event):
        with open(self.log_path, encoding="utf-8") as f:
            return [r for r in map(json.loads, f) if r.get("link") == "web" and r.get("event") == event]

    async def post(self, target, body):
        """Status and body of one POST."""
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(b"POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: %d\r\n\r\n" % (target.encode(), len(body))
                     + body)
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
        length = int([line.split(b":")[1] for line in head.split(b"\r\n") if line.lower().startswith(b"content-length")][0])
        reply = await reader.readexactly(length)
        writer.close()
        return int(head.split(b" ")[1]), reply

    async def claim(self, user, token=None):
        status, reply = await self.post(allowance.ALLOWANCE_PATH, request_body(user, token))
        self.assertEqual(200, status)
        return json.loads(reply.decode("utf-8"))

    async def test_answers_by_account(self):
        rows = [
            ("demo's first claim is granted", 10001, None, 0, 1000),
            ("a second claim was claimed already", 10001, None, 1, 0),
            ("claimed", 10010, None, 1, 0),
            ("recharge", 10011, None, 102, 0),
            ("another user has money enough", 10002, None, 101, 0),
            ("a wrong token", 10010, "0" * 16, -4, 0),
            ("the token in upper case is not the user's", 10011, ("%016x" % hs.token_for(10011)).upper(), -4, 0),
        ]
        for label, user, token, result, money in rows:
            with self.subTest(label):
                reply = await self.claim(user, token)
                self.assertEqual(["hReason", "hRet", "money"], sorted(reply))
                self.assertEqual((result, money), (reply["hRet"], reply["money"]))
                self.assertEqual(allowance.TEXTS[result], reply["hReason"])
        self.assertEqual([0, 1, 1, 102, 101, -4, -4], [r["result"] for r in self.records("allowance")])

    async def test_the_reply_is_utf8_json_in_the_engines_form(self):
        status, reply = await self.post(allowance.ALLOWANCE_PATH, request_body(10011))
        self.assertEqual(200, status)
        expected = '{"hRet":102,"hReason":"%s","money":0}' % allowance.TEXTS[102]
        self.assertEqual(expected.encode("utf-8"), reply)

    async def test_bodies_that_are_not_requests_are_refused(self):
        rows = [b"", b"not json", b"[1,2]", b'{"userid":"10001","authentic":"x"}', b'{"userid":10001}',
                b'{"userid":-1,"authentic":"x"}', b'{"userid":true,"authentic":"x"}', b"\xff\xfe{"]
        for body in rows:
            with self.subTest(body):
                status, _ = await self.post(allowance.ALLOWANCE_PATH, body)
                self.assertEqual(400, status)
        self.assertEqual([400] * len(rows), [r["status"] for r in self.records("allowance")])

    async def test_area_reports_are_logged(self):
        target = "/act/getUserAreaApi.php?uid=10001&area=Huanan"
        address = "http://127.0.0.1" + target
        self.assertEqual((200, b"OK"), await self.post(target, address.encode()))
        self.assertEqual((200, b"OK"), await self.post("/act/getUserAreaApi.php?uid=10001", b""))
        records = self.records("area-report")
        self.assertEqual([("10001", "Huanan", address), ("10001", None, "")],
                         [(r["uid"], r["area"], r["body"]) for r in records])


if __name__ == "__main__":
    unittest.main()
