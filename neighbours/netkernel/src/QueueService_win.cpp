// The queue is one byte stream of records (id, length, bytes): adding copies once, and the
// thread takes everything queued in one swap, so a burst of small sends costs no allocation
// per entry.
#include "netkernel/QueueService.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "AddressWait.h"
#include "PacketEncoding.h"
#include "SendBatch.h"
#include "common/Buffer.h"
#include "common/Packet.h"
#include "netkernel/EventService.h"
#include "platform/Exceptions.h"

namespace {

// A producer that outruns the sink is held back here: the queue stays small enough to be reused
// from batch to batch rather than grow and be given back.
constexpr DWORD kDefaultLimit = 4 * 1024 * 1024;
constexpr size_t kRecordHead = 8;
// A batch block that grew past this for one burst is given back once delivered.
constexpr size_t kKeepCapacity = 4 * 1024 * 1024;
// Sends put off while the queue is handed on start at least after this many bytes.
constexpr size_t kBatchBytes = 16 * 1024 * 1024;

}  // namespace

// Groups stay allocated across Clear, with their blocks: a producer that reuses its batch
// allocates nothing once the blocks have their size.
struct CQueueBatch::Groups {
    struct Group {
        DWORD id;
        std::vector<BYTE> bytes;
    };
    std::vector<Group> groups;  // the first `used` are this batch's
    size_t used = 0;
    std::unordered_map<DWORD, size_t> index;
    size_t last = 0;  // the group of the last entry: a run of one id finds it at once
};

CQueueBatch::CQueueBatch() : m_pGroups(new Groups), m_dwQueueBytes(0) {}

CQueueBatch::~CQueueBatch() { delete m_pGroups; }

BOOL CQueueBatch::Add(DWORD id, const void* data, DWORD length)
{
    if (length && !data) return FALSE;
    Groups& g = *m_pGroups;
    size_t at = g.last;
    bool known = g.used > 0 && g.groups[at].id == id;
    if (!known) {
        auto found = g.index.find(id);
        known = found != g.index.end();
        at = known ? found->second : g.used;
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    try {
        if (!known) {
            if (at == g.groups.size()) g.groups.push_back({id, {}});
            g.groups[at].id = id;
            g.groups[at].bytes.assign(bytes, bytes + length);
            g.index.emplace(id, at);
            ++g.used;
            m_dwQueueBytes += kRecordHead;
        } else {
            g.groups[at].bytes.insert(g.groups[at].bytes.end(), bytes, bytes + length);
        }
    } catch (const std::bad_alloc&) {
        return FALSE;  // a new group is only counted once it is in the index
    }
    g.last = at;
    m_dwQueueBytes += length;
    return TRUE;
}

void CQueueBatch::Clear()
{
    m_pGroups->used = 0;
    m_pGroups->index.clear();
    m_pGroups->last = 0;
    m_dwQueueBytes = 0;
}

CQueueService::CQueueService(IQueueServiceSink* sink)
    : m_pSink(sink),
      m_hWake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_bStopping(FALSE),
      m_bAccepting(FALSE),
      m_dwLimit(kDefaultLimit),
      m_lTaken(0),
      m_lAdded(0),
      m_lRoomWaiters(0)
{
}

CQueueService::~CQueueService()
{
    StopThread(INFINITE);
    if (m_hWake) CloseHandle(m_hWake);
}

BOOL CQueueService::StartThread()
{
    CSingleLock hold(&m_lock, TRUE);
    if (!m_hWake || IsRuning()) return FALSE;
    m_bStopping = FALSE;
    if (!CServiceThread::StartThread()) return FALSE;
    m_bAccepting = TRUE;
    return TRUE;
}

BOOL CQueueService::StopThread(DWORD milliseconds)
{
    {
        CSingleLock hold(&m_lock, TRUE);
        m_bAccepting = FALSE;
        m_bStopping = TRUE;
    }
    WakeThread();
    NoteTaken();  // room waiters see the stop
    return CServiceThread::StopThread(milliseconds);
}

BOOL CQueueService::AddToQueue(DWORD id, const void* data, DWORD length)
{
    BOOL wake = FALSE;
    const BOOL added = AddToQueueUnwoken(id, data, length, wake);
    if (wake) WakeThread();
    return added;
}

BOOL CQueueService::AddToQueueUnwoken(DWORD id, const void* data, DWORD length, BOOL& wake)
{
    wake = FALSE;
    if (length && !data) return FALSE;
    {
        CSingleLock hold(&m_lock, TRUE);
        if (!m_pSink || !m_bAccepting) return FALSE;
        if (m_queue.size() + kRecordHead + length > m_dwLimit) return FALSE;
        const bool wasEmpty = m_queue.empty();
        const size_t at = m_queue.size();
        try {
            m_queue.resize(at + kRecordHead + length);
        } catch (const std::bad_alloc&) {
            m_queue.resize(at);
            return FALSE;
        }
        std::memcpy(&m_queue[at], &id, 4);
        std::memcpy(&m_queue[at + 4], &length, 4);
        if (length) std::memcpy(&m_queue[at + kRecordHead], data, length);
        wake = wasEmpty ? TRUE : FALSE;
    }
    return TRUE;
}

BOOL CQueueService::AddBatch(CQueueBatch& batch)
{
    if (batch.IsEmpty()) return TRUE;
    const CQueueBatch::Groups& g = *batch.m_pGroups;
    BOOL wasEmpty = FALSE;
    {
        CSingleLock hold(&m_lock, TRUE);
        if (!m_pSink || !m_bAccepting) return FALSE;
        if (m_queue.size() + batch.GetQueueBytes() > m_dwLimit) return FALSE;
        wasEmpty = m_queue.empty();
        size_t at = m_queue.size();
        try {
            m_queue.resize(at + batch.GetQueueBytes());
        } catch (const std::bad_alloc&) {
            m_queue.resize(at);
            return FALSE;
        }
        for (size_t i = 0; i < g.used; ++i) {
            const DWORD length = static_cast<DWORD>(g.groups[i].bytes.size());
            std::memcpy(&m_queue[at], &g.groups[i].id, 4);
            std::memcpy(&m_queue[at + 4], &length, 4);
            if (length) std::memcpy(&m_queue[at + kRecordHead], g.groups[i].bytes.data(), length);
            at += kRecordHead + length;
        }
    }
    if (wasEmpty) WakeThread();
    batch.Clear();
    return TRUE;
}

DWORD CQueueService::GetQueuedBytes()
{
    CSingleLock hold(&m_lock, TRUE);
    return static_cast<DWORD>(m_queue.size());
}

BOOL CQueueService::WaitForRoom(DWORD length, DWORD ms)
{
    const ULONGLONG start = GetTickCount64();
    InterlockedIncrement(&m_lRoomWaiters);
    BOOL room = FALSE;
    for (;;) {
        const LONG seen = m_lTaken;
        {
            CSingleLock hold(&m_lock, TRUE);
            if (!m_bAccepting) break;
            if (m_queue.size() + kRecordHead + length <= m_dwLimit) {
                room = TRUE;
                break;
            }
        }
        const ULONGLONG waited = GetTickCount64() - start;
        if (ms != INFINITE && waited >= ms) break;
        netkernel::WaitForChange(&m_lTaken, seen, ms == INFINITE ? INFINITE : static_cast<DWORD>(ms - waited));
    }
    InterlockedDecrement(&m_lRoomWaiters);
    return room;
}

void CQueueService::NoteTaken()
{
    InterlockedIncrement(&m_lTaken);
    if (m_lRoomWaiters) netkernel::WakeAllWaiting(&m_lTaken);
}

BOOL CQueueService::PutQueue(DWORD id, CPacket* packet)
{
    if (!packet) return FALSE;
    CBuffer encoded;
    if (!netkernel::EncodePacket(packet, encoded)) return FALSE;
    return AddToQueue(id, encoded.m_pData, encoded.m_dwLength);
}

void CQueueService::WakeThread()
{
    // An address wait wakes the thread without a trip through the system's object manager,
    // which matters for a packet's latency; the event serves where there is none.
    InterlockedIncrement(&m_lAdded);
    if (netkernel::AddressWaitsAvailable()) {
        netkernel::WakeOneWaiting(&m_lAdded);
    } else if (m_hWake) {
        SetEvent(m_hWake);
    }
}

BOOL CQueueService::DoRun()
{
    if (netkernel::AddressWaitsAvailable()) {
        const LONG seen = m_lAdded;
        BOOL idle;
        {
            CSingleLock hold(&m_lock, TRUE);
            idle = m_queue.empty() && !m_bStopping;
        }
        if (idle) netkernel::WaitForChange(&m_lAdded, seen, INFINITE);
    } else {
        WaitForSingleObject(m_hWake, INFINITE);
    }
    Deliver();
    return !m_bStopping;
}

BOOL CQueueService::OnThreadConclude()
{
    // Whatever was queued before the stop still goes out, in order.
    Deliver();
    return TRUE;
}

void CQueueService::Deliver()
{
    // Sends the sink starts go out once the queue is empty or kBatchBytes were handed on, one
    // write per connection: a producer that outruns the link gets large writes, one that does
    // not gets its packet sent as soon as it is handed on.
    std::optional<netkernel::CSendBatch> sends;
    size_t handed = 0;
    for (;;) {
        if (!sends || handed >= kBatchBytes) {
            sends.reset();
            sends.emplace();
            handed = 0;
        }
        {
            CSingleLock hold(&m_lock, TRUE);
            if (m_queue.empty()) return;
            m_batch.swap(m_queue);
        }
        NoteTaken();
        handed += m_batch.size();
        size_t at = 0;
        while (at + kRecordHead <= m_batch.size()) {
            DWORD id = 0;
            DWORD length = 0;
            std::memcpy(&id, &m_batch[at], 4);
            std::memcpy(&length, &m_batch[at + 4], 4);
            try {
                m_pSink->OnQueueData(id, m_batch.data() + at + kRecordHead, length);
            } catch (CException* e) {
                CEventService::Message(LOG_ERROR, "queue entry for %lu: the sink threw %s", id,
                                       e->GetErrorMessage().GetString());
                e->Delete();
            } catch (...) {
                CEventService::Message(LOG_ERROR, "queue entry for %lu: the sink threw", id);
            }
            at += kRecordHead + length;
        }
        m_batch.clear();
        // A queue within its limit keeps its blocks from batch to batch; one that grew past it
        // under a larger limit gives them back.
        if (m_batch.capacity() > std::max<size_t>(kKeepCapacity, 2 * static_cast<size_t>(m_dwLimit)))
            std::vector<BYTE>().swap(m_batch);
    }
}
