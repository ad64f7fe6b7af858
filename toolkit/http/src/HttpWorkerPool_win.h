// Internal: the worker threads that run HTTP exchanges. CPooledRun: one run handed to the pool,
// shared by its submitter and the worker; CHttpWorkerPool: the module's pool.
#pragma once

#include <windows.h>

#include <deque>

namespace toolkit_http {

// One run of work: the function is called once, on a thread of the pool, and may end the
// object that submitted it. Shared by reference count between the submitter and the pool, so
// its state can still be asked after the work has ended its submitter.
class CPooledRun {
public:
    typedef void (*Work)(void* context);

    CPooledRun(Work work, void* context) : m_work(work), m_context(context) {}
    CPooledRun(const CPooledRun&) = delete;
    CPooledRun& operator=(const CPooledRun&) = delete;

    void AddRef() { InterlockedIncrement(&m_lRefs); }
    void Release()
    {
        if (InterlockedDecrement(&m_lRefs) == 0) delete this;
    }
    // True once the work has returned.
    bool Done() const { return InterlockedCompareExchange(const_cast<LONG*>(&m_lState), 0, 0) == kDone; }

private:
    friend class CHttpWorkerPool;
    enum : LONG { kNew, kQueued, kRunning, kDone };
    ~CPooledRun() = default;

    Work m_work;
    void* m_context;
    volatile LONG m_lRefs = 1;
    volatile LONG m_lState = kNew;  // changed under the pool's lock
    bool m_bKept = false;      // run by a kept worker (under the lock)
    bool m_bOrphaned = false;  // its worker no longer counts as kept (under the lock)
};

// Bounded worker threads for the module's exchanges. A run goes to an idle worker, else to a
// new worker while fewer than the limit exist, else it waits in the queue, first in first out.
// A worker with nothing to do ends after the idle time. Two kinds of run never wait in the
// queue, each getting a thread of its own that ends with it: one that a caller waits for while
// the pool is full (Submit's urgent), and one taken out of the queue by Expedite (an abort, or
// a worker that must wait for it: a worker never waits for the queue it would have to drain).
// A kept worker whose run is orphaned (an exchange ended while its network call still blocks)
// stops counting as kept at once, so another may start for the queue, and ends with its run.
//
// Every thread holds a reference to the module that contains this code and gives it back as
// it ends (FreeLibraryAndExitThread), so a library is never unloaded under a worker.
class CHttpWorkerPool {
public:
    static constexpr int kDefaultMaxWorkers = 8;
    static constexpr DWORD kDefaultIdleMs = 15000;

    static CHttpWorkerPool& Instance();

    // Hands the run to a worker (the pool takes a reference); false when no thread could be
    // started for it and it could not wait either.
    bool Submit(CPooledRun* run, bool urgent);
    // Hands the run to a worker only when one is idle, or when there is no worker at all (one
    // is started); false, with nothing done, otherwise. For work that helps but need not run.
    bool Offer(CPooledRun* run);
    // Runs the work on the calling thread, as a worker would run it: Wait and Done answer for
    // it as for any other run.
    void RunHere(CPooledRun* run);
    // Runs the work on a thread of its own, at once (the pool takes a reference); false when
    // no thread could be started.
    bool RunOnOwnThread(CPooledRun* run);
    // A running run whose end nobody waits for any more: when a kept worker runs it, that
    // worker leaves the kept ones now (another may start for the queue) and ends with the run.
    void Orphan(CPooledRun* run);
    // A run still in the queue leaves it for a thread of its own; nothing for a run that has
    // started or ended, or when no thread can be had (the run keeps its place).
    void Expedite(CPooledRun* run);
    // Waits up to ms (INFINITE allowed) until the run's work has returned; false on time-out.
    bool Wait(CPooledRun* run, DWORD ms);
    // True on a thread of the pool (a kept worker or a one-run thread).
    static bool OnPoolThread();

    // The limits; for tests. A lower limit takes effect as workers end.
    void SetLimits(int maxWorkers, DWORD idleMs);
    // Kept workers alive, idle ones among them, and runs waiting in the queue.
    int WorkerCount();
    int IdleCount();
    int QueuedCount();

private:
    CHttpWorkerPool();
    ~CHttpWorkerPool() = default;  // never destroyed: threads may outlive any static order

    struct ThreadStart;
    static DWORD WINAPI ThreadMain(void* param);
    // Starts a thread for run, or a kept worker for the queue when run is null; false when
    // none could be had. Called under the lock.
    bool StartThreadLocked(CPooledRun* run);
    // Runs the work and marks the run done; gives up the pool's reference. True when the run
    // was orphaned meanwhile.
    bool Execute(CPooledRun* run);
    // A kept worker's life: runs from the queue until it has been idle too long.
    void ServeQueue();

    SRWLOCK m_lock;
    CONDITION_VARIABLE m_work;   // the queue got a run
    CONDITION_VARIABLE m_ended;  // a run's work returned
    std::deque<CPooledRun*> m_queue;
    int m_workers = 0;
    int m_idle = 0;
    int m_maxWorkers = kDefaultMaxWorkers;
    DWORD m_idleMs = kDefaultIdleMs;
};

}  // namespace toolkit_http
