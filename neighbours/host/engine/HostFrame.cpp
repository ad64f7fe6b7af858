/*
 * Decides from the first bytes of a buffer whether they hold a whole link frame, need more input
 * or cannot be one.
 */
#include "hostengine/HostFrame.h"

#include "common/PacketHeader.h"

namespace host {

FrameStatus InspectFrame(const BYTE* data, size_t length, size_t& frameSize)
{
    frameSize = 0;
    // Each magic byte is checked on arrival, so a wrong stream fails before its header is
    // complete.
    if (length >= 1 && data[0] != (PACKET_HEADER_MAGIC & 0xFF)) return FrameStatus::Bad;
    if (length >= 2 && data[1] != (PACKET_HEADER_MAGIC >> 8)) return FrameStatus::Bad;
    if (length < 4) return FrameStatus::NeedMore;
    DWORD body = static_cast<DWORD>(data[2]) | (static_cast<DWORD>(data[3]) << 8);
    if (body > kMaxFrameBody) return FrameStatus::Bad;
    if (length < kFrameHeaderSize + body) return FrameStatus::NeedMore;
    frameSize = kFrameHeaderSize + body;
    return FrameStatus::Complete;
}

}  // namespace host
