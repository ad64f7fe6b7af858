/*
 * Takes one complete frame off the front of the input and returns it as a packet, or returns null;
 * bad then tells a broken frame or failed load from one still incomplete.
 */
#include "hostengine/HostSocketItem_win.h"

#include <new>

#include "hostengine/HostFrame.h"
#include "hostengine/HostPacket.h"
#include "common/Buffer.h"

CPacket* ReadHostFrame(CBuffer* input, bool* bad, CHostReadPacket* reuse)
{
    *bad = false;
    if (!input || input->m_dwLength == 0) return nullptr;
    size_t frameSize = 0;
    switch (host::InspectFrame(input->m_pData, input->m_dwLength, frameSize)) {
    case host::FrameStatus::NeedMore:
        return nullptr;
    case host::FrameStatus::Bad:
        *bad = true;
        return nullptr;
    case host::FrameStatus::Complete:
        break;
    }
    // If the reusable packet doesn't take the frame, a new one is allocated. Either way the input
    // is shortened only after the packet has loaded its bytes.
    if (reuse && reuse->Take(input->m_pData, static_cast<DWORD>(frameSize))) {
        input->Remove(static_cast<DWORD>(frameSize));
        return reuse;
    }
    tagPacketHeader empty{};
    CHostPacket* packet = new (std::nothrow) CHostPacket(empty);
    if (!packet || !packet->LoadPacket(input->m_pData, static_cast<DWORD>(frameSize))) {
        delete packet;
        *bad = true;
        return nullptr;
    }
    input->Remove(static_cast<DWORD>(frameSize));
    return packet;
}
