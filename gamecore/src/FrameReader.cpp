// The frame reader. A peer's length is checked before anything is buffered for it: a frame
// body is at most 1000 bytes and a whole number of cipher blocks, so a connection never holds
// more than one frame's worth of bytes waiting.
#include "gamecore/FrameReader.h"

#include "common/Buffer.h"
#include "gamecore/Data.h"

namespace gamecore {

FrameResult ReadFrame(CBuffer* input)
{
    if (!input || input->m_dwLength < 4) return {FrameStatus::NeedMore, nullptr};
    const BYTE* p = input->m_pData;
    const DWORD length = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
    if (length % CData::kBlockSize != 0 || length > kMaxFrameBody) return {FrameStatus::Refused, nullptr};
    if (input->m_dwLength - 4 < length) return {FrameStatus::NeedMore, nullptr};
    CPacket* packet = CData::ReadBuffer(input->m_pData + 4, length);
    input->Remove(4 + length);
    return {packet ? FrameStatus::Packet : FrameStatus::Unreadable, packet};
}

}  // namespace gamecore
