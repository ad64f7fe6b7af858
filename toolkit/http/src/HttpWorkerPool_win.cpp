// The pool's lock guards the queue, the counts and every run's state. Threads are made with
// the module reference of the code they run; a kept worker leaves the counts under the lock
// before it ends, and touches nothing of the pool afterwards.
#include "HttpWorkerPool_win.h"

#include <algorithm>
#include <new>

#include "HttpSessions_win.h"

namespace toolkit_http {

namespace {

thread_local bool t_onPoolThread = false;

// A reference to the module that holds this code, or null when that is the program itself
// (which outlives every thread).
HMODULE ReferenceOwnModule()
{
    const auto address = reinterpret_cast<LPCWSTR>(&ReferenceOwnModule);
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            address, &module) ||
        module == GetModuleHandleW(nullptr))
        return nullptr;
    module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, &module);
    return module;
}

}  // namespace

struct CHttpWorkerPool::ThreadStart {
    CHttpWorkerPool* pool;
    CPooledRun* run;  // null for a kept worker
    HMODULE module;   // referenced for the thread's life; null for the program itself
};

CHttpWorkerPool::CHttpWorkerPool()
{
    InitializeSRWLock(&m_lock);
    InitializeConditionVariable(&m_work);
    InitializeConditionVariable(&m_ended);
}

CHttpWorkerPool& CHttpWorkerPool::Instance()
{
    static CHttpWorkerPool* const pool = new CHttpWorkerPool;
    return *pool;
}

bool CHttpWorkerPool::OnPoolThread() { return t_onPoolThread; }

bool CHttpWorkerPool::Submit(CPooledRun* run, bool urgent)
{
    AcquireSRWLockExclusive(&m_lock);
    run->AddRef();  // the pool's, given up when the work has returned
    bool handed = true;
    if (m_idle > static_cast<int>(m_queue.size())) {
        // An idle worker takes it.
    } else if (m_workers < m_maxWorkers && StartThreadLocked(nullptr)) {
        ++m_workers;
    } else if (urgent && StartThreadLocked(run)) {
        run->m_lState = CPooledRun::kRunning;
        ReleaseSRWLockExclusive(&m_lock);
        return true;
    } else if (m_workers == 0) {
        handed = false;  // nobody would ever take it from the queue
    }
    if (handed) {
        try {
            m_queue.push_back(run);
            run->m_lState = CPooledRun::kQueued;
        } catch (const std::bad_alloc&) {
            handed = false;
        }
    }
    if (!handed) run->m_lState = CPooledRun::kNew;
    ReleaseSRWLockExclusive(&m_lock);
    if (!handed) {
        run->Release();
        return false;
    }
    WakeConditionVariable(&m_work);
    return true;
}

bool CHttpWorkerPool::Offer(CPooledRun* run)
{
    AcquireSRWLockExclusive(&m_lock);
    bool handed = m_idle > static_cast<int>(m_queue.size());
    if (!handed && m_workers == 0 && StartThreadLocked(nullptr)) {
        ++m_workers;
        handed = true;
    }
    if (handed) {
        try {
            m_queue.push_back(run);
            run->AddRef();  // the pool's, given up when the work has returned
            run->m_lState = CPooledRun::kQueued;
        } catch (const std::bad_alloc&) {
            handed = false;
        }
    }
    ReleaseSRWLockExclusive(&m_lock);
    if (handed) WakeConditionVariable(&m_work);
    return handed;
}

void CHttpWorkerPool::RunHere(CPooledRun* run)
{
    run->AddRef();  // the pool's, as for a submitted run
    AcquireSRWLockExclusive(&m_lock);
    run->m_lState = CPooledRun::kRunning;
    ReleaseSRWLockExclusive(&m_lock);
    Execute(run);
}

bool CHttpWorkerPool::RunOnOwnThread(CPooledRun* run)
{
    run->AddRef();  // the pool's, given up when the work has returned
    AcquireSRWLockExclusive(&m_lock);
    const bool started = StartThreadLocked(run);
    if (started) run->m_lState = CPooledRun::kRunning;
    ReleaseSRWLockExclusive(&m_lock);
    if (!started) run->Release();
    return started;
}

void CHttpWorkerPool::Orphan(CPooledRun* run)
{
    AcquireSRWLockExclusive(&m_lock);
    if (run->m_lState == CPooledRun::kRunning && run->m_bKept && !run->m_bOrphaned) {
        run->m_bOrphaned = true;
        --m_workers;
        if (!m_queue.empty() && m_idle < static_cast<int>(m_queue.size()) && m_workers < m_maxWorkers &&
            StartThreadLocked(nullptr))
            ++m_workers;
    }
    ReleaseSRWLockExclusive(&m_lock);
}

void CHttpWorkerPool::Expedite(CPooledRun* run)
{
    AcquireSRWLockExclusive(&m_lock);
    if (run->m_lState == CPooledRun::kQueued) {
        auto at = std::find(m_queue.begin(), m_queue.end(), run);
        if (at != m_queue.end() && StartThreadLocked(run)) {
            m_queue.erase(at);
            run->m_lState = CPooledRun::kRunning;
        }
    }
    ReleaseSRWLockExclusive(&m_lock);
}

bool CHttpWorkerPool::Wait(CPooledRun* run, DWORD ms)
{
    if (run->Done()) return true;
    const ULONGLONG start = GetTickCount64();
    AcquireSRWLockExclusive(&m_lock);
    bool done;
    while (!(done = run->Done())) {
        DWORD left = INFINITE;
        if (ms != INFINITE) {
            const ULONGLONG waited = GetTickCount64() - start;
            if (waited >= ms) break;
            left = static_cast<DWORD>(ms - waited);
        }
        SleepConditionVariableSRW(&m_ended, &m_lock, left, 0);
    }
    ReleaseSRWLockExclusive(&m_lock);
    return done;
}

void CHttpWorkerPool::SetLimits(int maxWorkers, DWORD idleMs)
{
    AcquireSRWLockExclusive(&m_lock);
    m_maxWorkers = maxWorkers < 1 ? 1 : maxWorkers;
    m_idleMs = idleMs;
    ReleaseSRWLockExclusive(&m_lock);
    WakeAllConditionVariable(&m_work);  // idle workers wait again with the new time
}

int CHttpWorkerPool::WorkerCount()
{
    AcquireSRWLockShared(&m_lock);
    const int count = m_workers;
    ReleaseSRWLockShared(&m_lock);
    return count;
}

int CHttpWorkerPool::IdleCount()
{
    AcquireSRWLockShared(&m_lock);
    const int count = m_idle;
    ReleaseSRWLockShared(&m_lock);
    return count;
}

int CHttpWorkerPool::QueuedCount()
{
    AcquireSRWLockShared(&m_lock);
    const int count = static_cast<int>(m_queue.size());
    ReleaseSRWLockShared(&m_lock);
    return count;
}

bool CHttpWorkerPool::StartThreadLocked(CPooledRun* run)
{
    auto* start = new (std::nothrow) ThreadStart{this, run, nullptr};
    if (!start) return false;
    start->module = ReferenceOwnModule();
    HANDLE thread = CreateThread(nullptr, 0, &CHttpWorkerPool::ThreadMain, start, 0, nullptr);
    if (!thread) {
        if (start->module) FreeLibrary(start->module);
        delete start;
        return false;
    }
    CloseHandle(thread);
    return true;
}

DWORD WINAPI CHttpWorkerPool::ThreadMain(void* param)
{
    auto* start = static_cast<ThreadStart*>(param);
    CHttpWorkerPool* pool = start->pool;
    CPooledRun* run = start->run;
    HMODULE module = start->module;
    delete start;
    t_onPoolThread = true;
    if (run) {
        pool->Execute(run);
    } else {
        pool->ServeQueue();
    }
    // The library may be unloaded as this thread gives its reference back.
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

bool CHttpWorkerPool::Execute(CPooledRun* run)
{
    run->m_work(run->m_context);  // may end the submitter, never the run
    AcquireSRWLockExclusive(&m_lock);
    InterlockedExchange(&run->m_lState, CPooledRun::kDone);
    const bool orphaned = run->m_bOrphaned;
    ReleaseSRWLockExclusive(&m_lock);
    WakeAllConditionVariable(&m_ended);
    run->Release();
    return orphaned;
}

void CHttpWorkerPool::ServeQueue()
{
    AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        if (m_workers > m_maxWorkers) {
            // The limit was lowered: this worker ends, and another takes what waits.
            if (!m_queue.empty()) WakeConditionVariable(&m_work);
            break;
        }
        if (!m_queue.empty()) {
            CPooledRun* run = m_queue.front();
            m_queue.pop_front();
            run->m_lState = CPooledRun::kRunning;
            run->m_bKept = true;
            ReleaseSRWLockExclusive(&m_lock);
            // An orphaned worker was taken out of the count already; it ends here.
            if (Execute(run)) return;
            AcquireSRWLockExclusive(&m_lock);
            continue;
        }
        ++m_idle;
        const BOOL woken = SleepConditionVariableSRW(&m_work, &m_lock, m_idleMs, 0);
        --m_idle;
        if (!woken && m_queue.empty()) break;  // idle for the whole time
    }
    const bool last = --m_workers == 0;
    ReleaseSRWLockExclusive(&m_lock);
    if (last) DropPreparedSession();
}

}  // namespace toolkit_http
