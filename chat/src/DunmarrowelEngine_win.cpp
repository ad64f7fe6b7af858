/*
 * Creates and removes chat peers and turns packets into datagrams for them. SendPacket encodes a
 * packet, SendData has the reader encipher the bytes, and the registry then finds the peer that
 * sends them. Creation and removal hold m_PeerChanges across their steps, while the send path here
 * takes only the registry lock.
 */
#include "chat/ChatEngine.h"

#include <new>

#include "Datagrams_win.h"
#include "chat/CASPacket.h"
#include "chat/CASReader.h"
#include "chat/UDPSocketEngine.h"
#include "common/Buffer.h"
#include "common/Packet.h"
#include "platform/Exceptions.h"

CDunmarrowelEngine::CDunmarrowelEngine() = default;

CDunmarrowelEngine& CDunmarrowelEngine::Instance() { return *GetSingleComponent<CDunmarrowelEngine>(); }

CDunmarrowelEngine::~CDunmarrowelEngine()
{
    // Release cancels the peer's keep-alive and waits for it; TakeAll has given up the registry
    // lock by then, so a keep-alive that needs it can still finish.
    for (CDatagramIn* peer : CDatagrams::Instance().TakeAll()) peer->Release();
}

void CDunmarrowelEngine::Release() {}

void* CDunmarrowelEngine::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<IDunmarrowelEngine>(this, riid, version, IID_IDunmarrowelEngine,
                                                              VER_IDunmarrowelEngine))
        return p;
    return QueryComponentInterface<IDunmarrowelEngine>(this, riid, version, IID_IUnknownEx, VER_IDunmarrowelEngine);
}

ICASSender* CDunmarrowelEngine::CreateSender(const sockaddr_in* address, DWORD id)
{
    if (!address) return nullptr;
    // Held until the peer is armed: a removal between Register and ArmKeepAlive would free the
    // peer while it is still used here.
    CSingleLock changes(&m_PeerChanges, TRUE);
    CDatagramIn* peer = new (std::nothrow) CDatagramIn(*address, id);
    if (!peer) return nullptr;
    if (!CDatagrams::Instance().Register(peer)) {
        peer->Release();  // it armed nothing, so the keep-alive of the id's holder stays
        return nullptr;
    }
    if (!peer->ArmKeepAlive()) {
        CDatagrams::Instance().Unregister(id);
        peer->Release();
        return nullptr;
    }
    // The registry keeps ownership: the caller ends the peer through RemoveSender, as a direct
    // Release would leave the registry pointing at freed memory.
    return static_cast<ICASSender*>(peer->QueryInterface(IID_ICASSender, VER_ICASSender));
}

BOOL CDunmarrowelEngine::RemoveSender(ICASSender*, DWORD id)
{
    CSingleLock changes(&m_PeerChanges, TRUE);
    // The id alone decides which peer goes; the sender argument is ignored.
    CDatagramIn* peer = CDatagrams::Instance().Unregister(id);
    if (!peer) return FALSE;
    // Out of the registry first, so a keep-alive that runs now finds no peer to send to; the
    // cancel then waits for it, without the registry lock, and the peer goes after.
    peer->CancelKeepAlive();
    peer->Release();
    return TRUE;
}

BOOL CDunmarrowelEngine::CreatePacket(CPacket** out, tagPacketHeader* header)
{
    if (!out) return FALSE;
    *out = nullptr;
    if (!header) return FALSE;
    header->wLength = 0;
    *out = CreateCASPacket(header);
    return *out ? TRUE : FALSE;
}

void* CDunmarrowelEngine::QuerySocketEngine(const GUID& riid, DWORD version)
{
    return CUDPSocketEngine::Instance().QueryInterface(riid, version);
}

BOOL CDunmarrowelEngine::SendPacket(DWORD id, CPacket* packet, BOOL keep)
{
    if (!packet) return FALSE;
    BOOL sent = FALSE;
    try {
        CBuffer bytes;
        if (packet->EncodeBody(&bytes)) sent = SendData(id, bytes.m_pData, bytes.m_dwLength);
    } catch (CException* e) {
        e->Delete();
    }
    // Reached after a CException too, so with keep FALSE the packet is given up whether or not it
    // was sent.
    if (!keep) packet->Release();
    return sent;
}

BOOL CDunmarrowelEngine::SendData(DWORD id, const void* data, DWORD n)
{
    BYTE datagram[CCASReader::kMaxDatagram];
    // Encoded before the peer is looked up, so the cipher runs outside the registry lock.
    const DWORD length = CCASReader::Instance().WriteDatagram(data, n, datagram);
    if (!length) return FALSE;
    // The UDP engine copies the bytes before posting the send, so this stack buffer may go while
    // the send is pending.
    return CDatagrams::Instance().WithPeer(id, [&](CDatagramIn* peer) { return peer->SendTo(datagram, length); });
}

int CDunmarrowelEngine::GetSenderCount() { return CDatagrams::Instance().GetCount(); }

void* CreateDunmarrowelEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return &CDunmarrowelEngine::Instance(); }, riid, version);
}
