// The queue is one byte stream of records (id, length, bytes): adding copies once, and the
// thread takes everything queued in one swap, so a burst of small sends costs no allocation
// per entry.
#include "netkernel/QueueService.h"

#include <cstring>
#include <new>

#include "PacketEncoding.h"
#include "SendBatch.h"
#include "common/Buffer.h"
#include "common/Packet.h"
#include "netkernel/EventService.h"
#include "platform/Exceptions.h"

namespace {

constexpr DWORD kDefaultLimit = 64 * 1024 * 1024;
constexpr size_t kRecordHead = 8;
// A batch block that grew past this for one burst is given back once delivered.
constexpr size_t kKeepCapacity = 4 * 1024 * 1024;

}  // namespace

CQueueService::CQueueService(IQueueServiceSink* sink)
    : m_pSink(sink),
      m_hWake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_bStopping(FALSE),
      m_bAccepting(FALSE),
      m_dwLimit(kDefaultLimit)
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
    if (m_hWake) SetEvent(m_hWake);
    return CServiceThread::StopThread(milliseconds);
}

BOOL CQueueService::AddToQueue(DWORD id, const void* data, DWORD length)
{
    if (length && !data) return FALSE;
    BOOL wasEmpty = FALSE;
    {
        CSingleLock hold(&m_lock, TRUE);
        if (!m_pSink || !m_bAccepting) return FALSE;
        if (m_queue.size() + kRecordHead + length > m_dwLimit) return FALSE;
        wasEmpty = m_queue.empty();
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
    }
    if (wasEmpty) SetEvent(m_hWake);
    return TRUE;
}

BOOL CQueueService::PutQueue(DWORD id, CPacket* packet)
{
    if (!packet) return FALSE;
    CBuffer encoded;
    if (!netkernel::EncodePacket(packet, encoded)) return FALSE;
    return AddToQueue(id, encoded.m_pData, encoded.m_dwLength);
}

BOOL CQueueService::DoRun()
{
    WaitForSingleObject(m_hWake, INFINITE);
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
    for (;;) {
        {
            CSingleLock hold(&m_lock, TRUE);
            if (m_queue.empty()) return;
            m_batch.swap(m_queue);
        }
        // Sends the sink starts for this batch go out when it has been handed on, one write per
        // connection.
        netkernel::CSendBatch sends;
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
        if (m_batch.capacity() > kKeepCapacity) std::vector<BYTE>().swap(m_batch);
    }
}
