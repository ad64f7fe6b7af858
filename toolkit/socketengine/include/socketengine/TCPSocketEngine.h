// The TCP socket engine's interfaces, shared by every library that carries one and by their
// callers: ITCPSocketEngine, ITCPSocketEngine2, ITCPSocketCreator and their interface ids.
// Header only: a caller includes it without linking the library that implements it.
#pragma once

#if defined(_WIN32)
#include <winsock2.h>
#endif

#include "platform/Types.h"
#include "toolkit/Component.h"

#if !defined(_WIN32)
typedef UINT_PTR SOCKET;
struct sockaddr_in;
#endif

// The networking kernel's connection and sink (netkernel/TCPClient.h) and its queue sink
// (netkernel/QueueService.h): pointers only here, so a caller needs the kernel's headers only
// where it calls them.
class CPacket;
class CTCPClient;
class CTCPSocketItem;
class ITCPSocketSink;
class IQueueServiceSink;

inline constexpr GUID IID_ITCPSocketEngine = {0x82c28e18, 0x2dde, 0x43e8,
                                              {0xbc, 0x1d, 0x4f, 0x09, 0xf0, 0x60, 0xd8, 0x27}};
inline constexpr GUID IID_ITCPSocketEngine2 = {0x7fd52fb1, 0x3282, 0x4e38,
                                               {0x8c, 0xf6, 0xca, 0x0c, 0x57, 0x29, 0x43, 0x90}};
inline constexpr GUID IID_ITCPSocketCreator = {0x56177013, 0x10e4, 0x4117,
                                               {0xaf, 0x7c, 0x13, 0xdc, 0x64, 0x2c, 0x71, 0x1f}};

// The engine answers this id with its queue-sink part.
inline constexpr GUID IID_IQueueServiceSink = {0x64a262ff, 0x2098, 0x4863,
                                               {0xa3, 0x1b, 0x8e, 0xc0, 0x8e, 0x28, 0x9e, 0x7e}};

constexpr DWORD VER_ITCPSocketEngine = INTERFACE_VERSION;
constexpr DWORD VER_ITCPSocketEngine2 = INTERFACE_VERSION;
constexpr DWORD VER_ITCPSocketCreator = INTERFACE_VERSION;
constexpr DWORD VER_IQueueServiceSink = INTERFACE_VERSION;

// Connections by a 32-bit id, with sends queued to a thread of the engine.
class ITCPSocketEngine : public IUnknownEx {
public:
    // Queues a copy of the bytes for the connection id; FALSE while the engine is stopped.
    virtual BOOL SendData(DWORD id, const void* data, DWORD length) = 0;
    // Encodes the packet and queues its bytes; the packet is released unless keep, whatever
    // the result.
    virtual BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep) = 0;
    // Ends the link of the connection id.
    virtual BOOL CloseSocket(DWORD id) = 0;
    // The connection registered under id, or null. Valid only while the connection lives.
    virtual CTCPClient* GetSocketItem(DWORD id, BOOL create, int kind) = 0;
    // Starts and stops are counted and must be paired.
    virtual BOOL StartService() = 0;
    virtual BOOL StopService() = 0;
    virtual ~ITCPSocketEngine() {}
};

class ITCPSocketEngine2 : public IUnknownEx {
public:
    // The connection under id, made on demand by engines that create items (option: the proxy
    // type shifted left by 12), reporting to sink.
    virtual CTCPClient* GetSocketItem(DWORD id, BOOL create, DWORD option, ITCPSocketSink* sink) = 0;
    // Removes the connection's id from the engine; TRUE when it was registered.
    virtual BOOL RemoveSocketItem(CTCPClient* connection) = 0;
    // The number of registered connections.
    virtual int GetSocketCount() = 0;

protected:
    ~ITCPSocketEngine2() = default;
};

// Wraps an accepted socket into a registered connection.
class ITCPSocketCreator : public IUnknownEx {
public:
    // The new connection, or null (the socket is then closed).
    virtual CTCPSocketItem* CreateSocketItem(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink) = 0;

protected:
    ~ITCPSocketCreator() = default;
};
