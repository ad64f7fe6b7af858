"""The room server the room views connect to (--room-port): one listener for every room of the
server tree (install/Quorradine.xml; the runs point each room's Port at it).

Frames are those of the host link: the 12-byte header ("KQ", u16 body length, two spare bytes,
u32 command at offset 6, u16 spare) and the body, at most 16 KiB; numbers little-endian, a text
a u16 length and its GBK bytes.
  C->S 1           enter:    u32 room id, u32 user id
  S->C 0x80000001  welcome:  u32 room id, text room name, u32 players in the room
A room the tree does not know is welcomed with an empty name and 0 players. A frame that is
not of this form ends the connection. Every connection, frame and answer is logged.

After the welcome come the records of the room's side view (room_records.py, by the room's
Kind in the tree), and GAME_SECONDS later one game counts as played: the user's tasks in the
room advance (task_api.py) and their pushes follow with the room's record again.

With a flood (--flood-room) the server also plays a hostile room server: after the welcome it
sends the room's match record (match_info) over and over, a given number a second in batches of a
given size, for as long as the connection stands. Each batch waits until the connection has taken
the one before (a client that reads slower gets them slower), so the server never holds more than
a batch for it. Each batch is logged with the count sent so far.
"""
import asyncio
import struct
import xml.etree.ElementTree as ElementTree

import room_records

MAGIC = b"KQ"
HEADER = struct.Struct("<2sHBBIH")
MAX_BODY = 16 * 1024
ENTER = 1
WELCOME = 0x80000001
GAME_SECONDS = 2.0
# A flood's batches a second unless a batch size is given.
FLOOD_BATCHES_PER_SECOND = 5


def read_rooms(tree):
    rooms = {}
    for room in ElementTree.parse(tree).getroot().iter("Room"):
        rooms[int(room.get("Id"))] = (room.get("Name", ""), int(room.get("Online", "0")), int(room.get("Kind", "0")))
    return rooms


def welcome_body(room_id, name, players):
    text = name.encode("gbk")
    return struct.pack("<IH", room_id, len(text)) + text + struct.pack("<I", players)


def frame(command, body):
    return HEADER.pack(MAGIC, len(body), 0, 0, command, 0) + body


class RoomServer:
    def __init__(self, log, tree, tasks=None, game_seconds=GAME_SECONDS, flood_rate=0, flood_batch=None):
        self.log = log
        self.rooms = read_rooms(tree)
        self.tasks = tasks  # task_api.TaskApi: the pushes of a game played
        self.game_seconds = game_seconds
        # Records a second after the welcome (0: no flood), and how many go at once.
        self.flood_rate = flood_rate
        self.flood_batch = flood_batch or max(1, round(flood_rate / FLOOD_BATCHES_PER_SECOND))
        self.floods = {}  # writer: the task flooding it

    async def on_connection(self, reader, writer):
        peer = writer.get_extra_info("peername")
        peer = "%s:%d" % peer[:2] if peer else "?"
        self.log.write(link="room", event="connected", peer=peer)
        try:
            while True:
                head = await reader.readexactly(HEADER.size)
                magic, length, _, _, command, _ = HEADER.unpack(head)
                if magic != MAGIC or length > MAX_BODY:
                    self.log.write(link="room", event="bad frame", peer=peer, header=head.hex())
                    break
                body = await reader.readexactly(length)
                self.on_frame(writer, peer, command, body)
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            flood = self.floods.pop(writer, None)
            if flood:
                flood.cancel()
            self.log.write(link="room", event="closed", peer=peer)
            writer.close()

    def on_frame(self, writer, peer, command, body):
        if command != ENTER or len(body) < 8:
            self.log.write(link="room", event="frame", peer=peer, command=command, body=body.hex())
            return
        room_id, user_id = struct.unpack_from("<II", body)
        name, players, kind = self.rooms.get(room_id, ("", 0, None))
        self.log.write(link="room", event="enter", peer=peer, room=room_id, user=user_id)
        writer.write(frame(WELCOME, welcome_body(room_id, name, players + 1)))
        if self.flood_rate > 0 and writer not in self.floods:
            self.floods[writer] = asyncio.get_running_loop().create_task(
                self.flood(writer, peer, room_id, room_records.match_info(room_id, kind or 0)))
        if kind is None:
            return
        self.send(writer, peer, room_id, room_records.on_enter(room_id, kind))
        asyncio.get_running_loop().call_later(self.game_seconds, self.game_played, writer, peer, room_id, kind, user_id)

    async def flood(self, writer, peer, room_id, record):
        batch = frame(room_records.MATCH_INFO, record) * self.flood_batch
        interval = self.flood_batch / self.flood_rate
        loop = asyncio.get_running_loop()
        due = loop.time()
        sent = 0
        try:
            while not writer.is_closing():
                writer.write(batch)
                sent += self.flood_batch
                self.log.write(link="room", event="flood", peer=peer, room=room_id, sent=sent)
                await writer.drain()
                # A batch that had to wait for the client does not bring the next ones closer.
                due = max(due + interval, loop.time())
                await asyncio.sleep(due - loop.time())
        except ConnectionError:
            pass

    def game_played(self, writer, peer, room_id, kind, user_id):
        if writer.is_closing():
            return
        pushes = self.tasks.play_game(user_id, room_id) if self.tasks else []
        self.send(writer, peer, room_id, room_records.after_game(room_id, kind, pushes, 1))

    def send(self, writer, peer, room_id, frames):
        for command, body in frames:
            writer.write(frame(command, body))
        if frames:
            self.log.write(link="room", event="records", peer=peer, room=room_id,
                           commands=["%08x" % command for command, _ in frames])
