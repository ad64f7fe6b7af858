// The host engine's proxied socket items. Both reach the server through the proxy of the
// program's settings (tagHostRoute) whichever way the caller drives them:
// - the login view connects to the proxy itself (an HTTP CONNECT request it builds, or a
//   connect to the SOCKS5 proxy followed by its greeting);
// - the hall connects the item straight to the server's address.
// A connect to the proxy's own address is taken as the first kind; any other address is
// the tunnel's end and the item opens the tunnel to it. The sink hears OnConnected only once
// the tunnel is open, and the link's frames travel through it as on a direct item.
//   CHostHttpItem, CHostSocksItem
#pragma once

#include <atomic>
#include <string>

#include "hostengine/HostSocketItem_win.h"
#include "host/HostEngine.h"

// True when peer is the proxy of the route.
bool IsProxyAddress(const tagHostRoute& route, const sockaddr_in* peer);

class CHostHttpItem : public CHostFramedItem<CHttpRequest> {
public:
    CHostHttpItem(ITCPSocketSink* sink, CHostItemOwner* owner, const tagHostRoute& route);

    using CHostFramedItem<CHttpRequest>::ConnectTo;
    BOOL ConnectTo(const sockaddr_in* peer, BOOL blocking) override;

private:
    // Adds the proxy's Basic credentials of the route to a request the item built itself.
    static int AddCredentials(CHttpRequest* request);

    tagHostRoute m_route;
    bool m_bOpeningOwnRequest;  // set while Execute runs the request the item built itself
};

// SOCKS5 (RFC 1928) with no authentication or with user name and password (RFC 1929), to an
// IPv4 address. Bytes the sink sends before the tunnel is open wait for it, except a SOCKS5
// greeting of the caller's own, which the item's handshake replaces.
class CHostSocksItem : public CHostFramedItem<CTCPClient> {
public:
    CHostSocksItem(ITCPSocketSink* sink, CHostItemOwner* owner, const tagHostRoute& route);

    using CHostFramedItem<CTCPClient>::ConnectTo;
    BOOL ConnectTo(const sockaddr_in* peer, BOOL blocking) override;
    using CHostFramedItem<CTCPClient>::SendPacket;
    BOOL SendPacket(const void* data, DWORD length) override;
    CPacket* ReadBuffer(CBuffer* input) override;

protected:
    // The link to the proxy came up: the handshake starts (the sink hears nothing yet).
    void OnConnected() override;

private:
    enum class Stage { Greeting, Authenticating, Connecting, Open };

    // Reads the proxy's answers at the front of input; false when the proxy refused or spoke
    // something else.
    bool Handshake(CBuffer* input);
    void SendConnectRequest();
    void OpenTunnel();

    tagHostRoute m_route;
    sockaddr_in m_target;
    std::atomic<Stage> m_stage;  // moved on by the completion thread, read by senders
    CCriticalSection m_pendingLock;  // the stage's Open step and the bytes waiting for it
    std::string m_pending;
};
