// ISessionSink: what a game program implements for one connection's session.
#pragma once

#include "platform/Types.h"
#include "toolkit/Component.h"

class CPacket;
class CTCPClient;

inline constexpr GUID IID_ISessionSink = {0x8bdb5411, 0xd04a, 0x47e5, {0xb7, 0x26, 0x59, 0xf1, 0xf7, 0x71, 0x2d, 0xe2}};
constexpr DWORD VER_ISessionSink = INTERFACE_VERSION;

// Registered under a connection id with IMorwenthalEngine::AddSession. On every event the
// library asks the registered object's QueryInterface for this interface (IID_ISessionSink,
// VER_ISessionSink) and calls the result. Calls come on the networking kernel's threads.
// Slot order: Release, QueryInterface, OnPacket, OnReserved, OnClose.
class ISessionSink : public IUnknownEx {
public:
    // A packet decoded on the connection: a plain CData that stays the library's and is
    // valid during the call only.
    virtual BOOL OnPacket(CPacket* packet, CTCPClient* connection) = 0;
    // Never called by the library.
    virtual void OnReserved() {}
    // Once, when the connection of id drops; the session's registration goes after it
    // returns (unless the call registered a new sink for the id).
    virtual BOOL OnClose(DWORD id, CTCPClient* connection) = 0;

protected:
    ~ISessionSink() = default;
};
