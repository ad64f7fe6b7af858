"""The hall's pages on the local service's web listener: the pages of the hall and of the server
tree's file."""
import asyncio
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import hall_service as hs  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402


class HallPagesTest(LocalServiceCase):
    async def get(self, target, method=b"GET"):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(b"%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % (method, target.encode()))
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
        body = await reader.read()
        writer.close()
        return head.split(b"\r\n")[0], head, body

    async def test_pages_of_the_hall_and_of_the_server_tree(self):
        rows = [  # target, status, text in the page
            ("/index/index-new.htm", 200, "Lindqvar 游戏大厅"),
            ("/index/index-right.htm", 200, "公告与活动"),
            ("/game/12.htm", 200, "新手场（12001）"),
            ("/game/15.htm", 200, "斗地主"),
            ("/match/150001.htm", 200, "比赛 150001"),
            ("/game/99.htm", 404, ""),
            ("/match/150005.htm", 404, ""),
            ("/game/12.htm/../x", 404, ""),
            ("/index/other.htm", 404, ""),
            # The rules pages of match rooms (room id and the match id's last character).
            ("/game/259001a.html", 200, "比赛规则 · 升级比赛 升级海选赛"),
            ("/game/354001a.html", 200, "千人淘汰赛"),
            ("/game/54001a.html", 404, ""),
            ("/game/259001A.html", 404, ""),
            ("/game/259001.html", 404, ""),
        ]
        for target, status, text in rows:
            with self.subTest(target=target):
                line, head, body = await self.get(target)
                self.assertEqual(b"HTTP/1.1 %d" % status, line[:12])
                self.assertIn(text, body.decode("utf-8"))
                if status == 200:
                    self.assertIn(b"text/html; charset=utf-8", head)
        line, _, _ = await self.get("/index/index-new.htm", method=b"POST")
        self.assertEqual(b"HTTP/1.1 404", line[:12])
