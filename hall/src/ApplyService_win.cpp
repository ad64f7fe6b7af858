#include "ApplyService_win.h"

#include <cstring>
#include <memory>
#include <new>

#include "ApplyValues.h"
#include "FrameMessages.h"
#include "MainFrame_win.h"
#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "dataengine/TCPSocketEngine.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"

namespace {

CString DottedPeer(CTCPClient* connection)
{
    const sockaddr_in* peer = connection ? connection->GetPeerAddr() : nullptr;
    return peer ? CString(inet_ntoa(peer->sin_addr)) : CString("0.0.0.0");
}

int PeerPort(CTCPClient* connection) { return connection ? ntohs(connection->GetPeerAddr()->sin_port) : 0; }

// The proxy of the settings as the engine's item option, the same way as the logon's link.
DWORD ProxyOption() { return static_cast<DWORD>(Settings.m_cbProxyType) << 12; }

}  // namespace

CApplyService& ApplyService()
{
    static CApplyService service;
    return service;
}

ITCPSocketEngine* CApplyService::SocketEngine()
{
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    return engine ? static_cast<ITCPSocketEngine*>(engine->QuerySocketEngine(IID_ITCPSocketEngine, VER_ITCPSocketEngine))
                  : nullptr;
}

ITCPSocketEngine2* CApplyService::SocketEngine2()
{
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    return engine ? static_cast<ITCPSocketEngine2*>(engine->QuerySocketEngine(IID_ITCPSocketEngine2, VER_ITCPSocketEngine2))
                  : nullptr;
}

void CApplyService::StopService()
{
    CEventService::ResetEvent(EVENT_CONNECT, APPLY_SOCKET_ID);
    if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) {
        engine->Stop();
        theApp.m_EngineHelper.CloseInstance();
    }
}

CPacket* CApplyService::MakePacket(DWORD command, const void* body, UINT size)
{
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    tagPacketHeader header{};
    header.dwCommand = command;
    CPacket* packet = nullptr;
    if (!engine || !engine->CreatePacket(&packet, header) || !packet) return nullptr;
    if (size && !packet->WriteValue(const_cast<void*>(body), size)) {
        packet->Release();
        return nullptr;
    }
    return packet;
}

BOOL CApplyService::SendPacket(CPacket* packet, DWORD id)
{
    if (!packet) return FALSE;
    ITCPSocketEngine* engine = SocketEngine();
    if (!engine) {
        packet->Release();
        return FALSE;
    }
    return engine->SendPacket(id, packet, FALSE);
}

void CApplyService::CloseSocket(DWORD id)
{
    ITCPSocketEngine* engine = SocketEngine();
    if (CTCPClient* item = engine ? engine->GetSocketItem(id, FALSE, 0) : nullptr) item->Destroy(0);
}

BOOL CApplyService::Connect(const char* host, WORD port)
{
    ITCPSocketEngine* engine = SocketEngine();
    ITCPSocketEngine2* items = SocketEngine2();
    if (!engine || !items) return FALSE;
    if (engine->GetSocketItem(APPLY_SOCKET_ID, FALSE, 0)) {
        GetMainFrame()->SendApplyUserId();
        if (TakeFirstConnect()) GetMainFrame()->SendApplyInitRequest();
        return TRUE;
    }
    CTCPClient* item = items->GetSocketItem(APPLY_SOCKET_ID, TRUE, ProxyOption(), this);
    if (!item) return FALSE;
    // The connect is not waited for: the window stays responsive, and the sink sends the
    // requests once the link is up.
    if (!item->ConnectTo(host, port, FALSE)) {
        item->Release();
        return FALSE;
    }
    return TRUE;
}

BOOL CApplyService::ConnectWithEvent(const char* host, WORD port, DWORD id, EVENT_CALLBACK callback,
                                     DWORD_PTR parameter)
{
    return ConnectAddrWithEvent(CConnection::TranslateAddr(host), port, id, callback, parameter);
}

BOOL CApplyService::ConnectAddrWithEvent(DWORD address, WORD port, DWORD id, EVENT_CALLBACK callback,
                                         DWORD_PTR parameter)
{
    ITCPSocketEngine* engine = SocketEngine();
    ITCPSocketEngine2* items = SocketEngine2();
    if (!engine || !items) return FALSE;
    if (engine->GetSocketItem(id, FALSE, 0)) return CEventService::CreateEventA(EVENT_CONNECT, id, callback, 0, parameter);
    CTCPClient* item = items->GetSocketItem(id, TRUE, ProxyOption(), this);
    if (!item) return FALSE;
    CEventService::CreateEventA(EVENT_CONNECT, id, callback, APPLY_EVENT_MS, parameter);
    if (!item->ConnectTo(address, port, FALSE)) {
        CEventService::ResetEvent(EVENT_CONNECT, id);
        item->Release();
        return FALSE;
    }
    return TRUE;
}

BOOL CApplyService::OnConnected(CTCPClient* connection)
{
    CEventService::Message(LOG_TRACE, "对象[N/A]请求网络连接: 请稍等! 通道建立于[%s:%i]", DottedPeer(connection).GetString(),
                           PeerPort(connection));
    CEventService::ResetEvent(EVENT_CONNECT, connection ? connection->GetSocketID() : APPLY_SOCKET_ID, 0, 0);
    GetMainFrame()->SendApplyUserId();
    if (TakeFirstConnect()) GetMainFrame()->SendApplyInitRequest();
    return TRUE;
}

BOOL CApplyService::OnDropped(CTCPClient* connection, int)
{
    CEventService::Message(LOG_TRACE, "对象[N/A]请求断开连接: 请稍等! 通道建立于[%s:%i]", DottedPeer(connection).GetString(),
                           PeerPort(connection));
    return TRUE;
}

BOOL CApplyService::OnPacket(CTCPClient*, CPacket* packet)
{
    auto* header = dynamic_cast<tagPacketHeader*>(packet);
    if (!header) return TRUE;
    if (header->dwCommand == APPLY_CMD_ATTRIBUTES)
        OnPlayerValues(packet);
    else if (header->dwCommand == APPLY_CMD_NOTICE)
        OnNotice(packet);
    return TRUE;
}

void CApplyService::OnPlayerValues(CPacket* packet)
{
    // Read here, written into the player object on the user-interface thread; the money is
    // refreshed there whatever the packet held.
    std::unique_ptr<THallPlayerValues> values(new (std::nothrow) THallPlayerValues);
    if (!values) return;
    ReadHallPlayerValues(packet->GetBuffer(), packet->GetSize(), *values);
    const HWND target = GetTarget();
    if (target && ::PostMessageA(target, WM_APPLY_VALUES, 0, reinterpret_cast<LPARAM>(values.get()))) values.release();
}

void CApplyService::OnNotice(CPacket* packet)
{
    // Straight into the frame's bounded queue, not one posted copy per notice: a server that
    // sends notices without end fills neither the heap nor the window's message queue.
    CString text;
    if (packet->ReadString(text)) CMainFrame::QueueNotice(text, GetTarget());
}

void OnApplyConnectEvent(WORD kind, DWORD, DWORD, DWORD_PTR, DWORD_PTR param)
{
    if (kind != EVENT_CONNECT) return;
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const DWORD body[2] = {static_cast<DWORD>(player->GetValue(0)), static_cast<DWORD>(param)};
    ApplyService().SendPacket(ApplyService().MakePacket(APPLY_CMD_USERID, body, sizeof body), APPLY_SOCKET_ID);
}

void CMainFrame::SendApplyUserId()
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const DWORD userId = static_cast<DWORD>(player->GetValue(0));
    ApplyService().SendPacket(ApplyService().MakePacket(APPLY_CMD_USERID, &userId, sizeof userId), APPLY_SOCKET_ID);
}

void CMainFrame::SendApplyInitRequest()
{
    ApplyService().SendPacket(ApplyService().MakePacket(APPLY_CMD_INIT, nullptr, 0), APPLY_SOCKET_ID);
}

BOOL CMainFrame::ConnectApplyService(DWORD parameter)
{
    return ApplyService().ConnectWithEvent(Settings.m_strServerHost, Settings.m_wServerPort, APPLY_SOCKET_ID,
                                           OnApplyConnectEvent, parameter);
}

void CMainFrame::ApplyPlayerValues(const THallPlayerValues& values)
{
    // Only the logged-in player's attributes are taken: a packet naming anyone else would
    // leave a player object the host might take for the logged-in one.
    IGameObject* player = PlayerManager.GetFirst();
    if (values.userRead && (!player || static_cast<DWORD>(player->GetValue(0)) != values.userId)) {
        CEventService::Message(LOG_ERROR, "hall: attribute packet for user %u dropped: the hall is user %u's",
                               static_cast<unsigned>(values.userId),
                               player ? static_cast<unsigned>(player->GetValue(0)) : 0u);
    } else if (values.userRead) {
        for (const auto& number : values.numbers) player->SetValue(number.first, number.second);
        for (const auto& text : values.texts) {
            const DWORD_PTR old = player->GetValue(text.first);
            const char* oldText = old == GAME_VALUE_NONE ? nullptr : reinterpret_cast<const char*>(old);
            const CString copy(text.second.data(), static_cast<int>(text.second.size()));
            player->SetValue(text.first, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(oldText, copy)));
        }
    }
    RefreshUserMoney();
}

void CMainFrame::RefreshUserMoney()
{
    IHalvedorn* userInfo = m_UserInfoHelper.GetInterface();
    IGameObject* player = PlayerManager.GetFirst();
    if (!userInfo || !player) return;
    // An attribute the player does not hold shows as 0.
    const DWORD_PTR silver = player->GetValue(4), balance = player->GetValue(16);
    userInfo->UpdateMoney(silver == GAME_VALUE_NONE ? 0 : static_cast<int>(silver),
                          balance == GAME_VALUE_NONE ? 0 : static_cast<int>(balance));
    userInfo->Redraw();
}
