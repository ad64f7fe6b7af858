/*
 * Holds the registered chat peers under one lock, by id in a map and by address in a list, and the
 * two must change together. A packet sent through a peer goes to the UDP engine by id, returns
 * through the registry lookup and leaves through SendTo of the peer found. Each keep-alive event
 * creates its successor, and that chain must be cancelled before the peer is freed.
 */
#include "Datagrams_win.h"

#include <cstring>
#include <new>

#include "chat/ChatEngine.h"
#include "chat/UDPSocketEngine.h"
#include "common/PacketHeader.h"
#include "netkernel/EventService.h"
#include "platform/Exceptions.h"

namespace {

// Made when the library is loaded, so it outlives the engines, which are made on first use.
CDatagrams g_registry;

// Leaves sin_zero out: list entries keep the peer's id there, so comparing whole structures could
// miss a registered address.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// Every 30 seconds while the peer is registered: a header-only packet (command 0) to its id,
// then the same event again. The send finds the peer by id; the peer itself is not touched,
// since a removal may be waiting for this call to end before freeing it.
void OnKeepAlive(WORD kind, DWORD id, DWORD, DWORD_PTR, DWORD_PTR peer)
{
    if (!peer) return;
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    CPacket* packet = nullptr;
    if (CDunmarrowelEngine::Instance().CreatePacket(&packet, &header))
        CUDPSocketEngine::Instance().SendPacket(id, packet, FALSE);
    // Created again even when no packet could be built or sent, so one failed send does not end
    // the keep-alive.
    CEventService::CreateEventA(kind, id, &OnKeepAlive, CDunmarrowelEngine::kKeepAliveMs, peer);
}

}  // namespace

CDatagramIn::CDatagramIn(const sockaddr_in& peer, DWORD id) : m_addrPeer(peer), m_dwID(id), m_bArmed(false) {}

CDatagramIn::~CDatagramIn() { CancelKeepAlive(); }

void CDatagramIn::Release() { delete this; }

void* CDatagramIn::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<ICASSender>(this, riid, version, IID_ICASSender, VER_ICASSender)) return p;
    return QueryComponentInterface<ICASSender>(this, riid, version, IID_IUnknownEx, VER_ICASSender);
}

BOOL CDatagramIn::SendPacket(CPacket* packet, BOOL keep)
{
    return CUDPSocketEngine::Instance().SendPacket(m_dwID, packet, keep);
}

BOOL CDatagramIn::SendTo(const void* data, DWORD n)
{
    return CUDPSocketEngine::Instance().SendTo(&m_addrPeer, data, n);
}

BOOL CDatagramIn::ArmKeepAlive()
{
    m_bArmed = CEventService::CreateEventA(EVENT_KEEP_ALIVE, m_dwID, &OnKeepAlive, CDunmarrowelEngine::kKeepAliveMs,
                                           reinterpret_cast<DWORD_PTR>(this)) != FALSE;
    return m_bArmed ? TRUE : FALSE;
}

void CDatagramIn::CancelKeepAlive()
{
    // Events are keyed by id, so without this check a peer refused as a duplicate would cancel the
    // event of the one holding the id.
    if (!m_bArmed) return;
    CEventService::ResetEvent(EVENT_KEEP_ALIVE, m_dwID);
    m_bArmed = false;
}

CDatagrams& CDatagrams::Instance() { return g_registry; }

int CDatagrams::FindAddress(const sockaddr_in& address) const
{
    for (int i = 0; i < m_Addresses.GetCount(); ++i)
        if (SameAddress(m_Addresses[i], address)) return i;
    return -1;
}

BOOL CDatagrams::Register(CDatagramIn* peer)
{
    CSingleLock hold(&m_Lock, TRUE);
    // Either key alone refuses the peer: with id 7 on port 4000 entered, id 8 on the same host and
    // port is refused, but on port 4001 it is entered.
    if (m_Peers.count(peer->GetID()) || FindAddress(peer->GetAddress()) >= 0) return FALSE;
    sockaddr_in entry = peer->GetAddress();
    const DWORD id = peer->GetID();
    // The id goes into a copy, so the address the peer itself sends to stays as it was.
    std::memcpy(entry.sin_zero, &id, sizeof id);
    try {
        m_Peers.emplace(id, peer);
        m_Addresses.Add(entry);
    } catch (CException* e) {
        e->Delete();
        // The map entry went in before the list failed, so it is taken back.
        m_Peers.erase(id);
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

CDatagramIn* CDatagrams::Unregister(DWORD id)
{
    CSingleLock hold(&m_Lock, TRUE);
    auto found = m_Peers.find(id);
    if (found == m_Peers.end()) return nullptr;
    CDatagramIn* peer = found->second;
    const int at = FindAddress(peer->GetAddress());
    if (at >= 0) m_Addresses.RemoveAt(at);
    m_Peers.erase(found);
    return peer;
}

std::vector<CDatagramIn*> CDatagrams::TakeAll()
{
    CSingleLock hold(&m_Lock, TRUE);
    std::vector<CDatagramIn*> peers;
    // Room is made before anything is cleared, so running out of memory here leaves the registry
    // whole.
    peers.reserve(m_Peers.size());
    for (const auto& entry : m_Peers) peers.push_back(entry.second);
    m_Peers.clear();
    m_Addresses.RemoveAll();
    return peers;
}

int CDatagrams::GetCount()
{
    CSingleLock hold(&m_Lock, TRUE);
    return static_cast<int>(m_Peers.size());
}
