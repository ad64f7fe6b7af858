"""The records the room server sends for the side views: their bytes, laid out as the side view
reads them (the match record in both forms, the room status, the game record)."""
import asyncio
import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import room_records as rr  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402


class MatchInfoTest(unittest.TestCase):
    def test_head_of_a_match_room_record(self):
        record = rr.match_info(259001, 2)
        self.assertEqual(bytes.fromhex("b9f30300" "0000000000000000" "00000000" "00000000" "00000000" "cc")
                         + b"20140101A\0\0\0\0\0", record[:39])
        self.assertEqual(39 + 204, len(record), "36 + 14 x 12 after the head")

    def test_both_forms_as_the_view_reads_them(self):
        for kind, lead in ((2, 0), (6, 0), (8, 8)):
            with self.subTest(kind=kind):
                record = rr.match_info(354002, kind, games=3)
                length = record[24]
                self.assertEqual(len(record), 39 + length, "exactly the declared length")
                self.assertEqual(length, lead + 36 + 14 * 12)
                room, first, second = struct.unpack_from("<I8xi4xi", record)
                self.assertEqual((354002, 3, 0), (room, first, second))
                rank, score, money = struct.unpack_from("<12xi4xii", record, 39 + lead)
                self.assertEqual((6, 2760 + 30, 1200), (rank, score, money))
                first_entry = record[39 + lead + 36:39 + lead + 50]
                self.assertEqual("冠军选手王".encode("gbk"), first_entry[:10], "ten bytes, no NUL")
                self.assertEqual(3260, struct.unpack_from("<i", first_entry, 10)[0])
                self.assertEqual(b"demo\0\0\0\0\0\0", record[39 + lead + 36 + 5 * 14:][:10])
        self.assertEqual(struct.pack("<I", 2), rr.match_info(354002, 8)[39:43], "the knock-out form's word")

    def test_match_ids_by_room(self):
        self.assertEqual("20140101A", rr.match_id(259001))
        self.assertEqual("20140101B", rr.match_id(259002))


class AntiCheatRecordsTest(unittest.TestCase):
    def test_room_status(self):
        self.assertEqual(struct.pack("<5i", 0, 0, 12 + 54001 % 7, 30, 100 * (1 + 54001 % 5)), rr.room_status(54001))
        self.assertEqual(20, len(rr.room_status(15001, games=2)))

    def test_game_record(self):
        record = rr.game_record(54001)
        self.assertEqual(89, len(record))
        self.assertEqual(struct.pack("<I", 54001) + bytes(21), record[:25])
        self.assertEqual((12, 5234, 4876, 5630), struct.unpack_from("<4i", record, 25))
        self.assertEqual((20, 4810, 4500, 5120), struct.unpack_from("<4i", record, 73))


class FramesTest(unittest.TestCase):
    def test_what_follows_the_welcome_by_kind(self):
        self.assertEqual([rr.MATCH_INFO], [c for c, _ in rr.on_enter(259001, 6)])
        self.assertEqual([rr.ROOM_STATUS, rr.GAME_RECORD], [c for c, _ in rr.on_enter(54001, 3)])
        self.assertEqual([rr.ROOM_STATUS, rr.GAME_RECORD], [c for c, _ in rr.on_enter(12001, 0)])
        self.assertEqual([], rr.on_enter(150009, 4 + 1))
        frames = rr.after_game(259001, 2, ['{"header":1001}'], 1)
        self.assertEqual([(rr.TASK_PUSH, b'{"header":1001}'), (rr.MATCH_INFO, rr.match_info(259001, 2, 1))], frames)
        self.assertEqual(rr.ROOM_STATUS, rr.after_game(54001, 3, [], 1)[-1][0])


class RoomServerRecordsTest(LocalServiceCase):
    SERVICE_ARGS = ["--room-port", "0", "--web-port", "0", "--room-game-seconds", "0.2"]

    async def enter(self, room, user=10001):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["room"])
        writer.write(b"KQ" + struct.pack("<HBBIH", 8, 0, 0, 1, 0) + struct.pack("<II", room, user))
        return reader, writer

    async def frames(self, reader, count):
        frames = []
        for _ in range(count):
            head = await asyncio.wait_for(reader.readexactly(12), 2)
            magic, length, _, _, command, _ = struct.unpack("<2sHBBIH", head)
            self.assertEqual(b"KQ", magic)
            frames.append((command, await reader.readexactly(length)))
        return frames

    async def test_a_match_room_gets_its_record_then_a_game_with_its_pushes(self):
        reader, writer = await self.enter(354001)
        frames = await self.frames(reader, 2)
        self.assertEqual([0x80000001, rr.MATCH_INFO], [c for c, _ in frames])
        self.assertEqual(rr.match_info(354001, 8), frames[1][1], "the knock-out form for kind 8")
        # The game: one push per task it advanced (a new user: four not yet done), the record again.
        frames = await self.frames(reader, 5)
        pushes = [json.loads(body) for command, body in frames if command == rr.TASK_PUSH]
        self.assertEqual([1001] * 4, [p["header"] for p in pushes])
        self.assertEqual(35402, pushes[0]["body"]["taskid"])
        self.assertEqual((rr.MATCH_INFO, rr.match_info(354001, 8, 1)), frames[-1])
        writer.close()

    async def test_anti_cheat_rooms_get_status_and_record(self):
        for room, kind in ((54001, 3), (54002, 7), (15001, 0)):
            with self.subTest(room=room):
                reader, writer = await self.enter(room)
                frames = await self.frames(reader, 3)
                self.assertEqual([(rr.ROOM_STATUS, rr.room_status(room)), (rr.GAME_RECORD, rr.game_record(room))],
                                 frames[1:])
                writer.close()

    async def test_a_room_of_pairs(self):
        reader, writer = await self.enter(259002)
        frames = await self.frames(reader, 2)
        self.assertEqual(rr.match_info(259002, 6), frames[1][1])
        writer.close()


class RoomFloodTest(LocalServiceCase):
    # 1,000 records a second in batches of 250: one batch every quarter of a second. No game is
    # played while a case runs.
    SERVICE_ARGS = ["--room-port", "0", "--room-game-seconds", "60", "--flood-room", "1000", "--flood-room-batch", "250"]

    async def enter(self, room):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["room"])
        writer.write(b"KQ" + struct.pack("<HBBIH", 8, 0, 0, 1, 0) + struct.pack("<II", room, 10001))
        return reader, writer

    async def frame(self, reader):
        head = await asyncio.wait_for(reader.readexactly(12), 5)
        _, length, _, _, command, _ = struct.unpack("<2sHBBIH", head)
        return command, await reader.readexactly(length)

    def floods(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [r for r in map(json.loads, f) if r.get("event") in ("flood", "closed")]

    async def test_the_match_record_comes_in_batches_at_the_rate_until_the_client_goes(self):
        reader, writer = await self.enter(259001)
        self.assertEqual(0x80000001, (await self.frame(reader))[0])
        record = (rr.MATCH_INFO, rr.match_info(259001, 2))
        self.assertEqual(record, await self.frame(reader), "the room's own record first")
        for _ in range(1000):
            self.assertEqual(record, await self.frame(reader))
        # Four batches read: the fourth went three intervals after the first, never sooner.
        times = [r["time"] for r in self.floods() if r["event"] == "flood"]
        self.assertGreaterEqual(len(times), 4)
        self.assertGreaterEqual(times[3] - times[0], 0.75 - 0.002)
        writer.close()
        await writer.wait_closed()
        self.assertTrue(await self.until(lambda: any(r["event"] == "closed" for r in self.floods())))
        await asyncio.sleep(0.6)
        events = self.floods()
        self.assertEqual("closed", events[-1]["event"], "no batch after the client went")
        sent = [r["sent"] for r in events if r["event"] == "flood"]
        self.assertEqual(list(range(250, 250 * len(sent) + 1, 250)), sent)
        self.assertEqual({259001}, {r["room"] for r in events if r["event"] == "flood"})

    async def test_a_client_that_does_not_read_is_sent_no_more_than_the_connection_takes(self):
        self.service.rooms.flood_rate, self.service.rooms.flood_batch = 100000, 10000
        reader, writer = await self.enter(54001)
        await asyncio.sleep(1.5)
        sent = max(r["sent"] for r in self.floods() if r["event"] == "flood")
        # 150,000 at the rate; the socket buffers on loopback take a few batches.
        self.assertLessEqual(sent, 60000)
        # Still whole frames: the welcome, the room's records, then the flood's.
        commands = [(await self.frame(reader))[0] for _ in range(3)]
        self.assertEqual([0x80000001, rr.ROOM_STATUS, rr.GAME_RECORD], commands)
        self.assertEqual((rr.MATCH_INFO, rr.match_info(54001, 3)), await self.frame(reader))
        writer.close()
        await writer.wait_closed()
        self.assertTrue(await self.until(lambda: any(r["event"] == "closed" for r in self.floods())))

    async def until(self, condition, timeout=5):
        end = asyncio.get_running_loop().time() + timeout
        while not condition():
            if asyncio.get_running_loop().time() > end:
                return False
            await asyncio.sleep(0.05)
        return True


if __name__ == "__main__":
    unittest.main()
