// The helpers of the link to the host's service engine that the login view's and the hall's
// CApplyService share: the engine's socket interfaces, the proxy of the settings, a connect
// armed with EVENT_CONNECT, packets made, sent and closed, and the trace line of a peer.
//   namespace hostlink
#pragma once

#include <windows.h>

#include "netkernel/EventService.h"
#include "netkernel/TCPClient.h"
#include "platform/CString.h"

class CHttpRequest;
class CPacket;
class ITCPSocketEngine;
class ITCPSocketEngine2;

namespace hostlink {

// The interfaces of the engine the host's record holds; null while it holds none.
ITCPSocketEngine* SocketEngine();
ITCPSocketEngine2* SocketEngine2();

// The proxy of the settings as an item option: its type shifted left by 12.
DWORD ProxyOption();
// The Basic credentials of the proxy user as one line (no line breaks inside a header).
CString ProxyBasicCredentials(const char* user, const char* password);
// The HTTP CONNECT request's callback: both authorization headers when the settings name a
// proxy user, none otherwise.
int AddProxyCredentials(CHttpRequest* request);

// A new packet of the engine with only the command set and the body written; null without an
// engine or when the body does not fit.
CPacket* MakePacket(DWORD command, const void* body, UINT size);
// Queues the packet on item id; the engine releases it, and so does this without an engine.
BOOL SendPacket(CPacket* packet, DWORD id);
// Ends the link of item id when there is one.
void CloseSocket(DWORD id);

// Arms EVENT_CONNECT of item id (callback and parameter, timeoutMs; 0 runs it at once), then
// calls connect(item); when that fails at once, the event is cancelled and the item released.
template <class Connect>
BOOL ConnectWithEvent(CTCPClient* item, DWORD id, EVENT_CALLBACK callback, DWORD timeoutMs, DWORD_PTR parameter,
                      Connect connect)
{
    CEventService::CreateEventA(EVENT_CONNECT, id, callback, timeoutMs, parameter);
    if (connect(item)) return TRUE;
    CEventService::ResetEvent(EVENT_CONNECT, id);
    item->Release();
    return FALSE;
}

// The kernel log's trace line of a link that came up (connected) or went down.
void LogPeer(CTCPClient* connection, bool connected);

}  // namespace hostlink
