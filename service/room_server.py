"""The room server the room views connect to (--room-port): one listener for every room of the
server tree (install/Quorradine.xml; the runs point each room's Port at it).

Frames are those of the host link: the 12-byte header ("KQ", u16 body length, two spare bytes,
u32 command at offset 6, u16 spare) and the body, at most 16 KiB; numbers little-endian, a text
a u16 length and its GBK bytes.
  C->S 1           enter:    u32 room id, u32 user id
  S->C 0x80000001  welcome:  u32 room id, text room name, u32 players in the room
A room the tree does not know is welcomed with an empty name and 0 players. A frame that is
not of this form ends the connection. Every connection, frame and answer is logged.
"""
import asyncio
import struct
import xml.etree.ElementTree as ElementTree

MAGIC = b"KQ"
HEADER = struct.Struct("<2sHBBIH")
MAX_BODY = 16 * 1024
ENTER = 1
WELCOME = 0x80000001


def read_rooms(tree):
    rooms = {}
    for room in ElementTree.parse(tree).getroot().iter("Room"):
        rooms[int(room.get("Id"))] = (room.get("Name", ""), int(room.get("Online", "0")))
    return rooms


def welcome_body(room_id, name, players):
    text = name.encode("gbk")
    return struct.pack("<IH", room_id, len(text)) + text + struct.pack("<I", players)


class RoomServer:
    def __init__(self, log, tree):
        self.log = log
        self.rooms = read_rooms(tree)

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
            self.log.write(link="room", event="closed", peer=peer)
            writer.close()

    def on_frame(self, writer, peer, command, body):
        if command != ENTER or len(body) < 8:
            self.log.write(link="room", event="frame", peer=peer, command=command, body=body.hex())
            return
        room_id, user_id = struct.unpack_from("<II", body)
        name, players = self.rooms.get(room_id, ("", 0))
        self.log.write(link="room", event="enter", peer=peer, room=room_id, user=user_id)
        answer = welcome_body(room_id, name, players + 1)
        writer.write(HEADER.pack(MAGIC, len(answer), 0, 0, WELCOME, 0) + answer)
