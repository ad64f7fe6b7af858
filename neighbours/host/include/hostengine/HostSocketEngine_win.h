// CHostSocketEngine: the TCP socket engine of the host's service engine. It makes socket
// items on demand (by id, with the proxy option), keeps them in a table by id, and sends to
// them through a queue thread, so callers never write to a socket from their own thread. Only
// a send made on one of the kernel's own threads (a link's handler answering a packet) goes to
// its item at once, when nothing queued for it waits: it saves the answer a hop through the
// queue thread.
#pragma once

#include <string>
#include <unordered_map>

#include "common/Buffer.h"
#include "hostengine/HostSocketItem_win.h"
#include "socketengine/TCPSocketEngine.h"
#include "netkernel/QueueService.h"
#include "platform/CriticalSection.h"

// Proxy kinds of the item option (ITCPSocketEngine2::GetSocketItem), the proxy type << 12.
enum : DWORD {
    HOST_ITEM_DIRECT = 0x0000,
    HOST_ITEM_HTTP_PROXY = 0x1000,
    HOST_ITEM_SOCKS5 = 0x2000,
};

class CHostSocketEngine : public ITCPSocketEngine,
                          public ITCPSocketEngine2,
                          public IQueueServiceSink,
                          public CHostItemOwner {
public:
    CHostSocketEngine();
    // Stops nothing: a library being unloaded must not wait for threads. The host stops the
    // engine (IHostEngine::Stop) before it lets the library go.
    ~CHostSocketEngine() override;

    // IUnknownEx (both interfaces): Release does nothing, the engine is the library's single
    // object.
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override;

    // ITCPSocketEngine.
    BOOL SendData(DWORD id, const void* data, DWORD length) override;
    // A packet whose encoding fails sends nothing and gives FALSE.
    BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep) override;
    // Ends the link of the item under id; TRUE when there was one.
    BOOL CloseSocket(DWORD id) override;
    // A lookup only. An item whose link has ended (closed, its drop still to come) is not found.
    CTCPClient* GetSocketItem(DWORD id, BOOL create, int kind) override;
    // Counted: the first start starts the kernel's transfer manager and the queue thread, the
    // matching last stop ends every item and stops both. A stop without a start does nothing.
    BOOL StartService() override;
    BOOL StopService() override;

    // ITCPSocketEngine2: the item under id whose link has not ended; with create, a new one
    // when there is none, for the option's proxy kind and reporting to sink. Null while the
    // engine is stopped, for an unknown kind, without a sink, and for a proxied kind when the
    // program's settings name no proxy (tagHostRoute).
    CTCPClient* GetSocketItem(DWORD id, BOOL create, DWORD option, ITCPSocketSink* sink) override;
    BOOL RemoveSocketItem(CTCPClient* connection) override;
    int GetSocketCount() override;

    // IQueueServiceSink: on the queue thread, the bytes waiting for id go to the item's raw
    // send in one piece; bytes for an id without an item are dropped. While the item holds
    // more unsent output than kItemOutputHigh the thread waits for it to drain, so a link that
    // is slower than its sender holds the sender back (SendData refuses past kMaxPendingBytes)
    // instead of growing without bound or losing bytes.
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override;

    // CHostItemOwner.
    void OnItemDropped(CTCPClient* item) override;

private:
    // The item under id unless its link has ended; null otherwise. Called under m_lock.
    CTCPClient* FindOpenLocked(DWORD id);
    // Erases id only while it still names item.
    BOOL EraseLocked(DWORD id, CTCPClient* item);
    // The stop itself, once counted in m_lStopCalls.
    BOOL StopLastService();
    // On the kernel's threads: the bytes go to the item under id at once when nothing waits for
    // it in the queue and its output is low; FALSE otherwise (the caller queues them).
    BOOL SendDirect(DWORD id, const void* data, DWORD length);
    // On the queue thread, under m_lock: sends the batch to the item, waiting while its output
    // is high; false when a stop made it put the batch back (PutBack).
    bool SendBatchLocked(DWORD id, CTCPClient* item, std::string& batch);
    // Keeps the block of a sent batch for the next bytes that wait (the larger one, up to
    // kMaxPendingBytes): a busy link's batches reuse two blocks instead of growing a new one
    // each time, which under Wine maps fresh pages for every large one.
    void KeepBlock(std::string& block);
    // Puts a batch the queue thread could not send back in front of what waits for id.
    void PutBack(DWORD id, std::string& batch);
    // Under m_pendingLock: length more bytes for id, written by append(the bytes waiting for
    // id), which answers false when it could not (nothing is added then). FALSE while the
    // engine is stopped, past kMaxPendingBytes, or when the queue refuses id's token. A token
    // that has to wake the queue thread sets wake: the caller passes it to WakeQueue once it
    // has let go of m_pendingLock, which the thread takes first thing.
    template <class Append>
    BOOL AppendLocked(DWORD id, DWORD length, CQueueService*& wake, Append append);
    void WakeQueue(CQueueService* queue);

    // Bytes waiting for the queue thread may not pass this.
    static constexpr DWORD kMaxPendingBytes = 4u * 1024 * 1024;
    // Unsent output an item may hold before the queue thread waits for it.
    static constexpr DWORD kItemOutputHigh = 1024u * 1024;
    // A wait for an item's output checks this often whether the engine is stopping.
    static constexpr DWORD kDrainCheckMs = 100;

    CCriticalSection m_lock;  // the table and the start count; held while an item sends
    std::unordered_map<DWORD, CTCPClient*> m_items;
    int m_nStarts;
    volatile bool m_bStopping;  // the last stop has begun: the queue thread waits for no item
    volatile LONG m_lStopCalls;  // stops under way, counted before they take m_lock
    // Sends are gathered per id: the bytes wait in m_pending and the queue carries one empty
    // entry (a token) per id that has bytes waiting. The queue thread takes all that waits
    // for the id at once, so a connection that falls behind gets its bytes in few large sends
    // rather than one send per packet, in the order they were given.
    CCriticalSection m_pendingLock;  // m_pending, m_dwPendingBytes and m_pQueue
    CQueueService* m_pQueue;
    std::unordered_map<DWORD, std::string> m_pending;
    DWORD m_dwPendingBytes;
    CBuffer m_scratch;  // a packet being encoded, under m_pendingLock
    std::string m_spare;  // an empty block for the next bytes that wait, under m_pendingLock
    volatile LONG m_lWakes;  // wakes owed to the queue thread: its stop waits for them
};
