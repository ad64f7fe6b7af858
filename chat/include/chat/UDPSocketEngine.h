// CUDPSocketEngine: the chat library's one overlapped UDP socket on the networking kernel's
// completion port.
#pragma once

#include <winsock2.h>

#include "chat/Api.h"
#include "chat/CASSocketEngine.h"
#include "netkernel/Transferable.h"
#include "platform/CriticalSection.h"

class CBuffer;

// One receive is outstanding at a time, into one 4096-byte buffer; sends are posted without
// waiting for earlier ones, each with a context that owns a copy of its bytes. The pending
// count covers every posted operation, and a received datagram's trip to the sink happens
// before its receive stops counting: so when a close has waited for the count to reach 0, no
// completion and no sink call is left to run.
class DUNMARROWEL_API CUDPSocketEngine : public ICASSocketEngine, public ITransferable {
public:
    enum : LONG { STATE_RUNNING = 0, STATE_STOPPED = 1, STATE_NEW = 3 };
    enum : DWORD { kReceiveSize = 4096 };

    CUDPSocketEngine();

    // The library's engine, made on first use and kept until the process ends.
    static CUDPSocketEngine& Instance();

    // Both interfaces: the engine lives as long as the library, so Release does nothing.
    void Release() override;
    // Answers ICASSocketEngine and IUnknownEx under the version rule.
    void* QueryInterface(const GUID& riid, DWORD version) override;

    BOOL Start(WORD port, const char* address) override;
    BOOL Stop() override;
    // Through the chat engine's SendData, which finds the peer of id.
    BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep) override;
    BOOL SetSink(ICASSocketSink* sink) override;

    // Closes a socket still open; what an operation still under way may write to is left
    // allocated rather than freed under it (the library's engine goes at process exit).
    virtual ~CUDPSocketEngine();
    // Binds, attaches to the transfer manager and posts the first receive; on any failure
    // the socket is closed and the manager's start, when made, is undone.
    virtual BOOL Open(WORD port, const in_addr* address);
    // Open on every local address.
    virtual BOOL OpenAny(WORD port);
    // Makes and binds the socket and a new receive buffer; FALSE, with nothing kept, when a
    // socket exists or a step fails.
    virtual BOOL CreateSocket(const in_addr* address, WORD port);
    virtual BOOL IsRunning();
    // Posts the receive; FALSE without a socket or when the post fails at once.
    virtual BOOL PostReceive();
    // The last operation of a closed socket completed: wakes the close and detaches.
    virtual void OnClosed(int error);
    // Posts a send of a copy of the bytes to the address; FALSE without a socket or when the
    // send fails at once.
    virtual BOOL SendTo(const sockaddr_in* to, const void* data, DWORD n);
    // Reads a datagram and hands the packet to the sink; datagrams the reader refuses vanish.
    virtual void OnDatagram(const sockaddr_in* from, const void* data, DWORD n);

    // ITransferable, on the transfer manager's threads.
    BOOL OnRun() override;
    // Closes the socket and waits until its pending operations have completed.
    void Destroy(int graceful) override;
    BOOL OnReadCompleted(COverlapped* operation, DWORD bytes) override;
    BOOL OnWriteCompleted(COverlapped* operation, DWORD bytes) override;

    // The port the socket is bound to (host byte order), 0 without a socket.
    WORD GetLocalPort();
    LONG GetState() const { return m_lState; }

private:
    void CloseUnposted();

    SOCKET m_hSocket;
    CBuffer* m_pRecvBuffer;
    CWSAOverlapped<OP_RECEIVE>* m_pRecvContext;
    DWORD m_dwRecvFlags;
    CCriticalSection m_Lock;         // the socket, posting and the pending count's meaning
    CCriticalSection m_ServiceLock;  // starts and stops, one at a time
    volatile LONG m_lPending;
    HANDLE m_hCloseEvent;
    ICASSocketSink* volatile m_pSink;
    volatile LONG m_lState;
};
