// CDunmarrowelEngine: the chat engine, its peers and their keep-alives.
#pragma once

#include "chat/Api.h"
#include "chat/DunmarrowelEngine.h"
#include "platform/CriticalSection.h"

// Peers are kept in the library's registry by address and by id; every send finds its peer by
// id under the registry lock. Creations and removals of peers run one at a time, so a removal
// that waits for its peer's running keep-alive cannot cross a new peer under the same id.
class DUNMARROWEL_API CDunmarrowelEngine : public IDunmarrowelEngine {
public:
    enum : DWORD { kKeepAliveMs = 30000 };

    CDunmarrowelEngine();

    // The library's engine, made on first use and kept until the process ends.
    static CDunmarrowelEngine& Instance();

    // The engine lives as long as the library: Release does nothing.
    void Release() override;
    // Answers IDunmarrowelEngine and IUnknownEx under the version rule.
    void* QueryInterface(const GUID& riid, DWORD version) override;
    ICASSender* CreateSender(const sockaddr_in* peer, DWORD id) override;
    BOOL RemoveSender(ICASSender* unused, DWORD id) override;
    BOOL CreatePacket(CPacket** out, tagPacketHeader* header) override;

    // Releases every registered peer.
    virtual ~CDunmarrowelEngine();
    // The UDP socket engine's QueryInterface.
    virtual void* QuerySocketEngine(const GUID& riid, DWORD version);
    // Encodes the packet and sends its bytes with SendData; releases it unless keep. The
    // result is SendData's, FALSE when the packet does not encode.
    virtual BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep);
    // Packet bytes to one datagram for the peer of id. FALSE for an unknown id, bytes that
    // cannot travel as one datagram, or a send the socket refuses at once.
    virtual BOOL SendData(DWORD id, const void* data, DWORD n);

    // The number of registered peers.
    int GetSenderCount();

private:
    CCriticalSection m_PeerChanges;  // creations and removals of peers, one at a time
};
