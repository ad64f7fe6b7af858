#include "hostengine/HostSocketEngine_win.h"

#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "hostengine/HostProxyItems_win.h"
#include "common/Buffer.h"
#include "common/Log.h"
#include "common/Packet.h"
#include "netkernel/TransferManager.h"
#include "platform/Exceptions.h"

namespace {

// The proxy and server of the program's settings, through the program's export.
bool ReadHostRoute(tagHostRoute& route)
{
    auto read = reinterpret_cast<HOST_ROUTE_FUNCTION>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), HOST_ROUTE_EXPORT)));
    return read && read(&route);
}

// The packet as the engine's own, when it is one the engine's CreatePacket made (the only
// kind the engine frames itself); null for any other. A type comparison within this library,
// which costs far less than a cast that searches the classes.
const CHostPacket* OwnPacket(CPacket* packet)
{
    return IsPooledHostPacket(packet) ? static_cast<const CHostPacket*>(packet) : nullptr;
}

// The packet's wire form; FALSE when its encoding fails, also by a throw.
BOOL EncodeForSend(CPacket* packet, CBuffer& out)
{
    try {
        return packet->EncodeBody(&out);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

}  // namespace

CHostSocketEngine::CHostSocketEngine()
    : m_nStarts(0),
      m_bStopping(false),
      m_lStopCalls(0),
      m_pQueue(nullptr),
      m_dwPendingBytes(0),
      m_lWakes(0)
{
}

CHostSocketEngine::~CHostSocketEngine()
{
    if (m_pQueue) CCommonLog::Write(LogLevel::Error, "host engine: unloaded while started; its threads are left running");
}

void* CHostSocketEngine::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* found = QueryComponentInterface<ITCPSocketEngine>(this, riid, version, IID_ITCPSocketEngine,
                                                                VER_ITCPSocketEngine))
        return found;
    if (void* found = QueryComponentInterface<ITCPSocketEngine2>(this, riid, version, IID_ITCPSocketEngine2,
                                                                 VER_ITCPSocketEngine2))
        return found;
    return QueryComponentInterface<ITCPSocketEngine>(this, riid, version, IID_IUnknownEx, VER_ITCPSocketEngine);
}

BOOL CHostSocketEngine::StartService()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_nStarts > 0) {
        ++m_nStarts;
        return TRUE;
    }
    if (!CTransferManager::StartService()) return FALSE;
    CQueueService* queue = new (std::nothrow) CQueueService(this);
    if (!queue || !queue->StartThread()) {
        delete queue;
        CTransferManager::StopService();
        return FALSE;
    }
    CSingleLock pending(&m_pendingLock, TRUE);
    m_pQueue = queue;
    m_nStarts = 1;
    m_bStopping = false;
    return TRUE;
}

BOOL CHostSocketEngine::StopService()
{
    // Counted before the lock is taken: the queue thread may hold it while it waits for a
    // slow item, and gives it up when it sees a stop coming.
    InterlockedIncrement(&m_lStopCalls);
    const BOOL stopped = StopLastService();
    InterlockedDecrement(&m_lStopCalls);
    return stopped;
}

BOOL CHostSocketEngine::StopLastService()
{
    CQueueService* queue = nullptr;
    {
        CSingleLock lock(&m_lock, TRUE);
        if (m_nStarts == 0) return TRUE;
        if (--m_nStarts > 0) return TRUE;
        CSingleLock pending(&m_pendingLock, TRUE);
        queue = m_pQueue;
        m_pQueue = nullptr;  // no new sends from here on
        m_bStopping = true;
    }
    // Outside the lock, which the queue thread's deliveries take: what was queued goes out first.
    queue->StopThread(INFINITE);
    // A sender may still be about to wake the thread for a token it added before the stop.
    while (InterlockedCompareExchange(&m_lWakes, 0, 0)) SwitchToThread();
    delete queue;
    {
        CSingleLock pending(&m_pendingLock, TRUE);
        m_pending.clear();
        m_dwPendingBytes = 0;
        std::string().swap(m_spare);
    }
    {
        // Under the lock no item can be freed; an item whose drop runs inside Destroy leaves
        // the table then, which is why the loop walks a copy.
        CSingleLock lock(&m_lock, TRUE);
        std::vector<CTCPClient*> items;
        items.reserve(m_items.size());
        for (auto& entry : m_items) items.push_back(entry.second);
        for (CTCPClient* item : items) item->Destroy(0);
    }
    CTransferManager::StopService();
    return TRUE;
}

BOOL CHostSocketEngine::SendData(DWORD id, const void* data, DWORD length)
{
    if (length && !data) return FALSE;
    if (CTransferManager::IsWorkerThread() && SendDirect(id, data, length)) return TRUE;
    CQueueService* wake = nullptr;
    BOOL sent = FALSE;
    {
        CSingleLock lock(&m_pendingLock, TRUE);
        sent = AppendLocked(id, length, wake, [&](std::string& waiting) {
            try {
                waiting.append(static_cast<const char*>(data), length);
            } catch (const std::bad_alloc&) {
                return false;
            }
            return true;
        });
    }
    WakeQueue(wake);
    return sent;
}

void CHostSocketEngine::WakeQueue(CQueueService* queue)
{
    if (!queue) return;
    queue->Wake();
    InterlockedDecrement(&m_lWakes);
}

template <class Append>
BOOL CHostSocketEngine::AppendLocked(DWORD id, DWORD length, CQueueService*& wake, Append append)
{
    if (!m_pQueue || length > kMaxPendingBytes - m_dwPendingBytes) return FALSE;
    auto found = m_pending.find(id);
    if (found == m_pending.end()) {
        try {
            found = m_pending.emplace(id, std::string()).first;
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    std::string& waiting = found->second;
    // Only the first bytes of a batch queue a token; the queue thread takes the whole batch.
    const bool first = waiting.empty();
    if (first && waiting.capacity() < m_spare.capacity()) waiting.swap(m_spare);
    if (first) {
        BOOL mustWake = FALSE;
        if (!m_pQueue->AddToQueueUnwoken(id, nullptr, 0, mustWake)) {
            m_pending.erase(found);
            return FALSE;
        }
        if (mustWake) {
            wake = m_pQueue;
            InterlockedIncrement(&m_lWakes);
        }
    }
    if (!append(waiting)) {
        if (first) waiting.clear();  // the token finds nothing and is dropped
        return FALSE;
    }
    m_dwPendingBytes += length;
    return TRUE;
}

BOOL CHostSocketEngine::SendDirect(DWORD id, const void* data, DWORD length)
{
    // Never waits for the lock: the queue thread holds it while it waits for a slow item's
    // output, and that output drains on the kernel's threads. Held by anyone, the bytes queue.
    CSingleLock lock(&m_lock);
    if (!lock.TryLock()) return FALSE;
    {
        // Bytes queued for id go first: while any wait, these wait behind them.
        CSingleLock pending(&m_pendingLock, TRUE);
        if (!m_pQueue || m_pending.count(id)) return FALSE;
    }
    auto it = m_items.find(id);
    if (it == m_items.end() || it->second->GetOutputBytes() > kItemOutputHigh) return FALSE;
    return it->second->SendPacket(data, length);
}

BOOL CHostSocketEngine::SendPacket(DWORD id, CPacket* packet, BOOL keep)
{
    if (!packet) return FALSE;
    BOOL sent = FALSE;
    if (CTransferManager::IsWorkerThread()) {
        // The direct way takes the table's lock, which must not be taken under m_pendingLock.
        CBuffer bytes;
        if (EncodeForSend(packet, bytes)) sent = SendData(id, bytes.m_pData, bytes.m_dwLength);
    } else if (const CHostPacket* own = OwnPacket(packet)) {
        // The engine's own packets are framed straight into the bytes waiting for id: one lock
        // and one copy per packet.
        CQueueService* wake = nullptr;
        {
            CSingleLock pending(&m_pendingLock, TRUE);
            sent = AppendLocked(id, own->GetFrameSize(), wake,
                                [own](std::string& waiting) { return own->AppendFrame(waiting); });
        }
        WakeQueue(wake);
    } else {
        // Encoded into one scratch buffer kept for the engine's life: no block per packet.
        CSingleLock pending(&m_pendingLock, TRUE);
        m_scratch.Clear();
        BOOL encoded = FALSE;
        try {
            encoded = packet->EncodeBody(&m_scratch);
        } catch (CException* e) {
            e->Delete();
        }
        if (encoded) sent = SendData(id, m_scratch.m_pData, m_scratch.m_dwLength);
    }
    if (!keep) packet->Release();
    return sent;
}

BOOL CHostSocketEngine::CloseSocket(DWORD id)
{
    CSingleLock lock(&m_lock, TRUE);
    auto it = m_items.find(id);
    if (it == m_items.end()) return FALSE;
    it->second->Destroy(0);
    return TRUE;
}

CTCPClient* CHostSocketEngine::GetSocketItem(DWORD id, BOOL, int)
{
    CSingleLock lock(&m_lock, TRUE);
    return FindOpenLocked(id);
}

CTCPClient* CHostSocketEngine::FindOpenLocked(DWORD id)
{
    // An item whose link has ended is only waiting for its drop: callers take a found item
    // for an open link and would send into the ended one instead of connecting anew.
    auto it = m_items.find(id);
    return it == m_items.end() || it->second->GetLinkState() == LINK_CLOSED ? nullptr : it->second;
}

CTCPClient* CHostSocketEngine::GetSocketItem(DWORD id, BOOL create, DWORD option, ITCPSocketSink* sink)
{
    CSingleLock lock(&m_lock, TRUE);
    if (CTCPClient* open = FindOpenLocked(id)) return open;
    if (!create || !sink || !m_pQueue) return nullptr;
    m_items.erase(id);  // an ended item under id: its drop spares the entry of the new one

    CTCPClient* item = nullptr;
    tagHostRoute route{};
    switch (option) {
    case HOST_ITEM_DIRECT:
        item = new (std::nothrow) CHostSocketItem(sink, this);
        break;
    case HOST_ITEM_HTTP_PROXY:
        // Without the program's route, only requests the caller builds itself go out. Settings
        // that name no proxy would send the item straight to the server, which would get an
        // HTTP CONNECT request instead of frames.
        if (ReadHostRoute(route) && !route.szProxyHost[0]) {
            CCommonLog::Write(LogLevel::Error, "host engine: no HTTP proxy in the program's settings");
            return nullptr;
        }
        item = new (std::nothrow) CHostHttpItem(sink, this, route);
        break;
    case HOST_ITEM_SOCKS5:
        if (!ReadHostRoute(route) || !route.szProxyHost[0]) {
            CCommonLog::Write(LogLevel::Error, "host engine: no SOCKS5 proxy in the program's settings");
            return nullptr;
        }
        item = new (std::nothrow) CHostSocksItem(sink, this, route);
        break;
    default:
        CCommonLog::Format(LogLevel::Error, "host engine: socket item option 0x%X is not offered",
                          static_cast<unsigned>(option));
        return nullptr;
    }
    if (!item) return nullptr;
    item->SetSocketID(id);
    m_items[id] = item;
    return item;
}

BOOL CHostSocketEngine::RemoveSocketItem(CTCPClient* connection)
{
    if (!connection) return FALSE;
    CSingleLock lock(&m_lock, TRUE);
    return EraseLocked(connection->GetSocketID(), connection);
}

int CHostSocketEngine::GetSocketCount()
{
    CSingleLock lock(&m_lock, TRUE);
    return static_cast<int>(m_items.size());
}

BOOL CHostSocketEngine::OnQueueData(DWORD id, const void*, DWORD)
{
    // The lock keeps the item alive during the send: its drop path waits for it.
    CSingleLock lock(&m_lock, TRUE);
    std::string batch;
    {
        CSingleLock pending(&m_pendingLock, TRUE);
        auto waiting = m_pending.find(id);
        if (waiting == m_pending.end()) return TRUE;
        batch.swap(waiting->second);
        m_pending.erase(waiting);
        m_dwPendingBytes -= static_cast<DWORD>(batch.size());
    }
    auto it = m_items.find(id);
    if (it != m_items.end() && !batch.empty() && !SendBatchLocked(id, it->second, batch)) return TRUE;
    KeepBlock(batch);
    return TRUE;
}

bool CHostSocketEngine::SendBatchLocked(DWORD id, CTCPClient* item, std::string& batch)
{
    const DWORD size = static_cast<DWORD>(batch.size());
    for (;;) {
        // A stop waiting for the lock ends the wait: the batch goes back to the front of what
        // waits for id, and the stop decides whether it is still sent.
        const bool stopCalled = m_lStopCalls > 0;
        const BOOL open = item->OnRun();
        if (open && !stopCalled && item->GetOutputBytes() > kItemOutputHigh) {
            item->WaitForOutputBelow(kItemOutputHigh + 1, kDrainCheckMs);
            continue;
        }
        if (item->SendPacket(batch.data(), size) || !open || m_bStopping) return true;
        if (stopCalled) {
            PutBack(id, batch);
            return false;
        }
        item->WaitForOutputBelow(kItemOutputHigh + 1, kDrainCheckMs);
    }
}

void CHostSocketEngine::KeepBlock(std::string& block)
{
    block.clear();
    CSingleLock pending(&m_pendingLock, TRUE);
    if (block.capacity() > m_spare.capacity() && block.capacity() <= kMaxPendingBytes) m_spare.swap(block);
}

void CHostSocketEngine::PutBack(DWORD id, std::string& batch)
{
    CSingleLock pending(&m_pendingLock, TRUE);
    std::string& waiting = m_pending[id];
    if (waiting.empty() && m_pQueue && !m_pQueue->AddToQueue(id, nullptr, 0)) return;
    try {
        batch.append(waiting);
    } catch (const std::bad_alloc&) {
        return;
    }
    m_dwPendingBytes += static_cast<DWORD>(batch.size() - waiting.size());
    waiting.swap(batch);
}

void CHostSocketEngine::OnItemDropped(CTCPClient* item)
{
    CSingleLock lock(&m_lock, TRUE);
    EraseLocked(item->GetSocketID(), item);
}

BOOL CHostSocketEngine::EraseLocked(DWORD id, CTCPClient* item)
{
    auto it = m_items.find(id);
    if (it == m_items.end() || it->second != item) return FALSE;
    m_items.erase(it);
    return TRUE;
}
