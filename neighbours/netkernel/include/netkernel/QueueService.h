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

// Entries gathered by a producer on its own thread, without any lock, and handed to a queue in
// one step (CQueueService::AddBatch). The entries of one id are joined in the order they were
// added: the queue's sink gets each id's bytes of the batch in one call, the ids in the order
// of their first entry. Reusable: Clear keeps the blocks.
class QUENTERBROOKE_API CQueueBatch {
public:
    CQueueBatch();
    ~CQueueBatch();
    CQueueBatch(const CQueueBatch&) = delete;
    CQueueBatch& operator=(const CQueueBatch&) = delete;

    // Copies the bytes in behind the earlier entries of id. FALSE when memory cannot be had
    // (nothing is added then).
    BOOL Add(DWORD id, const void* data, DWORD length);
    // The bytes the batch takes in a queue (each id's bytes and an 8-byte head per id).
    DWORD GetQueueBytes() const { return m_dwQueueBytes; }
    BOOL IsEmpty() const { return m_dwQueueBytes == 0; }
    void Clear();

private:
    friend class CQueueService;
    struct Groups;
    Groups* m_pGroups;  // each id's bytes, in the order of their first entry
    DWORD m_dwQueueBytes;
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
    // As AddToQueue, except that the thread is not woken here: when wake comes back TRUE the
    // caller calls Wake() once it has let go of its own locks. A thread woken while the caller
    // still holds a lock that the sink then takes would wait for it at once.
    BOOL AddToQueueUnwoken(DWORD id, const void* data, DWORD length, BOOL& wake);
    // Wakes the thread for entries added with AddToQueueUnwoken.
    void Wake() { WakeThread(); }
    // Queues the whole batch behind what is queued, under one lock (one entry per id of the
    // batch, see CQueueBatch), and clears it. FALSE, with the batch kept, when AddToQueue
    // would refuse its bytes; an empty batch is TRUE. A producer that sends many packets
    // gathers them in a batch rather than queueing them one by one.
    BOOL AddBatch(CQueueBatch& batch);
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
