"""The room side panels' task web API and reward service: what each request is answered, the
checks of the user's ticket and session, the remark deciphered, and the pushes."""
import asyncio
import base64
import json
import os
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import des_cipher  # noqa: E402
import hall_service as hs  # noqa: E402
import reward_service  # noqa: E402
import task_api  # noqa: E402
import web_api  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402

USER = 10001
SESSION = "S10001"
ATHENTIC = "%016x" % hs.token_for(USER)


class Log:
    def __init__(self):
        self.records = []

    def write(self, **record):
        self.records.append(record)


def request(target, body=b"", method="POST", headers=None):
    return web_api.Request(method, target, "HTTP/1.1", headers or {"host": "127.0.0.1:9"}, body)


def encode_remark(text):
    """As the client encodes it: cipher, Base64 with its line feeds (the last one kept), escape."""
    encoded = base64.encodebytes(des_cipher.encrypt(text.encode("gbk"))).decode()
    return urllib.parse.quote(encoded, safe="")


class DesCipherTest(unittest.TestCase):
    def test_known_vectors(self):
        block = des_cipher._block(bytes.fromhex("0123456789ABCDEF"), des_cipher._subkeys(bytes.fromhex("133457799BBCDFF1")))
        self.assertEqual("85e813540f0ab405", block.hex())
        # The clients' own vectors (their remark test): "", " " and a GBK text with the default key.
        self.assertEqual(b"Fitu4pAloQw=", base64.b64encode(des_cipher.encrypt(b"")))
        self.assertEqual(b"R10KA8KUG7w=", base64.b64encode(des_cipher.encrypt(b" ")))
        self.assertEqual(b"pp79Y97vyiZh4eBxZnZNfg==", base64.b64encode(des_cipher.encrypt("北京市海淀区".encode("gbk"))))

    def test_bad_input_is_refused(self):
        cipher = des_cipher.encrypt(b"twelve bytes")
        self.assertEqual(b"twelve bytes", des_cipher.decrypt(cipher))
        for bad in (b"", cipher[:-1], cipher[:-8] + bytes(8)):
            with self.assertRaises(ValueError):
                des_cipher.decrypt(bad)


class TaskApiTest(unittest.TestCase):
    def setUp(self):
        self.log = Log()
        self.api = task_api.TaskApi(self.log)

    def call(self, path, **query):
        status, body = self.api.routes()["/task/" + path](request("/task/%s?%s" % (path, urllib.parse.urlencode(query))))
        return status, json.loads(body.decode("utf-8")) if status == 200 else body

    def list_tasks(self, user=USER, room=259003):
        return self.call("GetTaskListByRoomId.ashx", gameid=room // 1000, userid=user, roomid=room, platformid=2,
                         telecomid=0)

    def test_task_list_of_a_room(self):
        status, tasks = self.list_tasks()
        self.assertEqual(200, status)
        self.assertEqual([25901, 25902, 25903, 25904, 25905], [t["taskid"] for t in tasks])
        self.assertEqual([2, 1, 2, 3, 4], [t["taskclass"] for t in tasks])
        self.assertEqual((2, 5, False), (tasks[0]["status"], tasks[0]["completednum"], tasks[0]["isgetaward"]))
        self.assertEqual(1, tasks[1]["status"])
        self.assertEqual({259003}, {t["RoomId"] for t in tasks})
        # Room 0 (asked before the room is known) has tasks of game 0.
        self.assertEqual([1, 2, 3, 4, 5], [t["taskid"] for t in self.list_tasks(room=0)[1]])
        # The game id must match the room.
        status, _ = self.call("GetTaskListByRoomId.ashx", gameid=1, userid=USER, roomid=259003)
        self.assertEqual(400, status)

    def test_claims(self):
        self.list_tasks()
        rows = [
            ("wrong athentic", dict(userid=USER, athentic="0" * 16, taskid=25901), 0, "登录信息已失效，请重新登录"),
            ("not done", dict(userid=USER, athentic=ATHENTIC, taskid=25902), 0, "任务尚未完成"),
            ("unknown", dict(userid=USER, athentic=ATHENTIC, taskid=99), 0, "任务不存在"),
            ("done", dict(userid=USER, athentic=ATHENTIC, taskid=25901), 1, "领取成功，获得500银子"),
            ("claimed", dict(userid=USER, athentic=ATHENTIC, taskid=25901), 0, "奖励已领取"),
        ]
        replies = {}
        for label, query, re, text in rows:
            status, replies[label] = self.call("DrawAward.ashx", **query)
            self.assertEqual((200, re, text), (status, replies[label]["re"], replies[label]["text"]), label)
            self.assertEqual(re == 1, "item" in replies[label], label)
        # A claimed task that nothing replaces comes back as the next task, claimed.
        item = replies["done"]["item"]
        self.assertEqual((25901, True), (item["taskid"], item["isgetaward"]))
        status, task = self.call("GetUserTaskById.ashx", userid=USER, taskid=25901)
        self.assertTrue(task["isgetaward"])

    def test_pushes_follow_the_state(self):
        self.list_tasks()
        pushes = [json.loads(p) for p in self.api.play_game(USER, 259003)]
        self.assertEqual({1001}, {p["header"] for p in pushes})
        first_win = next(p["body"] for p in pushes if p["body"]["taskid"] == 25902)
        self.assertEqual({"taskclass": 1, "taskid": 25902, "status": 2, "completednum": 1}, first_win)
        # Class 3 is replaced by a new task once claimed.
        self.api.play_game(USER, 259003)
        push = json.loads(self.api.replace_claimed(USER, 259003, 25904))
        self.assertEqual({"header": 1002, "body": {"oldtaskclass": 3, "oldtaskid": 25904, "newtaskid": 25954}}, push)
        status, task = self.call("GetUserTaskById.ashx", userid=USER, taskid=25954)
        self.assertEqual((0, "2小时内再对局2局"), (task["status"], task["taskdes"]))
        self.assertIsNone(self.api.replace_claimed(USER, 259003, 25905), "not done")

    def test_failing_users(self):
        self.assertEqual(500, self.list_tasks(user=task_api.FAILING_USER)[0])
        status, body = self.api.task_list(request("/task/GetTaskListByRoomId.ashx?gameid=1&userid=10007&roomid=1000"))
        self.assertEqual(200, status)
        with self.assertRaises(ValueError):
            json.loads(body)
        status, tasks = self.list_tasks(user=task_api.WRONG_TYPES_USER)
        self.assertEqual((200, None), (status, tasks[0]))


class RewardServiceTest(unittest.TestCase):
    def setUp(self):
        self.log = Log()
        self.service = reward_service.RewardService(self.log)

    def call(self, name, user=USER, session=SESSION, ticket=ATHENTIC, **fields):
        body = json.dumps(dict(uid=user, session=session, ticket=ticket, deviceid=10, **fields)).encode("gbk")
        status, reply = self.service.routes()["/reward/" + name](request("/reward/" + name, body))
        return status, json.loads(reply.decode("utf-8")) if status == 200 else reply

    def test_totals_and_items(self):
        status, totals = self.call("GetTotalOrder")
        self.assertEqual(200, status)
        self.assertEqual(5, totals["len"])
        silver = totals["i"][0]
        self.assertEqual((1, 12345, 2, 0, "银子", "两"), (silver["cid"], silver["total"], silver["accepttype"],
                                                        silver["remarktype"], silver["award"], silver["unit"]))
        self.assertEqual(0, totals["i"][4]["total"])
        status, items = self.call("GetItemOrder", type=1)
        self.assertEqual((2, [101, 102]), (items["len"], [item["id"] for item in items["i"]]))
        # A wrong session or ticket sees nothing.
        self.assertEqual(0, self.call("GetTotalOrder", session="S1")[1]["len"])
        self.assertEqual(0, self.call("GetItemOrder", type=1, ticket="0" * 16)[1]["len"])

    def test_acceptance_deciphers_and_logs_the_remark(self):
        status, reply = self.call("AcceptRewardOrder", type=2, rewardid=201, remarktype=1,
                                  remark=encode_remark("13912345678"))
        self.assertEqual((200, 1, "领取成功！", ""), (status, reply["ret"], reply["message"], reply["url"]))
        record = self.log.records[-1]
        self.assertEqual(("13912345678", "", 1), (record["remark"], record["remark_error"], record["ret"]))
        self.assertEqual(0, self.call("GetItemOrder", type=2)[1]["len"])
        # The prize offers its page.
        status, reply = self.call("AcceptRewardOrder", type=3, rewardid=301, remarktype=1,
                                  remark=encode_remark("北京市海淀区"))
        self.assertEqual("http://127.0.0.1:9/reward/accepted.htm?id=301", reply["url"])
        self.assertEqual("北京市海淀区", self.log.records[-1]["remark"])

    def test_refused_acceptances(self):
        rows = [
            ("empty remark where one is asked", dict(type=2, rewardid=201, remark=encode_remark("")), "请填写备注信息"),
            ("blank remark", dict(type=2, rewardid=201, remark=encode_remark(" ")), "请填写备注信息"),
            ("remark that does not decipher", dict(type=2, rewardid=201, remark="abc%0A"), "备注信息无法识别"),
            ("never accepted here", dict(type=4, rewardid=401, remark=encode_remark("")), "该奖品不能在这里领取"),
            ("unknown item", dict(type=1, rewardid=999, remark=encode_remark("")), "奖品不存在或已领取"),
            ("wrong ticket", dict(type=1, rewardid=101, remark=encode_remark(""), ticket="1" * 16), "登录信息已失效，请重新登录"),
        ]
        for label, fields, message in rows:
            status, reply = self.call("AcceptRewardOrder", remarktype=1, **fields)
            self.assertEqual((0, message), (reply["ret"], reply["message"]), label)
        # A type without a remark takes the empty remark.
        self.assertEqual(1, self.call("AcceptRewardOrder", type=1, rewardid=101, remarktype=0,
                                      remark=encode_remark(""))[1]["ret"])

    def test_bad_bodies_and_failing_users(self):
        for body in (b"", b"[1]", b"{\"uid\":\"10001\"}", b"\xff\xfe{"):
            status, _ = self.service.totals(request("/reward/GetTotalOrder", body))
            self.assertEqual(400, status, body)
        self.assertEqual(500, self.call("GetTotalOrder", user=reward_service.FAILING_USER)[0])
        status, reply = self.service.totals(request("/reward/GetTotalOrder", json.dumps({"uid": 10007}).encode()))
        self.assertEqual(200, status)
        self.assertFalse(reply.startswith(b"{"))


class ListenerTest(LocalServiceCase):
    async def test_routes_on_the_web_listener(self):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        body = json.dumps({"uid": USER, "session": SESSION, "ticket": ATHENTIC, "deviceid": 10}).encode()
        writer.write(b"POST /reward/GetTotalOrder HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body))
        writer.write(b"POST /task/GetUserTaskById.ashx?userid=1&taskid=2 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                     b"Connection: close\r\n\r\n")
        replies = await asyncio.wait_for(reader.read(), 5)
        writer.close()
        self.assertEqual(2, replies.count(b"HTTP/1.1 200 OK"))
        self.assertIn("银子".encode("utf-8"), replies)
        self.assertIn(b"\r\n\r\n{}", replies)


if __name__ == "__main__":
    unittest.main()
