// The kernel's connection. Lifetime is a reference count: the link holds one reference until
// its end begins, and every operation under way holds one until its completion has been
// handled. When the count reaches zero the drop path runs, once: OnDropped, the sink's Unbind,
// then the object is freed. So however a link ends (peer close, error, Destroy from any thread,
// even from inside a callback) no completion can touch a freed object and no drop repeats.
//
// Once the link is up the socket skips the completion port for operations that finish at once:
// such a receive or send is handled where it was posted, its reference given back there, and
// only operations that had to wait come back through the port. So a busy link reads what the
// socket holds receive after receive, without a trip through the port for each.
#include "netkernel/TCPClient.h"

#include <mswsock.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "AddressWait.h"
#include "PacketEncoding.h"
#include "SendBatch.h"
#include "common/Packet.h"
#include "netkernel/EventService.h"
#include "netkernel/TransferManager.h"
#include "platform/Exceptions.h"

namespace {

constexpr DWORD kDefaultInputLimit = 1024 * 1024;
constexpr DWORD kDefaultOutputLimit = 16 * 1024 * 1024;
// A batch puts off a connection's send only while less than this waits: more is worth a write.
// Under Wine a socket call costs about the same whatever it carries (several requests to the
// Wine server), so a busy link is written in few large pieces.
constexpr DWORD kDeferBelow = 256 * 1024;
// Output of at least this size is written by a completion thread when the sender is not one.
constexpr DWORD kHandOverAbove = 16 * 1024;
// Received bytes are handed to the reader in pieces of this size, so a reader that removes
// packet by packet from the front of the input moves at most this much for each.
constexpr DWORD kDispatchPiece = 4 * 1024;

volatile LONG g_liveCount = 0;

LPFN_CONNECTEX ConnectExFor(SOCKET s)
{
    static LPFN_CONNECTEX connectEx = nullptr;
    if (connectEx) return connectEx;
    GUID guid = WSAID_CONNECTEX;
    LPFN_CONNECTEX found = nullptr;
    DWORD bytes = 0;
    if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &guid, sizeof guid, &found, sizeof found, &bytes,
                 nullptr, nullptr) == SOCKET_ERROR)
        return nullptr;
    connectEx = found;
    return found;
}

// Completion errors come as system codes; the drop reports the Winsock code a caller knows.
int WinsockError(DWORD error)
{
    switch (error) {
    case 0: return 0;
    case ERROR_NETNAME_DELETED: return WSAECONNRESET;
    case ERROR_CONNECTION_REFUSED: return WSAECONNREFUSED;
    case ERROR_CONNECTION_ABORTED: return WSAECONNABORTED;
    case ERROR_SEM_TIMEOUT: return WSAETIMEDOUT;
    case ERROR_NETWORK_UNREACHABLE: return WSAENETUNREACH;
    case ERROR_HOST_UNREACHABLE: return WSAEHOSTUNREACH;
    case ERROR_OPERATION_ABORTED: return WSA_OPERATION_ABORTED;
    default: return static_cast<int>(error);
    }
}

// Moves the content of one buffer to another without copying bytes.
void SwapBuffers(CBuffer& a, CBuffer& b)
{
    std::swap(a.m_pData, b.m_pData);
    std::swap(a.m_dwLength, b.m_dwLength);
    std::swap(a.m_dwCapacity, b.m_dwCapacity);
}

void SetNoDelay(SOCKET s)
{
    // Packets are small and often answered: no Nagle delay. Sends are coalesced here anyway.
    BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

void LogThrown(const CTCPClient* connection, const char* where, CException* e)
{
    CString what = e ? e->GetErrorMessage() : CString("an unknown exception");
    if (e) e->Delete();
    CEventService::Message(LOG_ERROR, "connection %lu: %s threw %s", connection->GetSocketID(), where,
                           what.GetString());
}

}  // namespace

CTCPClient::CTCPClient(ITCPSocketSink* sink)
    : CConnection(), m_dwSocketID(0), m_pSink(sink), m_opConnect(OP_CONNECT), m_opStartSend(OP_START_SEND)
{
    Init();
}

CTCPClient::CTCPClient(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink)
    : CConnection(socket, peer), m_dwSocketID(0), m_pSink(sink), m_opConnect(OP_CONNECT), m_opStartSend(OP_START_SEND)
{
    Init();
}

void CTCPClient::Init()
{
    m_lRefs = 1;
    m_bClosing = FALSE;
    m_bSending = FALSE;
    m_bCloseAfterFlush = FALSE;
    m_bAttached = FALSE;
    m_bSendDeferred = FALSE;
    m_bSkipOnSuccess = FALSE;
    m_bCloseDeferred = FALSE;
    m_nIoCalls = 0;
    m_lOutputWaiters = 0;
    m_nDropCode = 0;
    m_dwInputLimit = kDefaultInputLimit;
    m_dwOutputLimit = kDefaultOutputLimit;
    m_pReceiveBlock = nullptr;
    m_dwReceiveBlock = 0;
    m_lSentCount = 0;
    InterlockedIncrement(&g_liveCount);
}

CTCPClient::~CTCPClient()
{
    if (m_bAttached) CTransferManager::Detach(this, 0);
    std::free(m_pReceiveBlock);
    InterlockedDecrement(&g_liveCount);
}

LONG CTCPClient::GetLiveCount() { return InterlockedCompareExchange(&g_liveCount, 0, 0); }

void CTCPClient::AddRef() { InterlockedIncrement(&m_lRefs); }

void CTCPClient::ReleaseRef()
{
    if (InterlockedDecrement(&m_lRefs) == 0) FinalDrop();
}

BOOL CTCPClient::ConnectTo(const sockaddr_in* peer, BOOL)
{
    if (!peer) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    CSingleLock hold(&m_lock, TRUE);
    // A socket already held is used when it was attached to the completion port for this
    // connection (a socket engine may make a client that way); any other is refused.
    const bool held = m_hSocket != INVALID_SOCKET && m_bAttached;
    if (m_bClosing || (m_hSocket != INVALID_SOCKET && !held) || m_lLinkState != LINK_IDLE) {
        WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    SOCKET s = held ? m_hSocket : CreateSocket(TRUE);
    if (s == INVALID_SOCKET) return FALSE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    LPFN_CONNECTEX connectEx = nullptr;
    int error = 0;
    // ConnectEx wants a bound socket.
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        !(connectEx = ConnectExFor(s))) {
        error = WSAGetLastError();
    } else if (!held && !CTransferManager::Attach(this, s, sizeof(sockaddr_in))) {
        error = WSAENETDOWN;
    }
    if (error) {
        if (!held) closesocket(s);
        WSASetLastError(error);
        return FALSE;
    }
    m_bAttached = TRUE;
    m_hSocket = s;
    m_addrPeer = *peer;
    m_lLinkState = LINK_CONNECTING;
    m_opConnect.Reset();
    AddRef();
    if (!connectEx(s, reinterpret_cast<const sockaddr*>(peer), sizeof *peer, nullptr, 0, nullptr, &m_opConnect)) {
        error = WSAGetLastError();
        if (error != ERROR_IO_PENDING) {
            // Nothing was posted: no completion will come for this connect.
            InterlockedDecrement(&m_lRefs);
            closesocket(s);
            m_hSocket = INVALID_SOCKET;
            m_lLinkState = LINK_IDLE;
            CTransferManager::Detach(this, 0);
            m_bAttached = FALSE;
            WSASetLastError(error);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CTCPClient::AcceptFrom(SOCKET listener) { return CConnection::AcceptFrom(listener); }

BOOL CTCPClient::AttachTo(SOCKET socket, const sockaddr_in* peer)
{
    CSingleLock hold(&m_lock, TRUE);
    const SOCKET s = socket == INVALID_SOCKET ? m_hSocket : socket;
    if (m_bClosing || m_lLinkState != LINK_IDLE) {
        WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    if (s == INVALID_SOCKET || (m_hSocket != INVALID_SOCKET && m_hSocket != s)) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (!CTransferManager::Attach(this, s, sizeof(sockaddr_in))) {
        WSASetLastError(WSAENETDOWN);
        return FALSE;
    }
    m_bAttached = TRUE;
    AdoptSocket(s, peer);
    SetNoDelay(s);
    SkipCompletionOnSuccessLocked();
    m_lLinkState = LINK_CONNECTED;
    // The link's own reference keeps the object while the link starts: a Destroy from another
    // thread can only begin the end, and the drop waits for this thread's read to complete.
    AddRef();
    hold.Unlock();
    StartLink(TRUE);
    ReleaseRef();
    return TRUE;
}

void CTCPClient::Close() { Destroy(0); }

BOOL CTCPClient::OnRun() { return m_hSocket != INVALID_SOCKET && !m_bClosing; }

BOOL CTCPClient::OnRead()
{
    // The caller holds a reference (the link's or a completion's), so giving back the one of a
    // receive that finished here never frees the object.
    for (;;) {
        DWORD bytes = 0;
        switch (PostReceive(bytes)) {
        case PostResult::Pending:
            return TRUE;
        case PostResult::Failed:
            return FALSE;
        case PostResult::Done:
            break;
        }
        const BOOL open = HandleReceived(bytes);
        InterlockedDecrement(&m_lRefs);
        if (!open) return TRUE;
    }
}

CTCPClient::PostResult CTCPClient::PostReceive(DWORD& bytes)
{
    CSingleLock hold(&m_lock, TRUE);
    if (m_bClosing || m_hSocket == INVALID_SOCKET) return PostResult::Pending;  // the link is ending anyway
    if (!m_pReceiveBlock) {
        m_pReceiveBlock = static_cast<BYTE*>(std::malloc(kReceiveBlock));
        if (!m_pReceiveBlock) {
            WSASetLastError(WSAENOBUFS);
            return PostResult::Failed;
        }
        m_dwReceiveBlock = kReceiveBlock;
    }
    m_opReceive.Reset();
    m_opReceive.m_wsaBuffer.len = m_dwReceiveBlock;
    m_opReceive.m_wsaBuffer.buf = reinterpret_cast<CHAR*>(m_pReceiveBlock);
    DWORD flags = 0;
    bytes = 0;
    AddRef();
    const SOCKET s = BeginIoCallLocked();
    const int rc = WSARecv(s, &m_opReceive.m_wsaBuffer, 1, &bytes, &flags, &m_opReceive, nullptr);
    const int error = rc == SOCKET_ERROR ? WSAGetLastError() : 0;
    EndIoCallLocked();
    if (rc == SOCKET_ERROR) {
        if (error == WSA_IO_PENDING) return PostResult::Pending;
        // The caller holds a reference of its own, so this never frees the object.
        InterlockedDecrement(&m_lRefs);
        WSASetLastError(error);
        return PostResult::Failed;
    }
    return m_bSkipOnSuccess ? PostResult::Done : PostResult::Pending;
}

BOOL CTCPClient::OnWrite()
{
    CSingleLock hold(&m_lock, TRUE);
    if (m_bSending || m_lLinkState != LINK_CONNECTED) return TRUE;
    return StartSendLocked();
}

BOOL CTCPClient::StartSendLocked()
{
    // Callers hold the link's reference or a completion's, so giving back the reference of a
    // send that finished here never frees the object.
    for (;;) {
        if (m_bufSending.m_dwLength == 0) SwapBuffers(m_bufSending, m_bufOutput);
        if (m_bufSending.m_dwLength == 0) {
            m_bSending = FALSE;
            if (m_bCloseAfterFlush) CloseSocketLocked();
            return TRUE;
        }
        if (m_hSocket == INVALID_SOCKET) {
            m_bSending = FALSE;
            WSASetLastError(WSAENOTSOCK);
            return FALSE;
        }
        m_bSending = TRUE;
        m_opSend.Reset();
        m_opSend.m_wsaBuffer.len = m_bufSending.m_dwLength;
        m_opSend.m_wsaBuffer.buf = reinterpret_cast<CHAR*>(m_bufSending.m_pData);
        DWORD sent = 0;
        AddRef();
        // Under the lock, unlike a receive: output added during the call goes out with the next
        // send, which then carries more.
        if (WSASend(m_hSocket, &m_opSend.m_wsaBuffer, 1, &sent, 0, &m_opSend, nullptr) == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error == WSA_IO_PENDING) return TRUE;
            InterlockedDecrement(&m_lRefs);
            m_bSending = FALSE;
            WSASetLastError(error);
            return FALSE;
        }
        if (!m_bSkipOnSuccess) return TRUE;  // the completion comes through the port
        InterlockedDecrement(&m_lRefs);
        m_bufSending.Remove(std::min(sent, m_bufSending.m_dwLength));
        NoteSentLocked();
    }
}

void CTCPClient::FlushDeferredSend()
{
    {
        CSingleLock hold(&m_lock, TRUE);
        m_bSendDeferred = FALSE;
        const bool wanted = !m_bClosing || m_bCloseAfterFlush;
        if (wanted && !m_bSending && m_lLinkState == LINK_CONNECTED && !StartSendFromAnyThreadLocked()) {
            const int error = WSAGetLastError();
            hold.Unlock();
            Abort(error);
        }
    }
    ReleaseRef();
}

BOOL CTCPClient::StartSendFromAnyThreadLocked()
{
    if (CTransferManager::IsWorkerThread() || m_bufOutput.m_dwLength < kHandOverAbove) return StartSendLocked();
    // Marked as sending until the completion thread takes over: output gathers meanwhile.
    m_bSending = TRUE;
    AddRef();
    m_opStartSend.Reset();
    if (CTransferManager::Post(this, &m_opStartSend)) return TRUE;
    InterlockedDecrement(&m_lRefs);  // the caller holds a reference of its own
    m_bSending = FALSE;
    return StartSendLocked();
}

void CTCPClient::OnStartSend()
{
    {
        CSingleLock hold(&m_lock, TRUE);
        m_bSending = FALSE;
        const bool wanted = !m_bClosing || m_bCloseAfterFlush;
        if (wanted && m_lLinkState == LINK_CONNECTED && !StartSendLocked()) {
            const int error = WSAGetLastError();
            hold.Unlock();
            Abort(error);
        }
    }
    ReleaseRef();
}

BOOL CTCPClient::StartDeferredSendLocked()
{
    if (!m_bSendDeferred || m_bSending || m_bClosing || m_lLinkState != LINK_CONNECTED) return TRUE;
    return StartSendFromAnyThreadLocked();
}

void CTCPClient::SkipCompletionOnSuccessLocked()
{
    m_bSkipOnSuccess = SetFileCompletionNotificationModes(reinterpret_cast<HANDLE>(m_hSocket),
                                                          FILE_SKIP_COMPLETION_PORT_ON_SUCCESS) != FALSE;
}

void CTCPClient::NoteSentLocked()
{
    InterlockedIncrement(&m_lSentCount);
    if (m_lOutputWaiters) netkernel::WakeAllWaiting(&m_lSentCount);
}

DWORD CTCPClient::GetOutputBytes()
{
    CSingleLock hold(&m_lock, TRUE);
    return m_bufOutput.m_dwLength + m_bufSending.m_dwLength;
}

BOOL CTCPClient::WaitForOutputBelow(DWORD bytes, DWORD ms)
{
    const ULONGLONG start = GetTickCount64();
    InterlockedIncrement(&m_lOutputWaiters);
    BOOL below = FALSE;
    for (;;) {
        LONG seen = m_lSentCount;
        {
            CSingleLock hold(&m_lock, TRUE);
            if (m_bClosing || m_hSocket == INVALID_SOCKET) break;
            if (m_bufOutput.m_dwLength + m_bufSending.m_dwLength < bytes) {
                below = TRUE;
                break;
            }
            StartDeferredSendLocked();
        }
        const ULONGLONG waited = GetTickCount64() - start;
        if (ms != INFINITE && waited >= ms) break;
        netkernel::WaitForChange(&m_lSentCount, seen, ms == INFINITE ? INFINITE : static_cast<DWORD>(ms - waited));
    }
    InterlockedDecrement(&m_lOutputWaiters);
    return below;
}

void CTCPClient::OnConnected()
{
    if (m_pSink) m_pSink->OnConnected(this);
}

void CTCPClient::OnAccepted()
{
    if (m_pSink) m_pSink->OnConnected(this);
}

void CTCPClient::OnDropped(int code)
{
    if (m_pSink) m_pSink->OnDropped(this, code);
}

void CTCPClient::DoPrint()
{
    char address[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &m_addrPeer.sin_addr, address, sizeof address);
    CEventService::Message(LOG_TRACE, "connection %lu [%s:%u] state %ld input %lu output %lu", m_dwSocketID, address,
                           ntohs(m_addrPeer.sin_port), m_lLinkState, m_bufInput.m_dwLength,
                           m_bufOutput.m_dwLength + m_bufSending.m_dwLength);
}

CPacket* CTCPClient::ReadBuffer(CBuffer* input) { return m_pSink ? m_pSink->ReadBuffer(input, this) : nullptr; }

BOOL CTCPClient::ReadBuffer(CBuffer* out, DWORD length)
{
    if (!out) return FALSE;
    if (out == &m_bufInput) return TRUE;
    out->AddBuffer(&m_bufInput, length ? length : 0xFFFFFFFF, FALSE);
    return TRUE;
}

BOOL CTCPClient::SendPacket(CPacket* packet, BOOL keep)
{
    if (!packet) return FALSE;
    CBuffer encoded;
    BOOL result = FALSE;
    if (netkernel::EncodePacket(packet, encoded)) result = encoded.m_dwLength ? SendPacket(encoded.m_pData, encoded.m_dwLength) : TRUE;
    if (!keep) packet->Release();
    return result;
}

BOOL CTCPClient::SendPacket(const void* data, DWORD length)
{
    if (length && !data) return FALSE;
    CSingleLock hold(&m_lock, TRUE);
    if (m_bClosing || m_hSocket == INVALID_SOCKET) return FALSE;
    if (!length) return TRUE;
    const ULONGLONG waiting = static_cast<ULONGLONG>(m_bufOutput.m_dwLength) + m_bufSending.m_dwLength;
    if (waiting + length > m_dwOutputLimit) {
        StartDeferredSendLocked();  // the output must drain before it takes more
        return FALSE;
    }
    try {
        // Grown as needed and never shrunk (Add would give back a large block as soon as the
        // content is small again, and a busy link would take it again at its next write), at
        // least doubling: grown a kilobyte at a time, a block filled by small packets would be
        // moved once per kilobyte.
        if (m_bufOutput.m_dwCapacity - m_bufOutput.m_dwLength < length)
            m_bufOutput.EnsureBuffer(std::max(length, std::min<DWORD>(m_bufOutput.m_dwLength, m_dwOutputLimit)));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    std::memcpy(m_bufOutput.m_pData + m_bufOutput.m_dwLength, data, length);
    m_bufOutput.m_dwLength += length;
    if (m_lLinkState != LINK_CONNECTED || m_bSending) return TRUE;  // goes with the link or the next send
    if (m_bufOutput.m_dwLength < kDeferBelow && (m_bSendDeferred || netkernel::CSendBatch::Defer(this))) {
        m_bSendDeferred = TRUE;  // the batch starts it
        return TRUE;
    }
    if (StartSendFromAnyThreadLocked()) return TRUE;
    const int error = WSAGetLastError();
    hold.Unlock();
    Abort(error);
    return FALSE;
}

BOOL CTCPClient::OnRead(DWORD)
{
    // Packets given since the input last shrank: a reader at an offset of its own gives each
    // packet before it removes the bytes. Every packet takes at least one byte, so a reader
    // that gives more than the input holds is broken and would be asked forever.
    DWORD unremoved = 0;
    while (m_bufInput.m_dwLength && OnRun()) {
        const DWORD before = m_bufInput.m_dwLength;
        CPacket* packet = ReadBuffer(&m_bufInput);
        const bool consumed = m_bufInput.m_dwLength < before;
        if (packet) {
            try {
                OnPacket(packet);
            } catch (CException* e) {
                LogThrown(this, "OnPacket", e);
            } catch (...) {
                LogThrown(this, "OnPacket", nullptr);
            }
            packet->Release();
        }
        if (consumed) {
            unremoved = 0;
        } else if (!packet || ++unremoved > m_bufInput.m_dwLength) {
            break;
        }
    }
    return m_bufInput.m_dwLength <= m_dwInputLimit;
}

BOOL CTCPClient::OnPacket(CPacket* packet) { return m_pSink ? m_pSink->OnPacket(this, packet) : TRUE; }

void CTCPClient::Release() { Destroy(0); }

void CTCPClient::Destroy(int graceful)
{
    CSingleLock hold(&m_lock, TRUE);
    const BOOL began = BeginCloseLocked(0, graceful);
    hold.Unlock();
    if (began) ReleaseRef();
}

void CTCPClient::Abort(int code)
{
    CSingleLock hold(&m_lock, TRUE);
    const BOOL began = BeginCloseLocked(code, FALSE);
    hold.Unlock();
    if (began) ReleaseRef();
}

BOOL CTCPClient::BeginCloseLocked(int code, BOOL graceful)
{
    if (m_bClosing) {
        // An error while output drains after a graceful close ends the wait.
        if (!graceful && m_bCloseAfterFlush) {
            m_bCloseAfterFlush = FALSE;
            CloseSocketLocked();
        }
        return FALSE;
    }
    m_bClosing = TRUE;
    m_nDropCode = code;
    NoteSentLocked();  // output waiters see the end
    if (graceful && m_lLinkState == LINK_CONNECTED && (m_bSending || m_bufOutput.m_dwLength)) {
        m_bCloseAfterFlush = TRUE;
        if (!m_bSending && !StartSendLocked()) CloseSocketLocked();
    } else {
        CloseSocketLocked();
    }
    return TRUE;
}

void CTCPClient::CloseSocketLocked()
{
    // Operations under way complete with an error and give up their references. They are
    // cancelled first: a send waiting for a peer that reads nothing would otherwise keep the
    // socket, and the drop, waiting for that peer.
    if (m_hSocket != INVALID_SOCKET) CancelIoEx(reinterpret_cast<HANDLE>(m_hSocket), nullptr);
    if (m_nIoCalls > 0) {
        // A receive call is using the handle: it is closed once the call has returned,
        // so the handle cannot name another socket under the call.
        m_bCloseDeferred = TRUE;
        m_lLinkState = LINK_CLOSED;
        return;
    }
    CConnection::Close();
}

SOCKET CTCPClient::BeginIoCallLocked()
{
    ++m_nIoCalls;
    const SOCKET s = m_hSocket;
    m_lock.Unlock();
    return s;
}

void CTCPClient::EndIoCallLocked()
{
    m_lock.Lock();
    if (--m_nIoCalls == 0 && m_bCloseDeferred) {
        m_bCloseDeferred = FALSE;
        CloseSocketLocked();
    }
}

BOOL CTCPClient::OnReadCompleted(COverlapped* operation, DWORD bytes)
{
    if (operation->m_dwError) {
        Abort(WinsockError(operation->m_dwError));
        ReleaseRef();
        return FALSE;
    }
    // The completion's reference is held until the next receive is posted and what finished at
    // once has been read.
    if (HandleReceived(bytes) && !OnRead()) Abort(WSAGetLastError());
    ReleaseRef();
    return TRUE;
}

BOOL CTCPClient::HandleReceived(DWORD bytes)
{
    if (bytes == 0) {
        Abort(0);  // the peer closed
        return FALSE;
    }
    {
        netkernel::CSendBatch replies;  // what the reader sends back goes out in one write
        Dispatch(bytes);
    }
    if (!OnRun()) return FALSE;
    if (bytes == m_dwReceiveBlock) GrowReceiveBlock();
    return TRUE;
}

void CTCPClient::GrowReceiveBlock()
{
    if (m_dwReceiveBlock >= kReceiveBlockMax) return;
    // No receive is under way here: the block can be replaced.
    BYTE* larger = static_cast<BYTE*>(std::malloc(m_dwReceiveBlock * 2));
    if (!larger) return;
    std::free(m_pReceiveBlock);
    m_pReceiveBlock = larger;
    m_dwReceiveBlock *= 2;
}

void CTCPClient::Dispatch(DWORD bytes)
{
    BOOL keep = TRUE;
    try {
        const BYTE* next = m_pReceiveBlock;
        DWORD left = bytes;
        DWORD piece = kDispatchPiece;
        while (left && keep && OnRun()) {
            const DWORD n = std::min(left, piece);
            m_bufInput.Add(next, n);
            next += n;
            left -= n;
            const DWORD held = m_bufInput.m_dwLength;
            keep = OnRead(n);
            // A reader waiting for a large packet is offered larger pieces, so it is not asked
            // again and again for the same incomplete bytes.
            piece = m_bufInput.m_dwLength < held ? kDispatchPiece : std::min<DWORD>(piece * 2, kReceiveBlockMax);
        }
        if (!keep) {
            CEventService::Message(LOG_ERROR, "connection %lu: %lu bytes of input not consumed, dropped",
                                   m_dwSocketID, m_bufInput.m_dwLength);
        }
    } catch (CException* e) {
        keep = FALSE;
        LogThrown(this, "reading", e);
    } catch (...) {
        keep = FALSE;
        LogThrown(this, "reading", nullptr);
    }
    if (!keep) Abort(WSAEMSGSIZE);
}

BOOL CTCPClient::OnWriteCompleted(COverlapped* operation, DWORD bytes)
{
    if (operation->m_nOperation == OP_CONNECT) {
        OnConnectCompleted(operation);
    } else if (operation->m_nOperation == OP_START_SEND) {
        OnStartSend();
    } else {
        OnSendCompleted(operation->m_dwError, bytes);
    }
    return TRUE;
}

void CTCPClient::OnConnectCompleted(COverlapped* operation)
{
    if (operation->m_dwError) {
        Abort(WinsockError(operation->m_dwError));
        ReleaseRef();
        return;
    }
    CSingleLock hold(&m_lock, TRUE);
    if (m_bClosing || m_hSocket == INVALID_SOCKET) {
        hold.Unlock();
        ReleaseRef();
        return;
    }
    setsockopt(m_hSocket, SOL_SOCKET, SO_UPDATE_CONNECT_CONTEXT, nullptr, 0);
    SetNoDelay(m_hSocket);
    SkipCompletionOnSuccessLocked();
    m_lLinkState = LINK_CONNECTED;
    hold.Unlock();
    StartLink(FALSE);
    ReleaseRef();
}

void CTCPClient::StartLink(BOOL accepted)
{
    // The sink hears of the link before any packet: the first receive is posted afterwards.
    try {
        if (accepted) {
            OnAccepted();
        } else {
            OnConnected();
        }
    } catch (CException* e) {
        LogThrown(this, "OnConnected", e);
    } catch (...) {
        LogThrown(this, "OnConnected", nullptr);
    }
    if (!OnRead() || !OnWrite()) Abort(WSAGetLastError());
}

void CTCPClient::OnSendCompleted(DWORD error, DWORD bytes)
{
    CSingleLock hold(&m_lock, TRUE);
    BOOL began = FALSE;
    if (error) {
        m_bSending = FALSE;
        m_bufSending.Clear();
        began = BeginCloseLocked(WinsockError(error), FALSE);
    } else {
        m_bufSending.Remove(std::min(bytes, m_bufSending.m_dwLength));
        NoteSentLocked();
        if (m_bClosing && !m_bCloseAfterFlush) {
            m_bSending = FALSE;
        } else if (!StartSendLocked()) {
            began = BeginCloseLocked(WSAGetLastError(), FALSE);
            if (!began && m_bClosing) CloseSocketLocked();
        }
    }
    hold.Unlock();
    if (began) ReleaseRef();
    ReleaseRef();
}

void CTCPClient::FinalDrop()
{
    {
        CSingleLock hold(&m_lock, TRUE);
        CloseSocketLocked();  // a socket that never carried a link goes now
    }
    try {
        OnDropped(m_nDropCode);
    } catch (CException* e) {
        LogThrown(this, "OnDropped", e);
    } catch (...) {
        LogThrown(this, "OnDropped", nullptr);
    }
    if (m_pSink) {
        try {
            m_pSink->Unbind(this);
        } catch (CException* e) {
            LogThrown(this, "Unbind", e);
        } catch (...) {
            LogThrown(this, "Unbind", nullptr);
        }
    }
    // Last: the transfer manager's stop waits until no connection is attached.
    if (m_bAttached) {
        CTransferManager::Detach(this, 0);
        m_bAttached = FALSE;
    }
    delete this;
}
