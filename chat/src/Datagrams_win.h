// CDatagramIn: one chat peer with its keep-alive; CDatagrams: the library's peer registry.
#pragma once

#include <winsock2.h>

#include <unordered_map>
#include <vector>

#include "chat/DunmarrowelEngine.h"
#include "common/ArrayTemplate.h"
#include "platform/CriticalSection.h"

// A registered peer. The registry owns it; its keep-alive is an event of the kernel's event
// service under (EVENT_KEEP_ALIVE, id) whose parameter is the peer.
class CDatagramIn : public ICASSender {
public:
    CDatagramIn(const sockaddr_in& peer, DWORD id);

    // Deletes the peer.
    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;
    // Through the UDP engine's SendPacket under this peer's id.
    BOOL SendPacket(CPacket* packet, BOOL keep) override;

    // Cancels the keep-alive it armed.
    virtual ~CDatagramIn();
    // Datagram bytes to this peer's address through the UDP engine.
    virtual BOOL SendTo(const void* data, DWORD n);
    // Arms the 30-second keep-alive; FALSE when the event service cannot.
    virtual BOOL ArmKeepAlive();
    // Cancels the keep-alive, waiting for one that is being sent; does nothing when this peer
    // never armed one (another peer may hold the id).
    virtual void CancelKeepAlive();

    const sockaddr_in& GetAddress() const { return m_addrPeer; }
    DWORD GetID() const { return m_dwID; }

private:
    sockaddr_in m_addrPeer;
    DWORD m_dwID;
    bool m_bArmed;
};

// Peers by address (a list whose entries keep the id in their spare bytes) and by id.
class CDatagrams {
public:
    // The library's registry, made when the library is loaded.
    static CDatagrams& Instance();

    // Enters the peer; FALSE, with nothing changed, when its address (family, port and IPv4
    // address) or its id is registered already.
    BOOL Register(CDatagramIn* peer);
    // Takes the peer of id out and hands it to the caller, who ends it; null when none.
    CDatagramIn* Unregister(DWORD id);
    // Takes every peer out.
    std::vector<CDatagramIn*> TakeAll();
    // Runs send on the peer of id with the registry lock held, so no removal can free the peer
    // under it; FALSE for an unknown id.
    template <class Send>
    BOOL WithPeer(DWORD id, Send send)
    {
        CSingleLock hold(&m_Lock, TRUE);
        auto found = m_Peers.find(id);
        return found == m_Peers.end() ? FALSE : send(found->second);
    }
    int GetCount();

private:
    int FindAddress(const sockaddr_in& address) const;

    CCriticalSection m_Lock;
    CArrayTemplate<sockaddr_in> m_Addresses;
    std::unordered_map<DWORD, CDatagramIn*> m_Peers;
};
