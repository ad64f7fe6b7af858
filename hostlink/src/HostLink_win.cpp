/*
 * Gives its callers a thin layer over the host's socket engine. The engine is asked for through
 * theApp on every call instead of being kept, so the functions that use it test for null each
 * time. A packet goes from MakePacket to SendPacket, which hands it to the engine or releases it;
 * CloseSocket finds the link again by item id. The proxy helpers read Settings at the moment of
 * the call.
 */
#include "hostlink/HostLink_win.h"

#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "common/StringUtils.h"
#include "host/OstravineApp.h"
#include "host/Settings.h"
#include "netkernel/HttpRequest.h"
#include "socketengine/TCPSocketEngine.h"

namespace hostlink {

namespace {

CString DottedPeer(CTCPClient* connection)
{
    const sockaddr_in* peer = connection ? connection->GetPeerAddr() : nullptr;
    return peer ? CString(inet_ntoa(peer->sin_addr)) : CString("0.0.0.0");
}

int PeerPort(CTCPClient* connection)
{
    const sockaddr_in* peer = connection ? connection->GetPeerAddr() : nullptr;
    // The port is stored in network byte order: the bytes 1F 90 become 8080.
    return peer ? ntohs(peer->sin_port) : 0;
}

}  // namespace

ITCPSocketEngine* SocketEngine()
{
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    return engine ? static_cast<ITCPSocketEngine*>(engine->QuerySocketEngine(IID_ITCPSocketEngine, VER_ITCPSocketEngine))
                  : nullptr;
}

ITCPSocketEngine2* SocketEngine2()
{
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    return engine ? static_cast<ITCPSocketEngine2*>(engine->QuerySocketEngine(IID_ITCPSocketEngine2, VER_ITCPSocketEngine2))
                  : nullptr;
}

// Type 2, for example, gives 0x2000.
DWORD ProxyOption() { return static_cast<DWORD>(Settings.m_cbProxyType) << 12; }

CString ProxyBasicCredentials(const char* user, const char* password)
{
    CString clear = CString(user) + ":" + password;
    CString encoded = CStringUtils::BinToBase64(reinterpret_cast<const BYTE*>(clear.GetString()), clear.GetLength());
    encoded.Remove('\r');
    encoded.Remove('\n');
    return "Basic " + encoded;
}

int AddProxyCredentials(CHttpRequest* request)
{
    if (!request) return HTTP_CALLBACK_FAILED;
    if (!Settings.m_strProxyUser.IsEmpty()) {
        CString credentials = ProxyBasicCredentials(Settings.m_strProxyUser, Settings.m_strProxyPassword);
        request->AddHeader("Authorization", credentials);
        request->AddHeader("Proxy-Authorization", credentials);
    }
    request->PostData(nullptr, "text; charset=utf-8");
    return HTTP_CALLBACK_CONTINUE;
}

CPacket* MakePacket(DWORD command, const void* body, UINT size)
{
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    tagPacketHeader header{};
    header.dwCommand = command;
    CPacket* packet = nullptr;
    if (!engine || !engine->CreatePacket(&packet, header) || !packet) return nullptr;
    // An empty body is not written, so body may be null when size is 0. After a failed write the
    // packet is still owned here and must be released.
    if (size && !packet->WriteValue(const_cast<void*>(body), size)) {
        packet->Release();
        return nullptr;
    }
    return packet;
}

BOOL SendPacket(CPacket* packet, DWORD id)
{
    // A null packet is accepted, so MakePacket's result can be passed on unchecked.
    if (!packet) return FALSE;
    ITCPSocketEngine* engine = SocketEngine();
    if (!engine) {
        packet->Release();
        return FALSE;
    }
    return engine->SendPacket(id, packet, FALSE);
}

void CloseSocket(DWORD id)
{
    ITCPSocketEngine* engine = SocketEngine();
    if (CTCPClient* item = engine ? engine->GetSocketItem(id, FALSE, 0) : nullptr) item->Destroy(0);
}

void LogPeer(CTCPClient* connection, bool connected)
{
    CEventService::Message(LOG_TRACE,
                           connected ? "对象[N/A]请求网络连接: 请稍等! 通道建立于[%s:%i]"
                                     : "对象[N/A]请求断开连接: 请稍等! 通道建立于[%s:%i]",
                           DottedPeer(connection).GetString(), PeerPort(connection));
}

}  // namespace hostlink
