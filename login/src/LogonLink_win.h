// CApplyService: the login view's side of the logon link on socket item 1 of the host's
// service engine: the engine's start and stop, the connect (direct, HTTP CONNECT, SOCKS5),
// sends, and the sink the kernel calls on its threads. The engine lookup, the proxy option and
// credentials, the connect's event, sends and closes are the host link's (hostlink/HostLink_win.h),
// shared with the hall.
//
// Threads: the kernel calls the sink on its completion threads and the event service runs
// LogonEventCallback on its own thread; both only post to the dialog's window (the reply and
// the attribute packets as heap copies the dialog frees), so a cancel on the user-interface
// thread, which waits for those threads, can never wait on a thread that waits for the dialog.
#pragma once

#include <windows.h>

#include "netkernel/TCPClient.h"

class CHttpRequest;
class ITCPSocketEngine;

constexpr DWORD LOGON_SOCKET_ID = 1;
constexpr DWORD LOGON_EVENT_MS = 15000;

class CApplyService : public ITCPSocketSink {
public:
    BOOL OnConnected(CTCPClient* connection) override;
    BOOL OnDropped(CTCPClient* connection, int code) override;
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override;
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return FALSE; }
    BOOL Unbind(CTCPClient*) override { return FALSE; }
    virtual ~CApplyService() = default;

    // Creates the engine through the host's record when it holds none, and starts it. FALSE
    // (logged, the record closed) when it cannot.
    virtual BOOL StartService();
    // Cancels the connect event, stops the engine and closes its record.
    virtual void StopService();

    // The window the sink posts to: the dialog's, set while an attempt may run.
    void SetTarget(HWND dialog) { m_hTarget = dialog; }
    HWND GetTarget() const { return m_hTarget; }

    ITCPSocketEngine* SocketEngine();
    // Ends the link of item id.
    void CloseSocket(DWORD id);
    // Queues the packet on item id (released by the engine).
    BOOL SendPacket(CPacket* packet, DWORD id);
    // Connects item id to address (network byte order) and port through the proxy of the
    // settings, arming EVENT_CONNECT for every way; an item left from an earlier attempt is
    // closed first, so every attempt has a fresh link.
    BOOL ConnectWithEvent(DWORD address, WORD port, DWORD id);

private:
    BOOL ConnectViaProxy(DWORD address, WORD port, DWORD id);
    BOOL ConnectHttpProxy(CTCPClient* item, DWORD address, WORD port, DWORD id);
    BOOL ConnectSocks5(CTCPClient* item, DWORD id);

    volatile HWND m_hTarget = nullptr;
};

CApplyService& ApplyService();

// The event service's callback for EVENT_CONNECT and EVENT_LOGON_REPLY; param is the dialog's
// window. Only posts.
void LogonEventCallback(WORD kind, DWORD id, DWORD result, DWORD_PTR extra, DWORD_PTR param);

// Adapter addresses of the physical network adapters: up to length / 8 eight-byte fields, in
// the system's order; the bytes written, or -1 when the adapters cannot be listed.
int GetAdapterAddresses(BYTE* buffer, int length);
// FALSE only for an adapter whose class entry says it is not physical; a class subkey that
// cannot be opened is skipped.
BOOL IsPhysicalAdapter(const char* name);
