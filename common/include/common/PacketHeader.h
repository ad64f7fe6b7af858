// tagPacketHeader: the 12-byte binary header of the logon and apply-service packets and of the
// chat datagrams. A packet class that carries it derives from CPacket and then from it, so a
// holder of a CPacket* reaches the header with dynamic_cast<tagPacketHeader*>.
#pragma once

#include <cstddef>

#include "platform/Types.h"

// The two letters "KQ" as wMagic reads them (little-endian): byte 0 'K', byte 1 'Q'.
constexpr WORD PACKET_HEADER_MAGIC = 0x514B;

#pragma pack(push, 1)
struct tagPacketHeader {
    WORD wMagic;      // "KQ" where the sender stamps it, else 0
    WORD wLength;     // bytes that follow the header
    BYTE bSpare;      // no meaning; travels as set (callers set 0)
    BYTE bFlags;      // datagram option bits (0x40: enciphered body)
    DWORD dwCommand;  // the command identifier
    WORD wSpare;      // callers set 0
};
#pragma pack(pop)

static_assert(sizeof(tagPacketHeader) == 12, "the header is 12 bytes on the wire");
static_assert(offsetof(tagPacketHeader, wMagic) == 0, "wMagic at offset 0");
static_assert(offsetof(tagPacketHeader, wLength) == 2, "wLength at offset 2");
static_assert(offsetof(tagPacketHeader, bSpare) == 4, "bSpare at offset 4");
static_assert(offsetof(tagPacketHeader, bFlags) == 5, "bFlags at offset 5");
static_assert(offsetof(tagPacketHeader, dwCommand) == 6, "dwCommand at offset 6");
static_assert(offsetof(tagPacketHeader, wSpare) == 10, "wSpare at offset 10");
