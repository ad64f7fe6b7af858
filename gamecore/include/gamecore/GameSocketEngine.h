// The game kernel library's own TCP socket engine: a client engine for game servers whose
// connections read game frames. Its interfaces live in the namespace gamecore, apart from the
// data engine's of the same names (both libraries may be in one process).
//   gamecore::ITCPSocketEngine, gamecore::ITCPSocketEngine2, CreateTCPSocketEngine
#pragma once

#include "socketengine/TCPSocketEngine.h"
#include "gamecore/Api.h"

namespace gamecore {

inline constexpr GUID IID_ITCPSocketEngine = {0x249c9dcb, 0x266f, 0x4758, {0x85, 0x1c, 0xe7, 0xeb, 0xe4, 0x5c, 0xe5, 0x96}};
inline constexpr GUID IID_ITCPSocketEngine2 = {0x642d3b9c, 0xc853, 0x422d, {0xa9, 0xf5, 0x83, 0x45, 0x12, 0x07, 0x7b, 0x3d}};
constexpr DWORD VER_ITCPSocketEngine = INTERFACE_VERSION;
constexpr DWORD VER_ITCPSocketEngine2 = INTERFACE_VERSION;

// Connection kinds of GetSocketItem.
constexpr int SOCKET_ITEM_GAME = 0;  // reads game frames
constexpr int SOCKET_ITEM_HTTP = 1;  // a connection through an HTTP CONNECT proxy

// The shared engine interface (the engine also answers the shared IID_ITCPSocketEngine with
// it) with two operations of its own. Ids are the caller's: a connection is made on demand
// under the id it names, reports to the engine, and its packets and drop go to the session of
// its id. Sends and closes run under the kernel lock (IMorwenthalEngine::GetLock).
//   SendPacket: the packet's frame is queued; it is released unless keep, sent or not.
//   CloseSocket: ends the id's link; 1, or 0 when the id has no connection.
//   GetSocketItem (id, create, kind): the id's connection; with create and none there, a new
//     one of kind SOCKET_ITEM_GAME or SOCKET_ITEM_HTTP bound to the id; else null.
//   StartService, StopService: counted and paired; the last stop ends every link.
class ITCPSocketEngine : public ::ITCPSocketEngine {
public:
    // The id's connection or, with create, a new plain kernel connection bound to the id and
    // holding a socket attached to the completion port (ConnectTo then uses that socket).
    virtual CTCPClient* CreateSocketClient(DWORD id, BOOL create) = 0;
    // The same without a socket: ConnectTo makes one.
    virtual CTCPClient* CreateClient(DWORD id, BOOL create) = 0;
};

class ITCPSocketEngine2 : public IUnknownEx {
public:
    // As ITCPSocketEngine::GetSocketItem, but only SOCKET_ITEM_GAME creates, and the new
    // connection reports to sink.
    virtual CTCPClient* GetSocketItem(DWORD id, BOOL create, DWORD kind, ITCPSocketSink* sink) = 0;
    // Removes the connection's id from the engine; TRUE when it was registered.
    virtual BOOL RemoveSocketItem(CTCPClient* connection) = 0;

protected:
    ~ITCPSocketEngine2() = default;
};

}  // namespace gamecore

// The creator function of the library's socket engine.
extern "C" MORWENTHAL_API void* CreateTCPSocketEngine(const GUID& riid, DWORD version);
