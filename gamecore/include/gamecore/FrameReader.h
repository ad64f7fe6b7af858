// The game frame reader: takes one frame from the front of the bytes a connection collected.
#pragma once

#include "gamecore/Api.h"
#include "platform/Types.h"

class CBuffer;
class CPacket;

namespace gamecore {

// The longest frame body a peer may announce: the most a packet holds.
constexpr DWORD kMaxFrameBody = 1000;

enum class FrameStatus {
    Packet,      // a frame was taken and gave a packet
    NeedMore,    // no whole frame yet: nothing was taken
    Unreadable,  // a frame was taken but its body holds no packet (a length of 0, say)
    Refused,     // the announced length is not a multiple of 8 or passes kMaxFrameBody: the
                 // stream cannot be trusted any further, nothing was taken, drop the link
};

struct FrameResult {
    FrameStatus status;
    CPacket* packet;  // a plain CData owned by the caller with Packet, else null
};

// Reads the frame at the front of input: a 32-bit little-endian length L, then L enciphered
// bytes. Removes the frame when it is whole and acceptable. The input may be null (NeedMore).
MORWENTHAL_API FrameResult ReadFrame(CBuffer* input);

}  // namespace gamecore
