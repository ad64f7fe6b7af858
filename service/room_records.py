"""What the room server sends a room view for its side view, by the room's kind (the server
tree's Kind attribute): the records the side view reads and the task pushes.

Frames (S->C, the room link's form: 12-byte header, then the body):
  0x80000002  match info:  a tagMatchInfo, match-room form for kinds 2 and 6, knock-out form
                           for kind 8 (39-byte head, then the length byte's count of bytes)
  0x80000003  room status: tagRoomStatus, five u32 (2 players ready, 3 in game, 4 base score)
  0x80000004  game record: tagGameRecord, 89 bytes (room id, 21 unread bytes, four periods of
                           rank and total, landlord and farmer win rates in hundredths of a percent)
  0x80000005  task push:   the push's JSON text (UTF-8, no terminator)

After the welcome the server sends a match room its match info, and an anti-cheat room (kinds
0, 3, 4, 7) its room status and its game record. A moment later one game counts as played: the
tasks of the user in that room advance and their 1001 pushes follow, with the match info or the
room status again.
"""
import struct

MATCH_INFO = 0x80000002
ROOM_STATUS = 0x80000003
GAME_RECORD = 0x80000004
TASK_PUSH = 0x80000005

MATCH_KINDS = (2, 6, 8)
KNOCK_OUT_KIND = 8
ANTI_CHEAT_KINDS = (0, 3, 4, 7)

# The ranking every match room shows: twelve players (ten are shown), names of at most ten
# GBK bytes, the first one exactly ten.
RANKING = (
    ("冠军选手王", 3260), ("老张", 3150), ("Lucky7", 3010), ("牌神", 2980), ("雀圣阿强", 2875),
    ("demo", 2760), ("小李飞刀", 2700), ("北风", 2655), ("一路顺风", 2600), ("快乐玩家", 2580),
    ("第十一名", 2500), ("第十二名", 2450),
)
OWN_RANK = 6
OWN_MONEY = 1200


def gbk_field(text, size):
    data = text.encode("gbk")
    if len(data) > size:
        raise ValueError("%r does not fit %d bytes" % (text, size))
    return data.ljust(size, b"\0")


def match_id(room_id):
    """The room's match: a date and the room's index as a letter."""
    return "20140101" + chr(ord("A") + (room_id % 1000 - 1) % 26)


def match_info(room_id, kind, games=0):
    """The match record of a match room; after some games played the own score has grown and
    the ranking is being updated (the first progress counter)."""
    own = struct.pack("<12xi4xii8x", OWN_RANK, RANKING[OWN_RANK - 1][1] + 10 * games, OWN_MONEY)
    entries = b"".join(gbk_field(name, 10) + struct.pack("<i", score) for name, score in RANKING)
    body = own + entries
    if kind == KNOCK_OUT_KIND:
        body = struct.pack("<I4x", 2) + body
    head = struct.pack("<I8xi4xiB", room_id, games, 0, len(body)) + gbk_field(match_id(room_id), 14)
    return head + body


def room_status(room_id, games=0):
    ready = 12 + room_id % 7
    return struct.pack("<5i", 0, 0, ready, 30 + 4 * games, 100 * (1 + room_id % 5))


# The game record's periods: current, week, month, year.
PERIODS = ((12, 5234, 4876, 5630), (15, 5000, 4900, 5100), (9, 5400, 5020, 5800), (20, 4810, 4500, 5120))


def game_record(room_id):
    body = struct.pack("<I21x", room_id)
    for period in PERIODS:
        body += struct.pack("<4i", *period)
    return body


def on_enter(room_id, kind):
    """The frames sent right after the welcome."""
    if kind in MATCH_KINDS:
        return [(MATCH_INFO, match_info(room_id, kind))]
    if kind in ANTI_CHEAT_KINDS:
        return [(ROOM_STATUS, room_status(room_id)), (GAME_RECORD, game_record(room_id))]
    return []


def after_game(room_id, kind, pushes, games):
    """The frames sent once games have been played: the pushes, then the room's new record."""
    frames = [(TASK_PUSH, push.encode("utf-8")) for push in pushes]
    if kind in MATCH_KINDS:
        frames.append((MATCH_INFO, match_info(room_id, kind, games)))
    elif kind in ANTI_CHEAT_KINDS:
        frames.append((ROOM_STATUS, room_status(room_id, games)))
    return frames
