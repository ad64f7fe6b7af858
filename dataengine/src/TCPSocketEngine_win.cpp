// The TCP socket engine, its socket creator and the library's creator function.
#include "dataengine/SocketEngine.h"

#include <new>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "dataengine/HttpExchange.h"
#include "dataengine/TCPSocketItem.h"
#include "netkernel/Connection.h"
#include "netkernel/EventService.h"
#include "netkernel/TransferManager.h"

CTCPSocketEngine::CTCPSocketEngine() : m_pQueueService(nullptr), m_lStartCount(0) {}

// Starts and stops are the owner's to pair before the engine goes. The library's own engine
// is destroyed while the library unloads, under the loader lock, where joining the queue
// thread would hang: one left running then is abandoned with the process.
CTCPSocketEngine::~CTCPSocketEngine() = default;

void CTCPSocketEngine::Release() {}

void* CTCPSocketEngine::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<ITCPSocketEngine>(this, riid, version, IID_ITCPSocketEngine,
                                                            VER_ITCPSocketEngine))
        return p;
    if (void* p = QueryComponentInterface<ITCPSocketEngine2>(this, riid, version, IID_ITCPSocketEngine2,
                                                             VER_ITCPSocketEngine2))
        return p;
    if (void* p = QueryComponentInterface<IQueueServiceSink>(this, riid, version, IID_IQueueServiceSink,
                                                             VER_IQueueServiceSink))
        return p;
    return QueryComponentInterface<ITCPSocketEngine>(this, riid, version, IID_IUnknownEx, VER_ITCPSocketEngine);
}

BOOL CTCPSocketEngine::StartService()
{
    CSingleLock lock(&m_ServiceLock, TRUE);
    if (m_lStartCount > 0) {
        ++m_lStartCount;
        return TRUE;
    }
    CConnection::StartWinsock();
    if (!CTransferManager::StartService()) return FALSE;
    auto* sink = static_cast<IQueueServiceSink*>(QueryInterface(IID_IQueueServiceSink, VER_IQueueServiceSink));
    CQueueService* queue = new (std::nothrow) CQueueService(sink);
    if (queue == nullptr || !queue->StartThread()) {
        delete queue;
        CTransferManager::StopService();
        CEventService::Message(LOG_ERROR, "socket engine: the queue thread did not start");
        return FALSE;
    }
    {
        CSingleLock hold(&m_QueueLock, TRUE);
        m_pQueueService = queue;
    }
    m_lStartCount = 1;
    return TRUE;
}

BOOL CTCPSocketEngine::StopService()
{
    CSingleLock lock(&m_ServiceLock, TRUE);
    if (m_lStartCount == 0) return TRUE;  // unmatched: nothing runs, the count stays at zero
    if (--m_lStartCount > 0) return TRUE;
    // The last stop ends every link first (their drops remove their ids), then the queue
    // thread delivers what is left, to ids that are gone, and ends.
    CTransferManager::StopService();
    CQueueService* queue;
    {
        // Senders use the queue only under this lock: once it is null here none holds it.
        CSingleLock hold(&m_QueueLock, TRUE);
        queue = m_pQueueService;
        m_pQueueService = nullptr;
    }
    if (queue != nullptr) {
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
    if (m_pQueueService == nullptr) return FALSE;
    return m_pQueueService->AddToQueue(id, data, length);
}

BOOL CTCPSocketEngine::SendPacket(DWORD id, CPacket* packet, BOOL keep)
{
    if (packet == nullptr) return FALSE;
    BOOL result = FALSE;
    try {
        CBuffer encoded;
        // A packet that cannot be encoded sends nothing: an empty message would read as an
        // answer to the peer.
        if (EncodePacketBody(packet, &encoded)) result = SendData(id, encoded.m_pData, encoded.m_dwLength);
    } catch (CException* e) {
        e->Delete();  // the buffer could not grow
    } catch (...) {
    }
    if (!keep) packet->Release();
    return result;
}

BOOL CTCPSocketEngine::CloseSocket(DWORD id)
{
    CSingleLock lock(&m_Registry.Lock(), TRUE);
    CTCPClient* connection = m_Registry.Find(id);
    if (connection != nullptr && connection->IsConnected()) connection->Destroy(1);
    return FALSE;
}

CTCPClient* CTCPSocketEngine::GetSocketItem(DWORD id, BOOL, int) { return m_Registry.Find(id); }

CTCPClient* CTCPSocketEngine::GetSocketItem(DWORD id, BOOL, DWORD, ITCPSocketSink*) { return m_Registry.Find(id); }

BOOL CTCPSocketEngine::RemoveSocketItem(CTCPClient* connection)
{
    if (connection == nullptr) return FALSE;
    return m_Registry.Remove(connection->GetSocketID(), connection) ? TRUE : FALSE;
}

int CTCPSocketEngine::GetSocketCount() { return m_Registry.Count(); }

BOOL CTCPSocketEngine::OnConnected(CTCPClient*) { return TRUE; }
BOOL CTCPSocketEngine::OnDropped(CTCPClient*, int) { return TRUE; }
BOOL CTCPSocketEngine::OnPacket(CTCPClient*, CPacket*) { return TRUE; }
CPacket* CTCPSocketEngine::ReadBuffer(CBuffer*, CTCPClient*) { return nullptr; }
BOOL CTCPSocketEngine::Bind(CTCPClient*, DWORD) { return TRUE; }

BOOL CTCPSocketEngine::Unbind(CTCPClient* connection)
{
    RemoveSocketItem(connection);
    return TRUE;
}

BOOL CTCPSocketEngine::OnQueueData(DWORD id, const void* data, DWORD length)
{
    // The lock keeps the connection: its drop removes it from the map, under this lock,
    // before the kernel frees it.
    CSingleLock lock(&m_Registry.Lock(), TRUE);
    if (CTCPClient* connection = m_Registry.Find(id)) connection->SendPacket(data, length);
    return TRUE;
}

DWORD CTCPSocketEngine::AddSocketItem(CTCPClient* connection)
{
    CSingleLock lock(&m_Registry.Lock(), TRUE);
    const DWORD id = m_Registry.Add(connection);
    connection->SetSocketID(id);
    return id;
}

void CTCPSocketEngine::SetIdSource(CSocketRegistry<CTCPClient>::IdSource source, void* context)
{
    m_Registry.SetIdSource(source, context);
}

CTCPSocketItem* CTCPSocketEngine::CreateSocketItem(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink)
{
    if (socket == INVALID_SOCKET) return nullptr;
    CTCPSocketItem* item = nullptr;
    try {
        item = new CTCPSocketItem(this, socket, peer, sink);
    } catch (...) {
        // Nothing holds the accepted socket but us.
        closesocket(socket);
        return nullptr;
    }
    // From here the item holds the socket, and its drop path closes it and frees the item.
    try {
        AddSocketItem(item);
    } catch (...) {
        item->SetSink(nullptr);
        item->Release();
        return nullptr;
    }
    if (!item->AttachTo(INVALID_SOCKET, nullptr)) {
        CEventService::Message(LOG_ERROR, "socket engine: an accepted socket could not be attached (%d)",
                               WSAGetLastError());
        // The program never saw this connection: its sink hears nothing of the drop.
        item->SetSink(nullptr);
        item->Release();
        return nullptr;
    }
    return item;
}

void CTCPSocketCreator::Release() {}

void* CTCPSocketCreator::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<ITCPSocketCreator>(this, riid, version, IID_ITCPSocketCreator,
                                                             VER_ITCPSocketCreator))
        return p;
    return QueryComponentInterface<ITCPSocketCreator>(this, riid, version, IID_IUnknownEx, VER_ITCPSocketCreator);
}

CTCPSocketItem* CTCPSocketCreator::CreateSocketItem(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink)
{
    return GetSingleComponent<CTCPSocketEngine>()->CreateSocketItem(socket, peer, sink);
}

void* QueryTCPSocketEngine(const GUID& riid, DWORD version)
{
    return GetSingleComponent<CTCPSocketEngine>()->QueryInterface(riid, version);
}

void* QueryTCPSocketCreator(const GUID& riid, DWORD version)
{
    return GetSingleComponent<CTCPSocketCreator>()->QueryInterface(riid, version);
}

extern "C" void* CreateTCPSocketEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance(GetSingleComponent<CTCPSocketEngine>, riid, version);
}
