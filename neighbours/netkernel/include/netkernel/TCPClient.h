// CTCPClient: the base of every socket item, a connection on the transfer manager's
// completion port with input and output buffers and a sink; ITCPSocketSink: what it reports
// to; CTransfer: the name under which items reach the kernel's own implementations.
#pragma once

#include <winsock2.h>

#include "common/Buffer.h"
#include "netkernel/Api.h"
#include "netkernel/Connection.h"
#include "netkernel/Transferable.h"
#include "platform/CriticalSection.h"

class CPacket;
class CTCPClient;
namespace netkernel {
class CSendBatch;
}

// The client sink of a connection. Slot order: OnConnected, OnDropped, OnPacket, ReadBuffer,
// Bind, Unbind. Called on the kernel's completion threads.
class QUENTERBROOKE_API ITCPSocketSink {
public:
    // The link came up.
    virtual BOOL OnConnected(CTCPClient* connection) = 0;
    // The link ended (once per connection); code is 0 for an orderly end or a local close,
    // else the system error.
    virtual BOOL OnDropped(CTCPClient* connection, int code) = 0;
    // One packet read from the connection; it stays the kernel's and is valid during the call.
    virtual BOOL OnPacket(CTCPClient* connection, CPacket* packet) = 0;
    // Reads one packet from input (all unconsumed bytes), removing the bytes it used; null
    // when none is complete.
    virtual CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) = 0;
    // Engines bind a connection to an id; the kernel never calls it.
    virtual BOOL Bind(CTCPClient* connection, DWORD id) = 0;
    // Forget the connection: the kernel calls it on the drop path, after OnDropped and just
    // before the connection is freed.
    virtual BOOL Unbind(CTCPClient* connection) = 0;

protected:
    ~ITCPSocketSink() = default;
};

// Ownership: once a connection has been made, only the kernel frees it, on its drop path,
// which runs exactly once however the link ends (peer close, error, Destroy, Close, Release,
// the transfer manager's last stop): OnDropped, then the sink's Unbind, then delete. Overrides
// of OnDropped must not delete the object. A connection that never got a socket is given up
// with Release() like any other.
//
// Threads: the completion threads call OnConnected, OnRead, ReadBuffer, OnPacket and
// OnDropped, one at a time per connection. SendPacket and Destroy may be called from any
// thread, also from inside those callbacks.
class QUENTERBROOKE_API CTCPClient : public CConnection, public ITransferable {
public:
    explicit CTCPClient(ITCPSocketSink* sink);
    // An accepted socket; the link starts with AttachTo(INVALID_SOCKET, null).
    CTCPClient(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink);
    ~CTCPClient() override;

    // CConnection, on the completion port. ConnectTo starts an overlapped connect whatever
    // blocking says and returns at once; the outcome arrives as OnConnected or as the drop.
    // Output sent before the link is up waits for it.
    using CConnection::ConnectTo;
    BOOL ConnectTo(const sockaddr_in* peer, BOOL blocking) override;
    BOOL AcceptFrom(SOCKET listener) override;
    BOOL AttachTo(SOCKET socket, const sockaddr_in* peer) override;
    // Ends the link at once, as Destroy(0).
    void Close() override;

    // TRUE while the link is wanted (a socket is held and no close has begun). The dispatch
    // of received packets stops as soon as it answers FALSE.
    BOOL OnRun() override;
    // Posts the next receive; FALSE when it could not be posted. Bytes the socket already holds
    // are read and dispatched here, receive after receive, until one has to wait.
    virtual BOOL OnRead();
    // Starts sending queued output when no send is under way; FALSE when a send failed.
    virtual BOOL OnWrite();
    // The link came up by connecting: tells the sink.
    virtual void OnConnected();
    // The link came up on a taken socket: tells the sink's OnConnected.
    virtual void OnAccepted();
    // The link ended: tells the sink. Runs once, on the drop path; the kernel frees the
    // object after it returns.
    virtual void OnDropped(int code);
    // Writes a trace line about the connection.
    virtual void DoPrint();
    // Reads one packet from input, removing what it used: the sink's ReadBuffer, null without
    // a sink. A reader may instead keep an offset of its own into the input: give packet after
    // packet without removing their bytes, and remove them all at once when it gives none (so
    // a run of small packets moves the rest of the input once, not once per packet). While
    // packets come the reader is asked again, at most once per byte held.
    virtual CPacket* ReadBuffer(CBuffer* input);
    // Moves up to length unconsumed input bytes (0: all) to the end of out; out may be the
    // input buffer itself, which leaves it as it is. FALSE for a null out.
    virtual BOOL ReadBuffer(CBuffer* out, DWORD length);
    // Encodes the packet and sends its bytes; the packet is released unless keep. A packet
    // whose encoding fails sends nothing and gives FALSE.
    virtual BOOL SendPacket(CPacket* packet, BOOL keep);
    // Queues a copy of the bytes for sending; FALSE when the link is ending or gone, or when
    // the output would pass its limit. Called on a queue thread or while received bytes are
    // dispatched, the send starts when that batch of work ends (or once 256 KiB wait), so the
    // batch goes out in one write.
    virtual BOOL SendPacket(const void* data, DWORD length);
    // bytes arrived and were appended to the input: reads packets (ReadBuffer) and hands each
    // to OnPacket, then releases it, while input is consumed or packets come. FALSE ends the link: when
    // unconsumed input passes the input limit. A large receive is appended a few KiB at a time,
    // each piece read before the next, so a reader that removes packet by packet from the front
    // moves little.
    virtual BOOL OnRead(DWORD bytes);
    // One received packet: to the sink's OnPacket. The kernel releases it afterwards.
    virtual BOOL OnPacket(CPacket* packet);

    // ITransferable: Release and Destroy end the link (the drop path frees the object).
    void Release() override;
    void Destroy(int graceful) override;
    BOOL OnReadCompleted(COverlapped* operation, DWORD bytes) override;
    BOOL OnWriteCompleted(COverlapped* operation, DWORD bytes) override;

    DWORD GetSocketID() const { return m_dwSocketID; }
    void SetSocketID(DWORD id) { m_dwSocketID = id; }
    ITCPSocketSink* GetSink() const { return m_pSink; }
    void SetSink(ITCPSocketSink* sink) { m_pSink = sink; }
    // Unconsumed input past this many bytes ends the link (default 1 MiB).
    void SetInputLimit(DWORD bytes) { m_dwInputLimit = bytes; }
    // Output waiting to be sent is refused past this many bytes (default 16 MiB).
    void SetOutputLimit(DWORD bytes) { m_dwOutputLimit = bytes; }
    // Bytes given to SendPacket and not yet sent.
    DWORD GetOutputBytes();
    // Waits up to ms until fewer than bytes wait to be sent (TRUE), or the link ends (FALSE).
    // A sender that outruns the link waits here instead of growing the output. Starts a send
    // that a batch put off. As with every call, the caller keeps the object from its drop
    // meanwhile (engines hold the lock their drop path takes).
    BOOL WaitForOutputBelow(DWORD bytes, DWORD ms);
    // Connections alive in the process (made and not yet freed).
    static LONG GetLiveCount();

    // Receive block of one overlapped read: it starts at kReceiveBlock and doubles, up to
    // kReceiveBlockMax, each time a read fills it, so a busy link reads in few large pieces.
    static constexpr DWORD kReceiveBlock = 16 * 1024;
    static constexpr DWORD kReceiveBlockMax = 256 * 1024;

protected:
    // Ends the link with code as the drop code (the first code given wins).
    void Abort(int code);

    DWORD m_dwSocketID;
    ITCPSocketSink* m_pSink;
    CBuffer m_bufInput;
    CBuffer m_bufOutput;

private:
    friend class CTransferManager;
    friend class netkernel::CSendBatch;
    enum class PostResult { Pending, Done, Failed };
    void Init();
    void AddRef();
    void ReleaseRef();
    // Marks the link as ending and closes the socket; TRUE when this call began the end (the
    // caller then gives up the link's own reference, outside the lock).
    BOOL BeginCloseLocked(int code, BOOL graceful);
    void CloseSocketLocked();
    // Around a receive call: the lock is given up during the call, which under Wine takes long
    // (senders keep adding output meanwhile); a close that comes during it closes the socket
    // when the call has returned. Begin returns the socket to call.
    SOCKET BeginIoCallLocked();
    void EndIoCallLocked();
    BOOL StartSendLocked();
    // Starts a send put off by a batch (netkernel::CSendBatch) and gives up its reference.
    void FlushDeferredSend();
    // Starts a send that a batch put off, when output has to drain before the batch ends.
    BOOL StartDeferredSendLocked();
    // Starts the send of waiting output: here on a completion thread or while little waits,
    // else on a completion thread (a large write takes long under Wine, and a queue thread
    // that wrote to each link in turn would send no faster than one link). FALSE when a send
    // started here failed.
    BOOL StartSendFromAnyThreadLocked();
    // The send handed to a completion thread: starts it.
    void OnStartSend();
    // A send finished (or the link is ending): wakes the output waiters.
    void NoteSentLocked();
    // Makes the socket skip the completion port for operations that finish at once.
    void SkipCompletionOnSuccessLocked();
    PostResult PostReceive(DWORD& bytes);
    // Handles a finished receive; FALSE when the link is ending.
    BOOL HandleReceived(DWORD bytes);
    void Dispatch(DWORD bytes);
    void GrowReceiveBlock();
    void OnConnectCompleted(COverlapped* operation);
    void OnSendCompleted(DWORD error, DWORD bytes);
    void StartLink(BOOL accepted);
    void FinalDrop();

    CCriticalSection m_lock;  // output, send state, socket handle and link state
    volatile LONG m_lRefs;    // the link's own reference plus one per operation under way
    BOOL m_bClosing;
    BOOL m_bSending;
    BOOL m_bCloseAfterFlush;
    BOOL m_bAttached;
    BOOL m_bSendDeferred;   // registered with a send batch that will start the send
    BOOL m_bSkipOnSuccess;  // operations that finish at once are handled where they were posted
    BOOL m_bCloseDeferred;  // the socket is closed when the calls under way have returned
    int m_nIoCalls;         // receive calls under way without the lock
    volatile LONG m_lOutputWaiters;
    int m_nDropCode;
    DWORD m_dwInputLimit;
    DWORD m_dwOutputLimit;
    CBuffer m_bufSending;  // the bytes of the send under way
    CWSAOverlapped<OP_RECEIVE> m_opReceive;
    CWSAOverlapped<OP_SEND> m_opSend;
    COverlapped m_opConnect;
    COverlapped m_opStartSend;
    BYTE* m_pReceiveBlock;
    DWORD m_dwReceiveBlock;
    volatile LONG m_lSentCount;  // moves on each finished send; output waiters wait on it
};

// The kernel's own implementations under the name items use for them, such as
// CTransfer::SendPacket(data, length) from an override that frames its bytes.
typedef CTCPClient CTransfer;
