// CQueueService: a queue thread that hands queued bytes, in order, to an IQueueServiceSink.
#pragma once

#include <vector>

#include "common/ServiceThread.h"
#include "netkernel/Api.h"
#include "platform/CriticalSection.h"

class CPacket;

// Receives each queued entry on the queue thread.
class QUENTERBROOKE_API IQueueServiceSink {
public:
    // data is valid during the call only.
    virtual BOOL OnQueueData(DWORD id, const void* data, DWORD length) = 0;

protected:
    ~IQueueServiceSink() = default;
};

// Final: its destructor is the most-derived one, and stops and joins the thread before the
// queue goes. Entries still queued when the thread stops are delivered before it ends.
class QUENTERBROOKE_API CQueueService final : public CServiceThread {
public:
    explicit CQueueService(IQueueServiceSink* sink);
    ~CQueueService() override;

    BOOL StartThread() override;
    BOOL StopThread(DWORD milliseconds) override;

    // Queues a copy of the bytes for id. FALSE without a sink, when the thread is not running,
    // or when the queue would pass its limit.
    BOOL AddToQueue(DWORD id, const void* data, DWORD length);
    // Waits up to ms (INFINITE allowed) until length more bytes fit in the queue: TRUE then,
    // FALSE on time-out or once the thread stops. A producer that outruns the queue's sink
    // waits here after a refused add, so the queue stays within its limit.
    BOOL WaitForRoom(DWORD length, DWORD ms);
    // Queues the packet's encoded bytes for id; the packet stays the caller's. FALSE when the
    // encoding fails (nothing is queued) or AddToQueue refuses.
    BOOL PutQueue(DWORD id, CPacket* packet);
    // Bytes queued (entries with their 8-byte heads) that the thread has not taken yet.
    DWORD GetQueuedBytes();
    // Queued bytes past this limit are refused (default 4 MiB; each entry counts its bytes and
    // 8 more).
    void SetQueueLimit(DWORD bytes) { m_dwLimit = bytes; }

protected:
    BOOL DoRun() override;
    BOOL OnThreadConclude() override;

private:
    void Deliver();
    // The thread took the queue (or is stopping): wakes the room waiters.
    void NoteTaken();
    // Wakes the thread for new entries or the stop.
    void WakeThread();

    IQueueServiceSink* m_pSink;
    CCriticalSection m_lock;
    HANDLE m_hWake;
    volatile BOOL m_bStopping;
    volatile BOOL m_bAccepting;
    DWORD m_dwLimit;
    volatile LONG m_lTaken;  // moves on each time the thread takes the queue; room waiters wait on it
    volatile LONG m_lAdded;  // moves on when the queue stops being empty; the thread waits on it
    volatile LONG m_lRoomWaiters;
    // Entries as records of id (4 bytes), length (4 bytes) and the bytes, in queue order.
    std::vector<BYTE> m_queue;
    std::vector<BYTE> m_batch;
};
