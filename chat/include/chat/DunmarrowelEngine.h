// IDunmarrowelEngine, ICASSender and CreateDunmarrowelEngine: the chat engine with its peers
// as game programs reach it.
#pragma once

#include <winsock2.h>

#include "chat/Api.h"
#include "common/PacketHeader.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CPacket;

inline constexpr GUID IID_IDunmarrowelEngine = {0x550d6b57, 0x5a96, 0x4505,
                                                {0xa5, 0xe2, 0x42, 0xd3, 0x43, 0x84, 0x70, 0x76}};
inline constexpr GUID IID_ICASSender = {0x9754b7ae, 0xa1e6, 0x4860, {0xbe, 0x75, 0x14, 0x6e, 0x6b, 0x1f, 0x6b, 0xd3}};
constexpr DWORD VER_IDunmarrowelEngine = INTERFACE_VERSION;
constexpr DWORD VER_ICASSender = INTERFACE_VERSION;

// A registered chat peer. Slot order: Release, QueryInterface, SendPacket. The registry owns
// it: a game ends a peer with IDunmarrowelEngine::RemoveSender, not with Release.
class ICASSender : public IUnknownEx {
public:
    // Sends the packet to this peer as one datagram; releases it unless keep. FALSE when it
    // could not be sent (as ICASSocketEngine::SendPacket).
    virtual BOOL SendPacket(CPacket* packet, BOOL keep) = 0;

protected:
    ~ICASSender() = default;
};

// Slot order: Release, QueryInterface, CreateSender, RemoveSender, CreatePacket.
class IDunmarrowelEngine : public IUnknownEx {
public:
    // Registers a peer for the IPv4 address and id and starts its 30-second keep-alive; null
    // when the address or the id is registered already, or no peer can be made.
    virtual ICASSender* CreateSender(const sockaddr_in* peer, DWORD id) = 0;
    // Ends the peer of id: its keep-alive stops (a keep-alive being sent finishes first) and
    // it is freed. The first argument is not looked at. FALSE for an unknown id.
    virtual BOOL RemoveSender(ICASSender* unused, DWORD id) = 0;
    // Writes "KQ" and a length of 0 into the caller's header and stores in *out a new chat
    // packet with a copy of it, which the caller sends or releases; FALSE when none was made.
    virtual BOOL CreatePacket(CPacket** out, tagPacketHeader* header) = 0;

protected:
    ~IDunmarrowelEngine() = default;
};

// The library's chat engine under the version rule, or null.
extern "C" DUNMARROWEL_API void* CreateDunmarrowelEngine(const GUID& riid, DWORD version);
