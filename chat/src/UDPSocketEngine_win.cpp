// The UDP socket engine. Lifetime rule: the socket is published (m_hSocket) only while the
// engine lock is held and only once it is attached to the completion port, so every
// operation posted on it completes through OnReadCompleted or OnWriteCompleted; each posted
// operation is counted in m_lPending before it is posted, and the count drops only after its
// completion has been handled (for a receive, after the sink has seen its datagram). A close
// unpublishes the socket under the lock and then waits for the count to reach 0.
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

}  // namespace

CUDPSocketEngine::CUDPSocketEngine()
    : m_hSocket(INVALID_SOCKET),
      m_pRecvBuffer(nullptr),
      m_pRecvContext(nullptr),
      m_dwRecvFlags(0),
      m_lPending(0),
      m_hCloseEvent(nullptr),
      m_pSink(nullptr),
      m_lState(STATE_NEW)
{
}

CUDPSocketEngine& CUDPSocketEngine::Instance() { return *GetSingleComponent<CUDPSocketEngine>(); }

CUDPSocketEngine::~CUDPSocketEngine()
{
    if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
    CTransferManager::Detach(this, 0);
    if (m_lPending == 0) {
        delete m_pRecvBuffer;
        delete m_pRecvContext;
    }
    if (m_hCloseEvent) CloseHandle(m_hCloseEvent);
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
    if (!address) return FALSE;
    {
        // Held until the first receive is out: no send can use the socket before it is
        // attached, and none can be under way when a failure below closes it.
        CSingleLock hold(&m_Lock, TRUE);
        if (!CreateSocket(address, port)) return FALSE;
        if (!CTransferManager::StartService()) {
            CloseUnposted();
            return FALSE;
        }
        const bool attached = CTransferManager::Attach(this, m_hSocket, sizeof(sockaddr_in)) != FALSE;
        if (attached && PostReceive()) {
            m_lState = STATE_RUNNING;
            return TRUE;
        }
        CloseUnposted();
        if (attached) CTransferManager::Detach(this, 1);
    }
    CTransferManager::StopService();
    return FALSE;
}

BOOL CUDPSocketEngine::OpenAny(WORD port)
{
    in_addr any;
    any.s_addr = htonl(INADDR_ANY);
    return Open(port, &any);
}

BOOL CUDPSocketEngine::CreateSocket(const in_addr* address, WORD port)
{
    CSingleLock hold(&m_Lock, TRUE);
    if (m_hSocket != INVALID_SOCKET || !address) return FALSE;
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

    // Every earlier operation has completed (a close waits for them), so nothing still
    // writes into the old buffer.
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
    m_hSocket = s;
    return TRUE;
}

void CUDPSocketEngine::CloseUnposted()
{
    CSingleLock hold(&m_Lock, TRUE);
    if (m_hSocket == INVALID_SOCKET) return;
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

BOOL CUDPSocketEngine::IsRunning() { return m_lState == STATE_RUNNING ? TRUE : FALSE; }

BOOL CUDPSocketEngine::PostReceive()
{
    CSingleLock hold(&m_Lock, TRUE);
    if (m_hSocket == INVALID_SOCKET) return FALSE;
    CWSAOverlapped<OP_RECEIVE>* context = m_pRecvContext;
    context->Reset();
    context->m_wsaBuffer.len = kReceiveSize;
    context->m_wsaBuffer.buf = reinterpret_cast<char*>(m_pRecvBuffer->m_pData);
    context->m_nAddrLength = sizeof(sockaddr_in);
    m_dwRecvFlags = 0;
    InterlockedIncrement(&m_lPending);
    if (WSARecvFrom(m_hSocket, &context->m_wsaBuffer, 1, nullptr, &m_dwRecvFlags,
                    reinterpret_cast<sockaddr*>(&context->m_addrPeer), &context->m_nAddrLength, context,
                    nullptr) == SOCKET_ERROR &&
        WSAGetLastError() != WSA_IO_PENDING) {
        InterlockedDecrement(&m_lPending);
        return FALSE;
    }
    return TRUE;
}

void CUDPSocketEngine::OnClosed(int error)
{
    CSingleLock hold(&m_Lock, TRUE);
    if (m_hCloseEvent) SetEvent(m_hCloseEvent);
    CTransferManager::Detach(this, 1);
    if (error) CEventService::Message(LOG_TRACE, "chat socket closed (%d)", error);
}

BOOL CUDPSocketEngine::SendTo(const sockaddr_in* to, const void* data, DWORD n)
{
    if (!to || (n && !data)) return FALSE;
    CSendContext* context = CSendContext::Make(to, data, n);
    if (!context) return FALSE;
    CSingleLock hold(&m_Lock, TRUE);
    if (m_hSocket != INVALID_SOCKET) {
        InterlockedIncrement(&m_lPending);
        if (WSASendTo(m_hSocket, &context->m_wsaBuffer, 1, nullptr, 0,
                      reinterpret_cast<const sockaddr*>(&context->m_addrPeer), sizeof(sockaddr_in), context,
                      nullptr) != SOCKET_ERROR ||
            WSAGetLastError() == WSA_IO_PENDING)
            return TRUE;
        InterlockedDecrement(&m_lPending);
    }
    hold.Unlock();
    CSendContext::Free(context);
    return FALSE;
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
    HANDLE closed;
    {
        CSingleLock hold(&m_Lock, TRUE);
        if (m_hSocket == INVALID_SOCKET) return;
        closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_hCloseEvent = closed;
        shutdown(m_hSocket, SD_RECEIVE);
        closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
        // With nothing pending no completion is left to detach the engine: it is done here.
        if (m_lPending == 0) OnClosed(0);
    }
    while (m_lPending > 0) {
        if (closed) {
            WaitForSingleObject(closed, 100);
        } else {
            Sleep(1);
        }
    }
    CSingleLock hold(&m_Lock, TRUE);
    m_hCloseEvent = nullptr;
    if (closed) CloseHandle(closed);
}

BOOL CUDPSocketEngine::OnReadCompleted(COverlapped* operation, DWORD bytes)
{
    auto* context = static_cast<CWSAOverlapped<OP_RECEIVE>*>(operation);
    if (bytes > 0 && operation->m_dwError == 0) {
        try {
            OnDatagram(&context->m_addrPeer, m_pRecvBuffer->m_pData, bytes);
        } catch (...) {
            // A sink that throws loses its datagram, not the receiving.
            CEventService::Message(LOG_ERROR, "chat socket: the receive sink threw");
        }
    }
    CSingleLock hold(&m_Lock, TRUE);
    InterlockedDecrement(&m_lPending);
    if (m_hSocket != INVALID_SOCKET && PostReceive()) return TRUE;
    if (m_lPending == 0) OnClosed(static_cast<int>(operation->m_dwError));
    return FALSE;
}

BOOL CUDPSocketEngine::OnWriteCompleted(COverlapped* operation, DWORD)
{
    CSendContext::Free(static_cast<CSendContext*>(operation));
    CSingleLock hold(&m_Lock, TRUE);
    if (InterlockedDecrement(&m_lPending) == 0 && m_hSocket == INVALID_SOCKET) OnClosed(0);
    return TRUE;
}

WORD CUDPSocketEngine::GetLocalPort()
{
    CSingleLock hold(&m_Lock, TRUE);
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
