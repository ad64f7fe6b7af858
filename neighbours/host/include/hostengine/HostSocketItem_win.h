// The socket items of the host's service engine: a kernel connection that reads the link's
// frames into CHostPacket objects and leaves the engine's table when its link ends.
//   CHostItemOwner, CHostFramedItem, CHostSocketItem (direct); the proxied items are in
//   HostProxyItems_win.h
#pragma once

#include "hostengine/HostFrameReader.h"
#include "hostengine/HostPacket.h"
#include "netkernel/HttpRequest.h"
#include "netkernel/TCPClient.h"

// What an item tells the engine that made it.
class CHostItemOwner {
public:
    // The item's link ended; the engine forgets its id (only while the id still names it).
    virtual void OnItemDropped(CTCPClient* item) = 0;

protected:
    ~CHostItemOwner() = default;
};

// The frame reading and the table upkeep on top of a kernel connection class. The sink is the
// caller's (the login view's or the hall's link object); it hears OnConnected, OnPacket for
// each frame (header readable through dynamic_cast<tagPacketHeader*>) and OnDropped.
template <class Base>
class CHostFramedItem : public Base {
public:
    CHostFramedItem(ITCPSocketSink* sink, CHostItemOwner* owner) : Base(sink), m_pOwner(owner)
    {
        // A whole frame is at most 12 + 16 KiB; more unread input than a few frames is a
        // peer that does not follow the framing.
        this->SetInputLimit(64 * 1024);
    }

    // One frame of input, or null when none is complete. The frames are read at an offset
    // and removed together once no whole frame is left (see CTCPClient::ReadBuffer). A stream
    // that is not frames (no "KQ", or a body announced past 16 KiB) ends the link.
    CPacket* ReadBuffer(CBuffer* input) override;

protected:
    void OnDropped(int code) override
    {
        m_pOwner->OnItemDropped(this);
        Base::OnDropped(code);
    }

private:
    CHostItemOwner* m_pOwner;
    CHostReadPacket m_readPacket;  // each frame is read into it while the sink has given it back
    DWORD m_dwReadOffset = 0;      // the frames before it were read and wait to be removed
};

typedef CHostFramedItem<CTCPClient> CHostSocketItem;

template <class Base>
CPacket* CHostFramedItem<Base>::ReadBuffer(CBuffer* input)
{
    bool bad = false;
    CPacket* packet = ReadHostFrameAt(input, &m_dwReadOffset, &bad, &m_readPacket);
    if (bad) this->Abort(WSAECONNABORTED);
    return packet;
}
