// A game connection: reads game frames and hands each packet to its sink.
#include "SocketItem.h"

#include <ws2tcpip.h>

#include "SocketEngine.h"
#include "common/Packet.h"
#include "gamecore/FrameReader.h"
#include "netkernel/EventService.h"
#include "platform/Exceptions.h"

namespace gamecore {

CTCPSocketItem::CTCPSocketItem(CTCPSocketEngine* engine, ITCPSocketSink* sink) : CTCPClient(sink), m_pEngine(engine) {}

// RemoveEntry gets this as well as the id because an item already dropped comes here a second
// time, and a new session may by then hold the same id.
CTCPSocketItem::~CTCPSocketItem() { m_pEngine->RemoveEntry(GetSocketID(), this); }

BOOL CTCPSocketItem::OnRun() { return IsConnected() || CTCPClient::OnRun(); }

void CTCPSocketItem::OnDropped(int code)
{
    m_pEngine->RemoveEntry(GetSocketID(), this);
    CTCPClient::OnDropped(code);
}

CPacket* CTCPSocketItem::ReadBuffer(CBuffer* input)
{
    const FrameResult frame = ReadFrame(input);
    if (frame.status == FrameStatus::Refused) {
        CEventService::Message(LOG_ERROR, "connection %lu: game frame length refused, link ended", GetSocketID());
        Abort(WSAEMSGSIZE);
    }
    return frame.packet;
}

BOOL CTCPSocketItem::OnPacket(CPacket* packet)
{
    ITCPSocketSink* sink = GetSink();
    // Without a sink the packet counts as handled, so the kernel sees no error.
    if (!sink) return TRUE;
    try {
        sink->OnPacket(this, packet);
        return TRUE;
    } catch (CException* e) {
        // Thrown by pointer, so the handler must free it; catch (...) has no pointer to free,
        // which is why this clause comes first.
        e->Delete();
    } catch (...) {
    }
    // Starts as an empty text so that the log line stays printable if inet_ntop fails, as its
    // result is not checked.
    char address[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &GetPeerAddr()->sin_addr, address, sizeof address);
    CEventService::Message(LOG_ERROR, "error on channel[%s:%i]: %s", address, ntohs(GetPeerAddr()->sin_port),
                           "a fatal error");
    return FALSE;
}

}  // namespace gamecore
