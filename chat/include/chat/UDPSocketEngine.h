// CUDPSocketEngine: the chat library's one overlapped UDP socket on the networking kernel's
// completion port.
#pragma once

#include <winsock2.h>

#include "chat/Api.h"
#include "chat/CASSocketEngine.h"
#include "netkernel/Transferable.h"
#include "platform/CriticalSection.h"

class CBuffer;

// One receive is outstanding at a time, into one buffer that holds the largest UDP datagram,
// so no datagram is ever cut (a cut one completes with an error whose completion packet
// comes or not depending on the platform). Sends are posted without waiting for earlier
// ones, each with a context that owns a copy of its bytes. The pending count covers every
// posted operation, and a received datagram's trip to the sink happens before its receive
// stops counting: so when a close has waited for the count to reach 0, no completion and no
// sink call is left to run. Operations that complete at once are finished where they were
// posted, without a trip through the completion port: a send's context is freed, and the
// receiving thread hands on the datagram and posts again.
//
// The socket lock is shared by everything that posts on the socket (so sends and the
// receive go out in parallel) and taken alone to publish, close or change the socket's
// completion mode; a post reads the socket and the mode under it, counts itself, and posts.
class DUNMARROWEL_API CUDPSocketEngine : public ICASSocketEngine, public ITransferable {
public:
    enum : LONG { STATE_RUNNING = 0, STATE_STOPPED = 1, STATE_NEW = 3 };
    enum : DWORD { kReceiveSize = 65536 };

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
    // Binds, attaches to the transfer manager, then publishes the socket and posts the first
    // receive; on any failure the socket is closed and the manager's start, when made, is
    // undone.
    virtual BOOL Open(WORD port, const in_addr* address);
    // Open on every local address.
    virtual BOOL OpenAny(WORD port);
    // Makes and binds the socket that Open then attaches and publishes, and a new receive
    // buffer; FALSE, with nothing kept, when a socket exists or a step fails.
    virtual BOOL CreateSocket(const in_addr* address, WORD port);
    virtual BOOL IsRunning();
    // Posts the receive; TRUE once one is pending, FALSE without a socket or when a post
    // fails at once. Datagrams that are there at once are handed on by this call, on its
    // thread, until a receive is pending.
    virtual BOOL PostReceive();
    // The last operation of a closed socket completed (or the receiving ended with nothing
    // pending): detaches from the transfer manager and wakes the close.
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
    enum PostResult { kPostFailed, kPostPending, kPostDoneAtOnce };

    // One receive, counted; its bytes when it completed at once with no completion to follow.
    PostResult PostReceiveOnce(DWORD& bytes);
    // A receive has been handled: it stops counting.
    void EndReceive(DWORD error);
    void Publish(SOCKET s);
    void CloseOpening();
    void Deliver(const CWSAOverlapped<OP_RECEIVE>* context, DWORD bytes, DWORD error);
    // Runs OnClosed once per socket, whoever sees the last operation end first.
    void CloseOnce(int error);
    bool SocketClosed();

    SOCKET m_hSocket;   // published: attached, and posted on under the socket lock
    SOCKET m_hOpening;  // made and bound by CreateSocket, not yet attached
    CBuffer* m_pRecvBuffer;
    CWSAOverlapped<OP_RECEIVE>* m_pRecvContext;
    DWORD m_dwRecvFlags;
    bool m_bSkipOnSuccess;  // completions of operations that succeed at once are not queued
    SRWLOCK m_SocketLock;
    CCriticalSection m_ServiceLock;  // starts and stops, one at a time
    volatile LONG m_lPending;
    volatile LONG m_lCloseClaimed;   // OnClosed has been claimed for this socket
    volatile LONG m_lCloseDone;      // and has run
    HANDLE m_hCloseEvent;            // set when OnClosed has run
    ICASSocketSink* volatile m_pSink;
    volatile LONG m_lState;
};
