// IHostEngine: the host's service engine, which carries the logon and apply-service links.
// The login view creates it through the application object's engine record.
#pragma once

#include "common/PacketHeader.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CPacket;

inline constexpr GUID IID_IHostEngine = {0x5b0f3c2e, 0x8d41, 0x4a97,
                                         {0x9c, 0x26, 0x71, 0xe4, 0x0a, 0xb3, 0x58, 0x1d}};
constexpr DWORD VER_IHostEngine = INTERFACE_VERSION;

// The library and creator function of the engine, beside the program.
#define HOST_ENGINE_MODULE "OstravineEngine.dll"
#define HOST_ENGINE_CREATOR "CreateHostEngine"

// The way to the service's servers as the program's settings give it. The engine asks the
// program for it (the program's export HOST_ROUTE_EXPORT, a HOST_ROUTE_FUNCTION) whenever it
// makes a proxied socket item. Without the export no SOCKS5 item can be made, and an HTTP
// CONNECT item carries only a request its caller builds itself.
struct tagHostRoute {
    BYTE cbProxyType;            // 0 none, 1 HTTP CONNECT, 2 SOCKS5
    char szProxyHost[256];
    WORD wProxyPort;
    char szProxyUser[256];       // empty: no authentication
    char szProxyPassword[256];
    char szServerHost[256];      // the logon and apply-service server
    WORD wServerPort;
};
typedef BOOL (*HOST_ROUTE_FUNCTION)(tagHostRoute* route);
#define HOST_ROUTE_EXPORT "OstravineGetRoute"

class IHostEngine : public IUnknownEx {
public:
    // Starts the socket engine (starts are counted; the first one starts the threads). TRUE
    // when it runs.
    virtual BOOL Start() = 0;
    // Matches one Start; the last one closes every connection and stops the threads. A stop
    // without a start does nothing.
    virtual void Stop() = 0;
    // The socket engine: IID_ITCPSocketEngine gives its ITCPSocketEngine, IID_ITCPSocketEngine2
    // its ITCPSocketEngine2 (socketengine/TCPSocketEngine.h); null for another id or a version
    // that fails the rule.
    virtual void* QuerySocketEngine(const GUID& riid, DWORD version) = 0;
    // A new empty packet made from the header (callers set only dwCommand) into *packet: a
    // CPacket that is also a tagPacketHeader, with WriteValue, ReadValue, WriteString and
    // ReadString on its body. The caller owns it (Release). FALSE, with *packet null, when
    // none can be made.
    virtual BOOL CreatePacket(CPacket** packet, const tagPacketHeader& header) = 0;

protected:
    ~IHostEngine() = default;
};
