// ICASSocketEngine, ICASSocketSink and CreateCASSocketEngine: the chat library's one UDP socket
// as game programs reach it.
#pragma once

#include <winsock2.h>

#include "chat/Api.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CPacket;

inline constexpr GUID IID_ICASSocketEngine = {0x26a55ac6, 0x3923, 0x40b9,
                                              {0x89, 0x49, 0x98, 0x0b, 0x9f, 0x99, 0x6d, 0xf1}};
constexpr DWORD VER_ICASSocketEngine = INTERFACE_VERSION;

// Implemented by the game program: every chat packet that arrives, on a completion thread of
// the networking kernel, one at a time. The packet stays the engine's and is released when
// OnReceive returns. No base interface.
class ICASSocketSink {
public:
    virtual void OnReceive(const sockaddr_in* from, CPacket* packet) = 0;

protected:
    ~ICASSocketSink() = default;
};

// Slot order: Release, QueryInterface, Start, Stop, SendPacket, SetSink.
class ICASSocketEngine : public IUnknownEx {
public:
    // Binds the socket to port (0: one the system chooses) on address (dotted text or a name),
    // stopping a running socket first, and starts receiving. FALSE, with no socket left open,
    // when the address does not resolve or the socket cannot be made, bound or attached.
    virtual BOOL Start(WORD port, const char* address) = 0;
    // Closes a running socket and waits until its last operation has completed, so no sink
    // call runs once it returns; TRUE. Never from inside OnReceive.
    virtual BOOL Stop() = 0;
    // Encodes the packet and sends it as one datagram to the chat peer registered under id;
    // releases the packet unless keep, whatever happened. FALSE when the packet cannot be
    // encoded, the id is unknown, the datagram would be too long or the send fails at once.
    virtual BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep) = 0;
    // Where received packets go (null: nowhere); TRUE.
    virtual BOOL SetSink(ICASSocketSink* sink) = 0;

protected:
    ~ICASSocketEngine() = default;
};

// The library's UDP socket engine under the version rule, or null.
extern "C" DUNMARROWEL_API void* CreateCASSocketEngine(const GUID& riid, DWORD version);
