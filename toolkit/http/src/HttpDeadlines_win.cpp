// One lock guards the deadlines and the watching thread's flag. The exchanges are expired and
// released outside it: expiring takes the pool's lock and may release the last reference. The
// state is made once and never destroyed: the watching thread may outlive any static order.
#include "HttpDeadlines_win.h"

#include <windows.h>

#include <map>
#include <new>

#include "HttpExchange_win.h"
#include "HttpWorkerPool_win.h"

namespace toolkit_http {

namespace {

// How long the watching thread waits for a new deadline before it ends.
constexpr DWORD kWatchIdleMs = 15000;

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;  // an earlier deadline, or the first
bool g_watching = false;                                // a thread runs Watch

// Each holding a reference.
std::multimap<ULONGLONG, CExchange*>& Deadlines()
{
    static auto* const deadlines = new std::multimap<ULONGLONG, CExchange*>;
    return *deadlines;
}

// Keeps the exchange under the time it is due; under the lock. False when memory ran out.
bool Keep(std::multimap<ULONGLONG, CExchange*>& deadlines, CExchange* exchange, ULONGLONG due)
{
    try {
        deadlines.emplace(due, exchange);
    } catch (const std::bad_alloc&) {
        return false;
    }
    exchange->SetWatchKey(due);
    return true;
}

// The watching thread's life: expires each exchange when it is due (an exchange whose progress
// moved its time later is kept under the new one); ends after a while without any.
void Watch(void*)
{
    std::multimap<ULONGLONG, CExchange*>& deadlines = Deadlines();
    AcquireSRWLockExclusive(&g_lock);
    for (;;) {
        if (deadlines.empty()) {
            if (!SleepConditionVariableSRW(&g_changed, &g_lock, kWatchIdleMs, 0) && deadlines.empty()) break;
            continue;
        }
        const auto first = deadlines.begin();
        const ULONGLONG now = GetTickCount64();
        if (first->first > now) {
            SleepConditionVariableSRW(&g_changed, &g_lock, static_cast<DWORD>(first->first - now), 0);
            continue;
        }
        CExchange* exchange = first->second;
        deadlines.erase(first);
        const ULONGLONG due = exchange->DueAt();
        if (due > now && Keep(deadlines, exchange, due)) continue;
        ReleaseSRWLockExclusive(&g_lock);
        exchange->Expire();
        exchange->Release();
        AcquireSRWLockExclusive(&g_lock);
    }
    g_watching = false;
    ReleaseSRWLockExclusive(&g_lock);
}

// Starts the watching thread; under the lock. False when no thread could be had.
bool StartWatching()
{
    auto* run = new (std::nothrow) CPooledRun(&Watch, nullptr);
    if (!run) return false;
    const bool started = CHttpWorkerPool::Instance().RunOnOwnThread(run);
    run->Release();
    return started;
}

}  // namespace

void WatchDeadline(CExchange* exchange)
{
    std::multimap<ULONGLONG, CExchange*>& deadlines = Deadlines();
    exchange->AddRef();
    AcquireSRWLockExclusive(&g_lock);
    const ULONGLONG due = exchange->DueAt();
    const bool earliest = deadlines.empty() || due < deadlines.begin()->first;
    if (!Keep(deadlines, exchange, due)) {
        ReleaseSRWLockExclusive(&g_lock);
        exchange->Release();
        return;  // unwatched: the exchange then ends by its network calls' own bounds
    }
    if (!g_watching) {
        g_watching = StartWatching();
    } else if (earliest) {
        WakeConditionVariable(&g_changed);
    }
    ReleaseSRWLockExclusive(&g_lock);
}

void UnwatchDeadline(CExchange* exchange)
{
    std::multimap<ULONGLONG, CExchange*>& deadlines = Deadlines();
    bool found = false;
    AcquireSRWLockExclusive(&g_lock);
    const auto range = deadlines.equal_range(exchange->WatchKey());
    for (auto at = range.first; at != range.second; ++at) {
        if (at->second == exchange) {
            deadlines.erase(at);
            found = true;
            break;
        }
    }
    ReleaseSRWLockExclusive(&g_lock);
    if (found) exchange->Release();
}

}  // namespace toolkit_http
