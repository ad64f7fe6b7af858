/*
 * Runs the socket side of a logon attempt: the engine is started first, then a link is opened
 * directly or through the configured proxy, and what arrives on it is handed to the dialog as
 * window messages. The sink methods copy packet data to the heap before posting, because the
 * packet belongs to the kernel's call. Connect and reply events take another path, through
 * LogonEventCallback. Both paths end at the dialog's window: the sink reads it from m_hTarget when
 * a packet arrives, while the callback gets the handle stored when the connect was started.
 */
#include "LogonLink_win.h"

#include <cstring>
#include <new>
#include <string>

#include "LogonDlg_win.h"
#include "LogonProtocol.h"
#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "host/OstravineApp.h"
#include "host/Settings.h"
#include "hostlink/HostLink_win.h"
#include "hostlink/PlayerValues.h"
#include "netkernel/EventService.h"
#include "netkernel/HttpRequest.h"
#include "socketengine/TCPSocketEngine.h"

namespace {

const char kEngineFailure[] = "游戏服务引擎驱动失败，请重新安装游戏大厅！";

}  // namespace

CApplyService& ApplyService()
{
    static CApplyService service;
    return service;
}

BOOL CApplyService::OnConnected(CTCPClient* connection)
{
    hostlink::LogPeer(connection, true);
    // Without a connection object the event is addressed to the logon's own item, id 1.
    CEventService::ResetEvent(EVENT_CONNECT, connection ? connection->GetSocketID() : LOGON_SOCKET_ID, 0, 0);
    return TRUE;
}

BOOL CApplyService::OnDropped(CTCPClient* connection, int)
{
    hostlink::LogPeer(connection, false);
    return TRUE;
}

BOOL CApplyService::OnPacket(CTCPClient* connection, CPacket* packet)
{
    auto* header = dynamic_cast<tagPacketHeader*>(packet);
    if (!header) return TRUE;
    if (header->dwCommand == APPLY_CMD_ATTRIBUTES) {
        // Read on the dialog's thread, which knows whose packets count.
        auto* body = new (std::nothrow) std::string(reinterpret_cast<const char*>(packet->GetBuffer()), packet->GetSize());
        // A successful post passes ownership of the string to the dialog. With no target, or when
        // the post fails, nobody else will free it, so it is deleted here.
        if (body && (!m_hTarget || !::PostMessageA(m_hTarget, WM_LOGON_VALUES, 0, reinterpret_cast<LPARAM>(body))))
            delete body;
    } else if (header->dwCommand == CMD_LOGON_REPLY) {
        // A reply shorter than its record is ignored (the reply event then times out).
        if (packet->GetSize() < sizeof(tagLogonReply)) return TRUE;
        // Exactly one record is copied, so a 40-byte packet still yields 28 bytes and the tail is
        // dropped.
        BYTE* copy = new (std::nothrow) BYTE[sizeof(tagLogonReply)];
        if (!copy) return TRUE;
        std::memcpy(copy, packet->GetBuffer(), sizeof(tagLogonReply));
        DWORD id = connection ? connection->GetSocketID() : LOGON_SOCKET_ID;
        // The block was allocated as a BYTE array, so whoever ends up owning it must release it
        // with delete[].
        if (!m_hTarget || !::PostMessageA(m_hTarget, WM_LOGON_REPLY, id, reinterpret_cast<LPARAM>(copy))) delete[] copy;
    }
    return TRUE;
}

BOOL CApplyService::StartService()
{
    if (!theApp.m_EngineHelper.GetInterface()) theApp.m_EngineHelper.CreateInstance();
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    if (engine && engine->Start()) return TRUE;
    CEventService::Message(LOG_ERROR, "%s", kEngineFailure);
    theApp.m_EngineHelper.CloseInstance();
    return FALSE;
}

void CApplyService::StopService()
{
    // The event is cancelled before the engine goes down, so a connect still pending does not time
    // out later and report to the dialog.
    CEventService::ResetEvent(EVENT_CONNECT, LOGON_SOCKET_ID);
    if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) {
        engine->Stop();
        theApp.m_EngineHelper.CloseInstance();
    }
}

ITCPSocketEngine* CApplyService::SocketEngine() { return hostlink::SocketEngine(); }

void CApplyService::CloseSocket(DWORD id) { hostlink::CloseSocket(id); }

BOOL CApplyService::SendPacket(CPacket* packet, DWORD id) { return hostlink::SendPacket(packet, id); }

BOOL CApplyService::ConnectWithEvent(DWORD address, WORD port, DWORD id)
{
    return ConnectViaProxy(address, port, id);
}

BOOL CApplyService::ConnectViaProxy(DWORD address, WORD port, DWORD id)
{
    ITCPSocketEngine2* sockets = hostlink::SocketEngine2();
    if (!sockets) return FALSE;
    // A link left from an earlier attempt would never report a connect again.
    CloseSocket(id);
    const BYTE proxyType = Settings.m_cbProxyType;
    // Types are 0 direct, 1 HTTP and 2 SOCKS5. Larger values stop here with an error code set,
    // because the lambda below treats whatever is neither 0 nor 1 as SOCKS5.
    if (proxyType > 2) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    CTCPClient* item = sockets->GetSocketItem(id, TRUE, hostlink::ProxyOption(), this);
    if (!item) return FALSE;
    const DWORD_PTR target = reinterpret_cast<DWORD_PTR>(m_hTarget);
    // The lambda refers to this call's parameters and locals, so it is valid only while this
    // function runs. The window goes along by value: a later SetTarget does not redirect this
    // connect's event.
    return hostlink::ConnectWithEvent(item, id, LogonEventCallback, LOGON_EVENT_MS, target, [&](CTCPClient* connecting) {
        if (proxyType == 0) return connecting->ConnectTo(address, port, TRUE);
        if (proxyType == 1) return ConnectHttpProxy(connecting, address, port, id);
        return ConnectSocks5(connecting, id);
    });
}

BOOL CApplyService::ConnectHttpProxy(CTCPClient* item, DWORD address, WORD port, DWORD)
{
    // The CONNECT tunnel needs an item that is also an HTTP request; any other kind of item fails
    // the attempt here.
    auto* request = dynamic_cast<CHttpRequest*>(item);
    if (!request) return FALSE;
    CString proxy;
    proxy.Format("http://%s:%i", Settings.m_strProxyHost.GetString(), Settings.m_wProxyPort);
    in_addr server{};
    server.s_addr = address;
    CString tunnel;
    // inet_ntoa returns a buffer that its next call overwrites, so the text is formatted into the
    // CString at once.
    tunnel.Format("proxy://%s:%i", inet_ntoa(server), port);
    if (!request->CreateRequest(proxy) || !request->OpenURL(tunnel, "CONNECT", hostlink::AddProxyCredentials)) return FALSE;
    return request->Execute(0);
}

BOOL CApplyService::ConnectSocks5(CTCPClient* item, DWORD)
{
    // The engine's SOCKS5 item carries the whole exchange (RFC 1928, and RFC 1929 when the
    // settings name a user) and reports the connect once the tunnel to the server is open; the
    // greeting below tells it which methods to offer.
    static const BYTE kNoAuthentication[] = {0x05, 0x01, 0x00};
    // Version 5, the number of methods, then the methods: here two, password (2) and none (0).
    static const BYTE kWithPassword[] = {0x05, 0x02, 0x02, 0x00};
    const bool user = !Settings.m_strProxyUser.IsEmpty();
    if (!item->ConnectTo(Settings.m_strProxyHost, Settings.m_wProxyPort, FALSE)) return FALSE;
    return user ? item->SendPacket(kWithPassword, sizeof kWithPassword) : item->SendPacket(kNoAuthentication, sizeof kNoAuthentication);
}

void LogonEventCallback(WORD kind, DWORD, DWORD result, DWORD_PTR, DWORD_PTR param)
{
    HWND dialog = reinterpret_cast<HWND>(param);
    // The first two branches use up result 0, so the last one sees failures and special results. A
    // reply event with result 99, for example, is posted as WM_LOGON_EVENT with the kind in wParam
    // and 99 in lParam.
    if (kind == EVENT_CONNECT && result == 0)
        ::PostMessageA(dialog, WM_COMMAND, IDC_SEND_LOGON, 0);
    else if (kind == EVENT_LOGON_REPLY && result == 0)
        ::PostMessageA(dialog, WM_LOGON_SUCCEEDED, 0, 0);
    else if (kind == EVENT_CONNECT || kind == EVENT_LOGON_REPLY)
        ::PostMessageA(dialog, WM_LOGON_EVENT, kind, static_cast<LPARAM>(result));
}
