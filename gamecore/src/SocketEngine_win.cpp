// The game kernel library's socket engine: connections made on demand under the callers' ids,
// game frames in, packets and drops out to the sessions of the ids, sends through a queue
// thread. The lock order and the lifetime rule are stated in SocketEngine.h.
#include "SocketEngine.h"

#include <new>

#include "KernelEngine.h"
#include "SessionManager.h"
#include "SocketItem.h"
#include "common/Buffer.h"
#include "common/Packet.h"
#include "gamecore/FrameReader.h"
#include "netkernel/Connection.h"
#include "netkernel/EventService.h"
#include "netkernel/HttpRequest.h"
#include "netkernel/TransferManager.h"

namespace gamecore {

CTCPSocketEngine::CTCPSocketEngine(CCriticalSection* kernelLock, CSessionManager* sessions)
    : m_pKernelLock(kernelLock), m_pSessions(sessions), m_pQueueService(nullptr), m_lStartCount(0)
{
}

CTCPSocketEngine& CTCPSocketEngine::Instance()
{
    // The kernel engine and the registry are made first, so they outlive this engine.
    static CTCPSocketEngine engine(CMorwenthalEngine::Instance().GetLock(), &CSessionManager::Instance());
    return engine;
}

CTCPSocketEngine::~CTCPSocketEngine() = default;

void CTCPSocketEngine::Release() {}

void* CTCPSocketEngine::QueryInterface(const GUID& riid, DWORD version)
{
    // The shared id gets the same object: this interface extends the shared one.
    if (void* p = QueryComponentInterface<ITCPSocketEngine>(this, riid, version, IID_ITCPSocketEngine,
                                                            VER_ITCPSocketEngine))
        return p;
    if (void* p = QueryComponentInterface<ITCPSocketEngine>(this, riid, version, ::IID_ITCPSocketEngine,
                                                            VER_ITCPSocketEngine))
        return p;
    if (void* p = QueryComponentInterface<ITCPSocketEngine2>(this, riid, version, IID_ITCPSocketEngine2,
                                                             VER_ITCPSocketEngine2))
        return p;
    return QueryComponentInterface<IQueueServiceSink>(this, riid, version, IID_IQueueServiceSink,
                                                      VER_IQueueServiceSink);
}

// The transfer manager is started and stopped with every call (it counts them itself); the
// queue thread lives from the first start to the last stop.
BOOL CTCPSocketEngine::StartService()
{
    CSingleLock lock(&m_ServiceLock, TRUE);
    CConnection::StartWinsock();
    if (!CTransferManager::StartService()) return FALSE;
    CSingleLock hold(&m_QueueLock, TRUE);
    if (!m_pQueueService) {
        CQueueService* queue = new (std::nothrow) CQueueService(this);
        if (!queue || !queue->StartThread()) {
            delete queue;
            hold.Unlock();
            CTransferManager::StopService();
            CEventService::Message(LOG_ERROR, "game socket engine: the queue thread did not start");
            return FALSE;
        }
        m_pQueueService = queue;
    }
    ++m_lStartCount;
    return TRUE;
}

BOOL CTCPSocketEngine::StopService()
{
    CSingleLock lock(&m_ServiceLock, TRUE);
    if (m_lStartCount == 0) return TRUE;  // unmatched: nothing runs
    --m_lStartCount;
    // The last stop of the transfer manager ends every link first (their drops remove their
    // ids); the queue thread then delivers what is left, to ids that are gone, and ends.
    CTransferManager::StopService();
    if (m_lStartCount > 0) return TRUE;
    CQueueService* queue;
    {
        CSingleLock hold(&m_QueueLock, TRUE);
        queue = m_pQueueService;
        m_pQueueService = nullptr;
    }
    if (queue) {
        queue->StopThread(INFINITE);
        delete queue;
    }
    return TRUE;
}

LONG CTCPSocketEngine::GetStartCount()
{
    CSingleLock lock(&m_ServiceLock, TRUE);
    return m_lStartCount;
}

BOOL CTCPSocketEngine::SendData(DWORD id, const void* data, DWORD length)
{
    CSingleLock hold(&m_QueueLock, TRUE);
    return m_pQueueService ? m_pQueueService->AddToQueue(id, data, length) : FALSE;
}

BOOL CTCPSocketEngine::SendPacket(DWORD id, CPacket* packet, BOOL keep)
{
    if (!packet) return FALSE;
    BOOL result = FALSE;
    {
        CSingleLock hold(&m_QueueLock, TRUE);
        // A packet whose frame cannot be made queues nothing.
        if (m_pQueueService) result = m_pQueueService->PutQueue(id, packet);
    }
    if (!keep) packet->Release();
    return result;
}

BOOL CTCPSocketEngine::CloseSocket(DWORD id)
{
    CSingleLock kernel(m_pKernelLock, TRUE);
    CSingleLock engine(&m_EngineLock, TRUE);
    CTCPClient* connection = FindLocked(id);
    if (!connection) return FALSE;
    connection->Destroy(0);
    return TRUE;
}

CTCPClient* CTCPSocketEngine::FindLocked(DWORD id)
{
    auto found = m_Connections.find(id);
    return found != m_Connections.end() ? found->second : nullptr;
}

CTCPClient* CTCPSocketEngine::CreateLocked(DWORD id, int kind, ITCPSocketSink* sink)
{
    CTCPClient* connection = nullptr;
    if (kind == SOCKET_ITEM_GAME) {
        connection = new (std::nothrow) CTCPSocketItem(this, sink);
    } else if (kind == SOCKET_ITEM_HTTP) {
        connection = new (std::nothrow) CHttpRequest(sink);
    }
    if (!connection) return nullptr;
    try {
        m_Connections[id] = connection;
    } catch (...) {
        connection->SetSink(nullptr);
        connection->Release();  // never linked: given up like any other connection
        return nullptr;
    }
    connection->SetSocketID(id);
    return connection;
}

// Looking up, making and binding happen under one hold of the engine lock, so two callers
// asking for one id get one connection.
CTCPClient* CTCPSocketEngine::GetSocketItem(DWORD id, BOOL create, int kind)
{
    CSingleLock engine(&m_EngineLock, TRUE);
    if (CTCPClient* connection = FindLocked(id)) return connection;
    return create ? CreateLocked(id, kind, this) : nullptr;
}

CTCPClient* CTCPSocketEngine::GetSocketItem(DWORD id, BOOL create, DWORD kind, ITCPSocketSink* sink)
{
    CSingleLock engine(&m_EngineLock, TRUE);
    if (CTCPClient* connection = FindLocked(id)) return connection;
    if (!create || kind != SOCKET_ITEM_GAME) return nullptr;
    return CreateLocked(id, SOCKET_ITEM_GAME, sink);
}

CTCPClient* CTCPSocketEngine::CreateSocketClient(DWORD id, BOOL create) { return CreatePlainClient(id, create, true); }

CTCPClient* CTCPSocketEngine::CreateClient(DWORD id, BOOL create) { return CreatePlainClient(id, create, false); }

CTCPClient* CTCPSocketEngine::CreatePlainClient(DWORD id, BOOL create, bool withSocket)
{
    CSingleLock kernel(m_pKernelLock, TRUE);
    CSingleLock engine(&m_EngineLock, TRUE);
    if (CTCPClient* connection = FindLocked(id)) return connection;
    if (!create) return nullptr;
    SOCKET socket = INVALID_SOCKET;
    if (withSocket) {
        socket = CConnection::CreateSocket(TRUE);
        if (socket == INVALID_SOCKET) return nullptr;
    }
    CTCPClient* client = withSocket ? new (std::nothrow) CTCPClient(socket, nullptr, this)
                                    : new (std::nothrow) CTCPClient(this);
    if (!client) {
        if (socket != INVALID_SOCKET) closesocket(socket);
        return nullptr;
    }
    // From here the client holds the socket and closes it when it goes.
    if (withSocket && !CTransferManager::Attach(client, socket, sizeof(sockaddr_in))) {
        CEventService::Message(LOG_ERROR, "game socket engine: socket of %lu not attached", id);
        client->SetSink(nullptr);
        client->Release();
        return nullptr;
    }
    try {
        m_Connections[id] = client;
    } catch (...) {
        client->SetSink(nullptr);
        client->Release();
        return nullptr;
    }
    client->SetSocketID(id);
    return client;
}

BOOL CTCPSocketEngine::RemoveSocketItem(CTCPClient* connection)
{
    return connection ? RemoveEntry(connection->GetSocketID(), connection) : FALSE;
}

BOOL CTCPSocketEngine::RemoveEntry(DWORD id, const CTCPClient* connection)
{
    CSingleLock engine(&m_EngineLock, TRUE);
    auto found = m_Connections.find(id);
    if (found == m_Connections.end() || found->second != connection) return FALSE;
    m_Connections.erase(found);
    return TRUE;
}

BOOL CTCPSocketEngine::OnConnected(CTCPClient* connection)
{
    const DWORD id = connection->GetSocketID();
    Bind(connection, id);
    CEventService::ResetEvent(EVENT_CONNECT, id, 0, 0);
    return TRUE;
}

// The connection leaves the map before the session hears of the drop, so the session may
// make a new connection under the id from its OnClose. The registration that was called is
// removed after it (one made inside OnClose stays), then the connect event is completed with
// 1, also when no session was registered.
BOOL CTCPSocketEngine::OnDropped(CTCPClient* connection, int)
{
    const DWORD id = connection->GetSocketID();
    RemoveEntry(id, connection);
    try {
        m_pSessions->CallSession(id, [&](ISessionSink* session) { session->OnClose(id, connection); }, true);
    } catch (CException* e) {
        CEventService::Message(LOG_ERROR, "session %lu: OnClose threw %s", id, e->GetErrorMessage().GetString());
        e->Delete();
    } catch (...) {
        CEventService::Message(LOG_ERROR, "session %lu: OnClose threw", id);
    }
    CEventService::ResetEvent(EVENT_CONNECT, id, 1, 0);
    return TRUE;
}

// Runs on the receiving thread outside the engine's locks; what the session throws passes to
// the connection, which logs it.
BOOL CTCPSocketEngine::OnPacket(CTCPClient* connection, CPacket* packet)
{
    const DWORD id = connection->GetSocketID();
    m_pSessions->CallSession(id, [&](ISessionSink* session) { session->OnPacket(packet, connection); }, false);
    return TRUE;
}

CPacket* CTCPSocketEngine::ReadBuffer(CBuffer* input, CTCPClient* connection)
{
    if (!connection->CTransfer::ReadBuffer(input, 0)) return nullptr;
    const FrameResult frame = ReadFrame(input);
    if (frame.status == FrameStatus::Refused) {
        CEventService::Message(LOG_ERROR, "connection %lu: game frame length refused, link ended",
                               connection->GetSocketID());
        connection->Destroy(0);
    }
    return frame.packet;
}

BOOL CTCPSocketEngine::Bind(CTCPClient* connection, DWORD id)
{
    CSingleLock engine(&m_EngineLock, TRUE);
    CTCPClient* holder = FindLocked(id);
    if (holder == connection) return TRUE;  // already bound
    if (holder) return FALSE;
    // The old entry goes first: the old id may be this id (a connection that was taken out of
    // the map and is bound to its own id again).
    RemoveEntry(connection->GetSocketID(), connection);
    m_Connections[id] = connection;
    connection->SetSocketID(id);
    return TRUE;
}

BOOL CTCPSocketEngine::Unbind(CTCPClient* connection)
{
    CSingleLock kernel(m_pKernelLock, TRUE);
    RemoveEntry(connection->GetSocketID(), connection);
    return TRUE;
}

BOOL CTCPSocketEngine::OnQueueData(DWORD id, const void* data, DWORD length)
{
    CSingleLock kernel(m_pKernelLock, TRUE);
    CSingleLock engine(&m_EngineLock, TRUE);
    if (CTCPClient* connection = FindLocked(id)) connection->SendPacket(data, length);
    return TRUE;
}

}  // namespace gamecore

extern "C" void* CreateTCPSocketEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return &gamecore::CTCPSocketEngine::Instance(); }, riid, version);
}
