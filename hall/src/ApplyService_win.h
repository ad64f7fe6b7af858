// CApplyService: the hall's side of the apply-service link on socket item 1 of the host's
// service engine. The frame opens the link every 180 seconds (and modules through
// ConnectApplyService); the link announces the player's id, takes pushed attributes and server
// notices, and is closed again 10 seconds later.
//
// Threads: the networking kernel calls the sink on its threads and the event service runs
// OnApplyConnectEvent on its own. Neither touches a window or the player object: an attribute
// packet is read (hostlink/PlayerValues.h) into a TPlayerValues posted to the frame's window (which frees it; a post
// that fails frees it at once), and a notice joins the frame's bounded notice queue, which
// wakes the frame once for the texts waiting. Sends go through the engine's queue from any
// thread. The engine lookup, packets, sends, closes and the connect's event are the host link's
// (hostlink/HostLink_win.h), shared with the login view.
#pragma once

#include <windows.h>

#include <atomic>

#include "hostlink/PlayerValues.h"  // APPLY_CMD_ATTRIBUTES, the attribute packet the link receives
#include "netkernel/EventService.h"
#include "netkernel/TCPClient.h"

class ITCPSocketEngine;
class ITCPSocketEngine2;

constexpr DWORD APPLY_SOCKET_ID = 1;
constexpr DWORD APPLY_CMD_USERID = 0;
constexpr DWORD APPLY_CMD_INIT = 100;
constexpr DWORD APPLY_CMD_NOTICE = 0x80000064;
// Time given to a connect that ConnectApplyService started.
constexpr DWORD APPLY_EVENT_MS = 6000;

class CApplyService : public ITCPSocketSink {
public:
    BOOL OnConnected(CTCPClient* connection) override;
    BOOL OnDropped(CTCPClient* connection, int code) override;
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override;
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return FALSE; }
    BOOL Unbind(CTCPClient*) override { return FALSE; }
    virtual ~CApplyService() = default;

    // TRUE: the hall uses the engine the logon started (the host keeps it running).
    virtual BOOL StartService() { return TRUE; }
    // Cancels the connect event, stops the engine and closes its record. The hall itself
    // never calls it.
    virtual void StopService();

    // One exchange: on the open item 1 the user id (and, the first time, the init request) is
    // sent at once; otherwise a new item connects through the proxy of the settings and the
    // sink sends them when the link is up. FALSE when no item could be made or the connect
    // failed at once.
    BOOL Connect(const char* host, WORD port);
    // The host text as an address, then ConnectAddrWithEvent.
    BOOL ConnectWithEvent(const char* host, WORD port, DWORD id, EVENT_CALLBACK callback, DWORD_PTR parameter);
    // Arms EVENT_CONNECT on item id: at once when the item is open, else for the connect of a
    // new item (6 s at most).
    BOOL ConnectAddrWithEvent(DWORD address, WORD port, DWORD id, EVENT_CALLBACK callback, DWORD_PTR parameter);
    // Ends the link of item id, when there is one.
    void CloseSocket(DWORD id);
    // Queues the packet on item id; the engine releases it (also when there is no engine).
    BOOL SendPacket(CPacket* packet, DWORD id);
    // A new packet with only the command set, the body written; null without an engine.
    CPacket* MakePacket(DWORD command, const void* body, UINT size);

    // The window the sink posts to (the frame's), null while there is none.
    void SetTarget(HWND window) { m_hTarget.store(window); }
    HWND GetTarget() const { return m_hTarget.load(); }
    // TRUE once per frame: the first connection also sends the init request.
    bool TakeFirstConnect() { return m_bFirstConnect.exchange(false); }
    // A frame starts: its first connection sends the init request again.
    void RearmFirstConnect() { m_bFirstConnect.store(true); }
    // The requests of an exchange on item 1 (any thread): the logged-in player's id (nothing
    // without one), and the init request.
    void SendApplyUserId();
    void SendApplyInitRequest();

    ITCPSocketEngine* SocketEngine();
    ITCPSocketEngine2* SocketEngine2();

private:
    void OnPlayerValues(CPacket* packet);
    void OnNotice(CPacket* packet);

    std::atomic<HWND> m_hTarget{nullptr};
    std::atomic<bool> m_bFirstConnect{true};
};

CApplyService& ApplyService();

// EVENT_CONNECT of ConnectApplyService, whatever its result: the user id and the parameter
// on item 1.
void OnApplyConnectEvent(WORD kind, DWORD id, DWORD result, DWORD_PTR extra, DWORD_PTR param);
