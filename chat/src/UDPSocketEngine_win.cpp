// The UDP socket engine. Lifetime rule: a socket is published (m_hSocket) only once it is
// attached to the completion port, so every operation posted on it completes through
// OnReadCompleted or OnWriteCompleted, or at once where it was posted. Each operation is
// counted in m_lPending before it is posted, under the shared socket lock, and stops counting
// only after it has been handled in full (for a receive, after the sink has seen its datagram).
// A close unpublishes the socket under the exclusive lock, so no post can start after it,
// and then waits until the count is 0 and OnClosed has run: nothing of that socket is left.
#include "chat/UDPSocketEngine.h"

#include <mswsock.h>

#include <cstring>
#include <new>

#include "chat/CASReader.h"
#include "chat/ChatEngine.h"
#include "common/Buffer.h"
#include "common/Packet.h"
#include "netkernel/Connection.h"
#include "netkernel/EventService.h"
#include "netkernel/TransferManager.h"
#include "platform/Exceptions.h"

namespace {

// A send's context with the copy of its bytes right behind it, in one block.
class CSendContext : public CWSAOverlapped<OP_SEND> {
public:
    static CSendContext* Make(const sockaddr_in* to, const void* data, DWORD n)
    {
        void* block = ::operator new(sizeof(CSendContext) + n, std::nothrow);
        if (!block) return nullptr;
        CSendContext* context = new (block) CSendContext;
        BYTE* bytes = reinterpret_cast<BYTE*>(context + 1);
        if (n) std::memcpy(bytes, data, n);
        context->m_wsaBuffer.len = n;
        context->m_wsaBuffer.buf = reinterpret_cast<char*>(bytes);
        context->m_addrPeer = *to;
        return context;
    }
    static void Free(CSendContext* context)
    {
        context->~CSendContext();
        ::operator delete(context);
    }
};

class CShared {
public:
    explicit CShared(SRWLOCK* lock) : m_lock(lock) { AcquireSRWLockShared(m_lock); }
    ~CShared() { ReleaseSRWLockShared(m_lock); }
    CShared(const CShared&) = delete;
    CShared& operator=(const CShared&) = delete;

private:
    SRWLOCK* m_lock;
};

class CExclusive {
public:
    explicit CExclusive(SRWLOCK* lock) : m_lock(lock) { AcquireSRWLockExclusive(m_lock); }
    ~CExclusive() { ReleaseSRWLockExclusive(m_lock); }
    CExclusive(const CExclusive&) = delete;
    CExclusive& operator=(const CExclusive&) = delete;

private:
    SRWLOCK* m_lock;
};

}  // namespace

CUDPSocketEngine::CUDPSocketEngine()
    : m_hSocket(INVALID_SOCKET),
      m_hOpening(INVALID_SOCKET),
      m_pRecvBuffer(nullptr),
      m_pRecvContext(nullptr),
      m_dwRecvFlags(0),
      m_bSkipOnSuccess(false),
      m_SocketLock(SRWLOCK_INIT),
      m_lPending(0),
      m_lCloseClaimed(0),
      m_lCloseDone(0),
      m_hCloseEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_pSink(nullptr),
      m_lState(STATE_NEW)
{
}

CUDPSocketEngine& CUDPSocketEngine::Instance() { return *GetSingleComponent<CUDPSocketEngine>(); }

CUDPSocketEngine::~CUDPSocketEngine()
{
    if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
    if (m_hOpening != INVALID_SOCKET) closesocket(m_hOpening);
    CTransferManager::Detach(this, 0);
    if (m_lPending == 0) {
        delete m_pRecvBuffer;
        delete m_pRecvContext;
        if (m_hCloseEvent) CloseHandle(m_hCloseEvent);
    }
}

void CUDPSocketEngine::Release() {}

void* CUDPSocketEngine::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<ICASSocketEngine>(this, riid, version, IID_ICASSocketEngine,
                                                            VER_ICASSocketEngine))
        return p;
    return QueryComponentInterface<ICASSocketEngine>(this, riid, version, IID_IUnknownEx, VER_ICASSocketEngine);
}

BOOL CUDPSocketEngine::Start(WORD port, const char* address)
{
    CSingleLock service(&m_ServiceLock, TRUE);
    Stop();
    in_addr bound;
    bound.s_addr = CConnection::TranslateAddr(address);
    if (bound.s_addr == INADDR_NONE) return FALSE;
    return Open(port, &bound);
}

BOOL CUDPSocketEngine::Stop()
{
    CSingleLock service(&m_ServiceLock, TRUE);
    if (m_lState != STATE_RUNNING) return TRUE;
    Destroy(0);
    CTransferManager::StopService();
    m_lState = STATE_STOPPED;
    return TRUE;
}

BOOL CUDPSocketEngine::SendPacket(DWORD id, CPacket* packet, BOOL keep)
{
    return CDunmarrowelEngine::Instance().SendPacket(id, packet, keep);
}

BOOL CUDPSocketEngine::SetSink(ICASSocketSink* sink)
{
    m_pSink = sink;
    return TRUE;
}

BOOL CUDPSocketEngine::Open(WORD port, const in_addr* address)
{
    CSingleLock service(&m_ServiceLock, TRUE);
    if (!address || !CreateSocket(address, port)) return FALSE;
    if (!CTransferManager::StartService()) {
        CloseOpening();
        return FALSE;
    }
    if (!CTransferManager::Attach(this, m_hOpening, sizeof(sockaddr_in))) {
        CloseOpening();
        CTransferManager::StopService();
        return FALSE;
    }
    Publish(m_hOpening);
    m_hOpening = INVALID_SOCKET;
    if (!PostReceive()) {
        Destroy(0);  // a send may have gone out meanwhile: waited for, and the engine detached
        CTransferManager::StopService();
        return FALSE;
    }
    {
        // Only after the first receive, which so always completes through the port, on a
        // kernel thread; taken alone, so no post is between its call and its look at the mode.
        CExclusive hold(&m_SocketLock);
        m_bSkipOnSuccess = SetFileCompletionNotificationModes(reinterpret_cast<HANDLE>(m_hSocket),
                                                              FILE_SKIP_COMPLETION_PORT_ON_SUCCESS) != FALSE;
    }
    m_lState = STATE_RUNNING;
    return TRUE;
}

BOOL CUDPSocketEngine::OpenAny(WORD port)
{
    in_addr any;
    any.s_addr = htonl(INADDR_ANY);
    return Open(port, &any);
}

BOOL CUDPSocketEngine::CreateSocket(const in_addr* address, WORD port)
{
    CSingleLock service(&m_ServiceLock, TRUE);
    if (!SocketClosed() || m_hOpening != INVALID_SOCKET || !address) return FALSE;
    SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (s == INVALID_SOCKET) return FALSE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr = *address;
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
        closesocket(s);
        return FALSE;
    }
    // A peer's "port unreachable" must not fail the next receive.
    BOOL reportReset = FALSE;
    DWORD returned = 0;
    WSAIoctl(s, SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0, &returned, nullptr, nullptr);

    // Every operation of an earlier socket has completed (a close waits for them), so
    // nothing still writes into the old buffer.
    CBuffer* buffer = new (std::nothrow) CBuffer;
    if (!m_pRecvContext) m_pRecvContext = new (std::nothrow) CWSAOverlapped<OP_RECEIVE>;
    bool ready = buffer && m_pRecvContext;
    if (ready) {
        try {
            buffer->EnsureBuffer(kReceiveSize);
        } catch (CException* e) {
            e->Delete();
            ready = false;
        }
    }
    if (!ready) {
        delete buffer;
        closesocket(s);
        return FALSE;
    }
    delete m_pRecvBuffer;
    m_pRecvBuffer = buffer;
    m_hOpening = s;
    return TRUE;
}

void CUDPSocketEngine::CloseOpening()
{
    if (m_hOpening == INVALID_SOCKET) return;
    closesocket(m_hOpening);
    m_hOpening = INVALID_SOCKET;
}

void CUDPSocketEngine::Publish(SOCKET s)
{
    CExclusive hold(&m_SocketLock);
    m_hSocket = s;
    m_bSkipOnSuccess = false;
    m_lCloseClaimed = 0;
    m_lCloseDone = 0;
    if (m_hCloseEvent) ::ResetEvent(m_hCloseEvent);
}

bool CUDPSocketEngine::SocketClosed()
{
    CShared hold(&m_SocketLock);
    return m_hSocket == INVALID_SOCKET;
}

BOOL CUDPSocketEngine::IsRunning() { return m_lState == STATE_RUNNING ? TRUE : FALSE; }

CUDPSocketEngine::PostResult CUDPSocketEngine::PostReceiveOnce(DWORD& bytes)
{
    CShared hold(&m_SocketLock);
    if (m_hSocket == INVALID_SOCKET) return kPostFailed;
    CWSAOverlapped<OP_RECEIVE>* context = m_pRecvContext;
    context->Reset();
    context->m_wsaBuffer.len = kReceiveSize;
    context->m_wsaBuffer.buf = reinterpret_cast<char*>(m_pRecvBuffer->m_pData);
    context->m_nAddrLength = sizeof(sockaddr_in);
    m_dwRecvFlags = 0;
    InterlockedIncrement(&m_lPending);
    // Once the receive is pending, its completion may be running on another thread: nothing
    // shared is touched after the call but what the lock guards.
    if (WSARecvFrom(m_hSocket, &context->m_wsaBuffer, 1, &bytes, &m_dwRecvFlags,
                    reinterpret_cast<sockaddr*>(&context->m_addrPeer), &context->m_nAddrLength, context,
                    nullptr) == 0)
        return m_bSkipOnSuccess ? kPostDoneAtOnce : kPostPending;
    if (WSAGetLastError() == WSA_IO_PENDING) return kPostPending;
    InterlockedDecrement(&m_lPending);
    return kPostFailed;
}

BOOL CUDPSocketEngine::PostReceive()
{
    DWORD bytes = 0;
    PostResult result = PostReceiveOnce(bytes);
    // A datagram that was there at once has no completion to follow: it is handed on here,
    // and stops counting once the next receive counts.
    while (result == kPostDoneAtOnce) {
        Deliver(m_pRecvContext, bytes, 0);
        const PostResult next = PostReceiveOnce(bytes);
        EndReceive(0);
        result = next;
    }
    return result == kPostPending ? TRUE : FALSE;
}

void CUDPSocketEngine::EndReceive(DWORD error)
{
    if (InterlockedDecrement(&m_lPending) == 0) CloseOnce(static_cast<int>(error));
}

void CUDPSocketEngine::CloseOnce(int error)
{
    if (InterlockedExchange(&m_lCloseClaimed, 1) == 0) OnClosed(error);
}

void CUDPSocketEngine::OnClosed(int error)
{
    CTransferManager::Detach(this, 1);
    if (error) CEventService::Message(LOG_TRACE, "chat socket closed (%d)", error);
    InterlockedExchange(&m_lCloseDone, 1);
    // The last touch of the engine on this path: a close waiting for it may go on at once.
    if (m_hCloseEvent) SetEvent(m_hCloseEvent);
}

BOOL CUDPSocketEngine::SendTo(const sockaddr_in* to, const void* data, DWORD n)
{
    if (!to || (n && !data)) return FALSE;
    CSendContext* context = CSendContext::Make(to, data, n);
    if (!context) return FALSE;
    BOOL result = FALSE;
    {
        CShared hold(&m_SocketLock);
        if (m_hSocket != INVALID_SOCKET) {
            InterlockedIncrement(&m_lPending);
            DWORD sent = 0;
            const bool done = WSASendTo(m_hSocket, &context->m_wsaBuffer, 1, &sent, 0,
                                        reinterpret_cast<const sockaddr*>(&context->m_addrPeer), sizeof(sockaddr_in),
                                        context, nullptr) == 0;
            if (!done && WSAGetLastError() == WSA_IO_PENDING) return TRUE;
            if (done && !m_bSkipOnSuccess) return TRUE;  // its completion comes through the port
            // Sent at once with no completion to follow, or failed at once: the context is
            // done. The socket is open, so this is never the end of a close.
            InterlockedDecrement(&m_lPending);
            result = done ? TRUE : FALSE;
        }
    }
    CSendContext::Free(context);
    return result;
}

void CUDPSocketEngine::OnDatagram(const sockaddr_in* from, const void* data, DWORD n)
{
    CPacket* packet = CCASReader::Instance().ReadPacket(data, n);
    if (!packet) return;
    struct Releaser {
        CPacket* packet;
        ~Releaser() { packet->Release(); }
    } release{packet};
    if (ICASSocketSink* sink = m_pSink) sink->OnReceive(from, packet);
}

BOOL CUDPSocketEngine::OnRun() { return TRUE; }

void CUDPSocketEngine::Destroy(int)
{
    {
        CExclusive hold(&m_SocketLock);
        if (m_hSocket == INVALID_SOCKET) return;
        shutdown(m_hSocket, SD_RECEIVE);
        closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    // With nothing pending no completion is left to detach the engine: it is done here.
    if (m_lPending == 0) CloseOnce(0);
    while (m_lPending != 0 || m_lCloseDone == 0) {
        if (!m_hCloseEvent || WaitForSingleObject(m_hCloseEvent, 50) == WAIT_OBJECT_0) Sleep(1);
    }
}

void CUDPSocketEngine::Deliver(const CWSAOverlapped<OP_RECEIVE>* context, DWORD bytes, DWORD error)
{
    if (bytes == 0 || error != 0) return;
    try {
        OnDatagram(&context->m_addrPeer, m_pRecvBuffer->m_pData, bytes);
    } catch (...) {
        // A sink that throws loses its datagram, not the receiving.
        CEventService::Message(LOG_ERROR, "chat socket: the receive sink threw");
    }
}

BOOL CUDPSocketEngine::OnReadCompleted(COverlapped* operation, DWORD bytes)
{
    const DWORD error = operation->m_dwError;
    Deliver(static_cast<CWSAOverlapped<OP_RECEIVE>*>(operation), bytes, error);
    // The next receive counts before this one stops counting; once it is posted the context
    // is no longer this call's.
    const BOOL posted = PostReceive();
    EndReceive(error);
    return posted;
}

BOOL CUDPSocketEngine::OnWriteCompleted(COverlapped* operation, DWORD)
{
    CSendContext::Free(static_cast<CSendContext*>(operation));
    if (InterlockedDecrement(&m_lPending) == 0 && SocketClosed()) CloseOnce(0);
    return TRUE;
}

WORD CUDPSocketEngine::GetLocalPort()
{
    CShared hold(&m_SocketLock);
    if (m_hSocket == INVALID_SOCKET) return 0;
    sockaddr_in local{};
    int length = sizeof local;
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) == SOCKET_ERROR) return 0;
    return ntohs(local.sin_port);
}

void* CreateCASSocketEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return &CUDPSocketEngine::Instance(); }, riid, version);
}
