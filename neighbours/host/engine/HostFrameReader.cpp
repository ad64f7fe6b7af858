/*
 * Turns the next whole frame of a read buffer into a packet, moving the caller's offset past it;
 * used bytes stay until no packet can be returned.
 */
#include "hostengine/HostFrameReader.h"

#include <new>

#include "common/Buffer.h"
#include "hostengine/HostFrame.h"
#include "hostengine/HostPacket.h"

CPacket* ReadHostFrameAt(CBuffer* input, DWORD* offset, bool* bad, CHostReadPacket* reuse)
{
    *bad = false;
    if (!input) return nullptr;
    DWORD at = *offset <= input->m_dwLength ? *offset : 0;
    size_t frameSize = 0;
    const host::FrameStatus status =
        at < input->m_dwLength ? host::InspectFrame(input->m_pData + at, input->m_dwLength - at, frameSize)
                               : host::FrameStatus::NeedMore;
    if (status != host::FrameStatus::Complete) {
        // Drops the frames already handed out in one move, leaving any partial frame at the front,
        // where offset 0 finds it.
        input->Remove(at);
        *offset = 0;
        *bad = status == host::FrameStatus::Bad;
        return nullptr;
    }
    BYTE* frame = input->m_pData + at;
    *offset = at + static_cast<DWORD>(frameSize);
    // The reusable packet refuses while still in use; a new one then takes the frame.
    if (reuse && reuse->Take(frame, static_cast<DWORD>(frameSize))) return reuse;
    tagPacketHeader empty{};
    CHostPacket* packet = new (std::nothrow) CHostPacket(empty);
    if (!packet || !packet->LoadPacket(frame, static_cast<DWORD>(frameSize))) {
        delete packet;
        input->Remove(at);
        *offset = 0;
        *bad = true;
        return nullptr;
    }
    return packet;
}
