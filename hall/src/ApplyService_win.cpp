/*
 * Keeps the hall's link to the apply service: it opens the connection, announces the player and
 * handles what the server sends. Connecting is asynchronous, so the requests go out from
 * OnConnected, or at once when the socket already exists. Incoming packets are sorted by command
 * in OnPacket; attribute values are posted to the window, notices go to the frame's queue. The
 * frame methods at the end start the event-driven connect, write the values into the player and
 * refresh the shown money.
 */
#include "ApplyService_win.h"

#include <cstring>
#include <memory>
#include <new>

#include "FrameMessages.h"
#include "MainFrame_win.h"
#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "hostlink/HostLink_win.h"
#include "hostlink/PlayerValues.h"
#include "hostlink/PlayerWriter_win.h"
#include "socketengine/TCPSocketEngine.h"

// Built at the first call and shared by all callers; the socket items keep a pointer to it as
// their sink, so it has to outlive them.
CApplyService& ApplyService()
{
    static CApplyService service;
    return service;
}

ITCPSocketEngine* CApplyService::SocketEngine() { return hostlink::SocketEngine(); }

ITCPSocketEngine2* CApplyService::SocketEngine2() { return hostlink::SocketEngine2(); }

void CApplyService::StopService()
{
    // The waiting connect event is reset before the engine stops, and the engine is stopped before
    // its helper gives up the instance, as the pointer comes from there.
    CEventService::ResetEvent(EVENT_CONNECT, APPLY_SOCKET_ID);
    if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) {
        engine->Stop();
        theApp.m_EngineHelper.CloseInstance();
    }
}

CPacket* CApplyService::MakePacket(DWORD command, const void* body, UINT size)
{
    return hostlink::MakePacket(command, body, size);
}

BOOL CApplyService::SendPacket(CPacket* packet, DWORD id) { return hostlink::SendPacket(packet, id); }

void CApplyService::CloseSocket(DWORD id) { hostlink::CloseSocket(id); }

// TRUE means that the link exists or that connecting has begun, not that the server has answered.
// FALSE means that an engine or item is lacking, or that the connect could not be started.
BOOL CApplyService::Connect(const char* host, WORD port)
{
    ITCPSocketEngine* engine = SocketEngine();
    ITCPSocketEngine2* items = SocketEngine2();
    if (!engine || !items) return FALSE;
    // An item already there brings no new OnConnected, so the requests are sent here. The user id
    // goes out each time, the init request only when TakeFirstConnect allows it.
    if (engine->GetSocketItem(APPLY_SOCKET_ID, FALSE, 0)) {
        SendApplyUserId();
        if (TakeFirstConnect()) SendApplyInitRequest();
        return TRUE;
    }
    CTCPClient* item = items->GetSocketItem(APPLY_SOCKET_ID, TRUE, hostlink::ProxyOption(), this);
    if (!item) return FALSE;
    // The connect is not waited for: the window stays responsive, and the sink sends the
    // requests once the link is up.
    if (!item->ConnectTo(host, port, FALSE)) {
        // The item was created just above; a connect that didn't start must not leave it behind,
        // or the next call would find it and take it for a link.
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
    // With the socket already there, only the event is created and no second connect is started.
    if (engine->GetSocketItem(id, FALSE, 0)) return CEventService::CreateEventA(EVENT_CONNECT, id, callback, 0, parameter);
    CTCPClient* item = items->GetSocketItem(id, TRUE, hostlink::ProxyOption(), this);
    if (!item) return FALSE;
    // The lambda holds address and port by reference, so it may only be called before this method
    // returns.
    return hostlink::ConnectWithEvent(item, id, callback, APPLY_EVENT_MS, parameter,
                                      [&](CTCPClient* connecting) { return connecting->ConnectTo(address, port, FALSE); });
}

BOOL CApplyService::OnConnected(CTCPClient* connection)
{
    hostlink::LogPeer(connection, true);
    // A null connection is taken as the apply socket.
    CEventService::ResetEvent(EVENT_CONNECT, connection ? connection->GetSocketID() : APPLY_SOCKET_ID, 0, 0);
    // The user id goes before the init request, the same order as in Connect.
    SendApplyUserId();
    if (TakeFirstConnect()) SendApplyInitRequest();
    return TRUE;
}

// Sends a four-byte body holding just the id; without a player nothing is sent.
void CApplyService::SendApplyUserId()
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const DWORD userId = PlayerNumber(player, UA_USERID);
    SendPacket(MakePacket(APPLY_CMD_USERID, &userId, sizeof userId), APPLY_SOCKET_ID);
}

void CApplyService::SendApplyInitRequest() { SendPacket(MakePacket(APPLY_CMD_INIT, nullptr, 0), APPLY_SOCKET_ID); }

BOOL CApplyService::OnDropped(CTCPClient* connection, int)
{
    hostlink::LogPeer(connection, false);
    return TRUE;
}

// Commands other than the two below, and packets without this header type, are ignored.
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
    std::unique_ptr<TPlayerValues> values(new (std::nothrow) TPlayerValues);
    // Out of memory drops this packet instead of throwing into the socket engine.
    if (!values) return;
    ReadPlayerValues(packet->GetBuffer(), packet->GetSize(), kHallAttributeTable, *values);
    const HWND target = GetTarget();
    // A successful post hands the values to the window's handler, which must delete them. Without
    // a target, or when the post fails, the unique_ptr frees them here.
    if (target && ::PostMessageA(target, WM_APPLY_VALUES, 0, reinterpret_cast<LPARAM>(values.get()))) values.release();
}

void CApplyService::OnNotice(CPacket* packet)
{
    // Straight into the frame's bounded queue, not one posted copy per notice: a server that
    // sends notices without end fills neither the heap nor the window's message queue.
    CString text;
    if (packet->ReadString(text)) CMainFrame::QueueNotice(text, GetTarget());
}

// Announces the player with two DWORDs instead of one: for user 12345 and parameter 7 the body is
// {12345, 7}, eight bytes.
void OnApplyConnectEvent(WORD kind, DWORD, DWORD, DWORD_PTR, DWORD_PTR param)
{
    if (kind != EVENT_CONNECT) return;
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const DWORD body[2] = {PlayerNumber(player, UA_USERID), static_cast<DWORD>(param)};
    ApplyService().SendPacket(ApplyService().MakePacket(APPLY_CMD_USERID, body, sizeof body), APPLY_SOCKET_ID);
}

// The parameter travels with the event and comes back as param in OnApplyConnectEvent, which sends
// it to the server.
BOOL CMainFrame::ConnectApplyService(DWORD parameter)
{
    return ApplyService().ConnectWithEvent(Settings.m_strServerHost, Settings.m_wServerPort, APPLY_SOCKET_ID,
                                           OnApplyConnectEvent, parameter);
}

// Three outcomes: a packet naming this player is written, one naming another is dropped with a log
// entry, and one without a user id writes nothing. The money is refreshed in each case.
void CMainFrame::ApplyPlayerValues(const TPlayerValues& values)
{
    // Only the logged-in player's attributes are taken: a packet naming anyone else would
    // leave a player object the host might take for the logged-in one.
    IGameObject* player = PlayerManager.GetFirst();
    if (values.userRead && (!player || PlayerNumber(player, UA_USERID) != values.userId)) {
        CEventService::Message(LOG_ERROR, "hall: attribute packet for user %u dropped: the hall is user %u's",
                               static_cast<unsigned>(values.userId),
                               static_cast<unsigned>(PlayerNumber(player, UA_USERID)));
    } else if (values.userRead) {
        WritePlayerValues(m_hWnd, player, values);
    }
    RefreshUserMoney();
}

// Takes both amounts from the player object, so it must run after the values are written. Without
// the panel or a player it does nothing.
void CMainFrame::RefreshUserMoney()
{
    IHalvedorn* userInfo = m_UserInfoHelper.GetInterface();
    IGameObject* player = PlayerManager.GetFirst();
    if (!userInfo || !player) return;
    // An attribute the player does not hold shows as 0.
    userInfo->UpdateMoney(static_cast<int>(PlayerNumber(player, UA_SILVER)),
                          static_cast<int>(PlayerNumber(player, UA_BALANCE2)));
    userInfo->Redraw();
}
