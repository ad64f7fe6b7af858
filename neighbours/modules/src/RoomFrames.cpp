/*
 * Buffers stream bytes and leaves it to the host engine's frame check to say where each frame
 * ends.
 */
#include "RoomFrames.h"

#include "hostengine/HostFrame.h"

void CRoomFrames::Add(const char* data, size_t size)
{
    m_bytes.erase(0, m_taken);
    m_taken = 0;
    m_bytes.append(data, size);
}

CRoomFrames::Status CRoomFrames::Take(std::string& frame)
{
    size_t size = 0;
    const auto* at = reinterpret_cast<const BYTE*>(m_bytes.data()) + m_taken;
    switch (host::InspectFrame(at, m_bytes.size() - m_taken, size)) {
    case host::FrameStatus::Bad:
        // Neither this nor NeedMore moves the offset, so the next Take looks at the same bytes
        // again.
        return Status::Bad;
    case host::FrameStatus::NeedMore:
        return Status::NeedMore;
    case host::FrameStatus::Complete:
        break;
    }
    frame.assign(m_bytes, m_taken, size);
    m_taken += size;
    return Status::Frame;
}

void CRoomFrames::Clear()
{
    m_bytes.clear();
    m_taken = 0;
}
