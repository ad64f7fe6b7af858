// One-shot timed events: a table keyed by (kind, id) and one thread that runs the callbacks.
// A callback runs with the table unlocked, so it may arm, complete or cancel events itself.
#include "netkernel/EventService.h"

#include <process.h>

#include <cstdarg>
#include <map>

#include "platform/CString.h"
#include "platform/CriticalSection.h"

namespace {

struct EventEntry {
    EVENT_CALLBACK callback;
    DWORD_PTR param;
    ULONGLONG deadline;
    BOOL completed;   // due now with result and extra, whatever the deadline
    DWORD result;
    DWORD_PTR extra;
    ULONGLONG order;  // completions run in the order they were made
};

class CSystemClock : public IEventClock {
public:
    ULONGLONG Now() override { return GetTickCount64(); }
};

struct EventTable {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;  // wakes the event thread
    CONDITION_VARIABLE settled = CONDITION_VARIABLE_INIT;  // a callback ended, or nothing is due
    std::map<ULONGLONG, EventEntry> events;
    CSystemClock systemClock;
    IEventClock* clock = &systemClock;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    BOOL running = FALSE;  // a callback is running
    ULONGLONG runningKey = 0;
    ULONGLONG nextOrder = 1;

    CCriticalSection logLock;
    CEventService::LOG_SINK logSink = nullptr;
    void* logContext = nullptr;
};

// Never destroyed: the event thread may still run while the process exits.
EventTable& Table()
{
    static EventTable* table = new EventTable;
    return *table;
}

ULONGLONG KeyOf(WORD kind, DWORD id) { return (static_cast<ULONGLONG>(kind) << 32) | id; }

class CExclusive {
public:
    explicit CExclusive(SRWLOCK* lock) : m_lock(lock) { AcquireSRWLockExclusive(m_lock); }
    ~CExclusive() { ReleaseSRWLockExclusive(m_lock); }
    CExclusive(const CExclusive&) = delete;
    CExclusive& operator=(const CExclusive&) = delete;

private:
    SRWLOCK* m_lock;
};

// The entry to run next: completions first, in their order, then the earliest time-out that
// has passed. end() when none is due.
std::map<ULONGLONG, EventEntry>::iterator NextDue(EventTable& t, ULONGLONG now)
{
    auto due = t.events.end();
    for (auto it = t.events.begin(); it != t.events.end(); ++it) {
        const EventEntry& e = it->second;
        if (e.completed) {
            if (due == t.events.end() || !due->second.completed || e.order < due->second.order) due = it;
        } else if (e.deadline <= now && (due == t.events.end() ||
                                         (!due->second.completed && e.deadline < due->second.deadline))) {
            due = it;
        }
    }
    return due;
}

DWORD WaitUntilNextDeadline(EventTable& t, ULONGLONG now)
{
    ULONGLONG earliest = ~0ull;
    for (const auto& item : t.events)
        if (!item.second.completed && item.second.deadline < earliest) earliest = item.second.deadline;
    if (earliest == ~0ull) return INFINITE;
    const ULONGLONG wait = earliest - now;
    return wait >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(wait);
}

void RunCallback(const EventEntry& e, ULONGLONG key)
{
    const WORD kind = static_cast<WORD>(key >> 32);
    const DWORD id = static_cast<DWORD>(key);
    const DWORD result = e.completed ? e.result : EVENT_RESULT_TIMEOUT;
    const DWORD_PTR extra = e.completed ? e.extra : 0;
    try {
        e.callback(kind, id, result, extra, e.param);
    } catch (...) {
        CEventService::Message(LOG_ERROR, "event %#x/%lu: the callback threw", kind, id);
    }
}

unsigned __stdcall EventThread(void*)
{
    EventTable& t = Table();
    CExclusive hold(&t.lock);
    for (;;) {
        const ULONGLONG now = t.clock->Now();
        auto due = NextDue(t, now);
        if (due == t.events.end()) {
            WakeAllConditionVariable(&t.settled);
            SleepConditionVariableSRW(&t.changed, &t.lock, WaitUntilNextDeadline(t, now), 0);
            continue;
        }
        const ULONGLONG key = due->first;
        const EventEntry entry = due->second;
        t.events.erase(due);
        t.running = TRUE;
        t.runningKey = key;
        ReleaseSRWLockExclusive(&t.lock);
        RunCallback(entry, key);
        AcquireSRWLockExclusive(&t.lock);
        t.running = FALSE;
        WakeAllConditionVariable(&t.settled);
    }
}

// Called with the lock held.
BOOL EnsureThreadLocked(EventTable& t)
{
    if (t.thread) return TRUE;
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, EventThread, nullptr, 0, &id);
    if (!handle) return FALSE;
    t.thread = reinterpret_cast<HANDLE>(handle);
    t.threadId = id;
    return TRUE;
}

// Called with the lock held: off the event thread, waits while the callback of key runs.
void WaitForRunningLocked(EventTable& t, ULONGLONG key)
{
    if (GetCurrentThreadId() == t.threadId) return;
    while (t.running && t.runningKey == key) {
        // An event thread ended by the process's exit never finishes its callback.
        if (WaitForSingleObject(t.thread, 0) != WAIT_TIMEOUT) return;
        SleepConditionVariableSRW(&t.settled, &t.lock, 100, 0);
    }
}

}  // namespace

BOOL CEventService::CreateEventA(WORD kind, DWORD id, EVENT_CALLBACK callback, DWORD ms, DWORD_PTR param)
{
    if (!callback) return FALSE;
    EventTable& t = Table();
    CExclusive hold(&t.lock);
    if (!EnsureThreadLocked(t)) {
        Message(LOG_ERROR, "event %#x/%lu: the event thread could not be started", kind, id);
        return FALSE;
    }
    EventEntry entry{};
    entry.callback = callback;
    entry.param = param;
    entry.deadline = t.clock->Now() + ms;
    if (ms == 0) {
        // At once, but on the event thread like every other callback, and not as a time-out.
        entry.completed = TRUE;
        entry.order = t.nextOrder++;
    }
    t.events[KeyOf(kind, id)] = entry;
    WakeConditionVariable(&t.changed);
    return TRUE;
}

void CEventService::ResetEvent(WORD kind, DWORD id)
{
    EventTable& t = Table();
    const ULONGLONG key = KeyOf(kind, id);
    CExclusive hold(&t.lock);
    t.events.erase(key);
    WaitForRunningLocked(t, key);
    // The callback that was running may have armed its pair again (a keep-alive does): that
    // arming is cancelled too, or it would fire later with a parameter the caller has freed.
    // The lock is held from the end of the wait, so nothing can run it in between.
    t.events.erase(key);
}

void CEventService::ResetEvent(WORD kind, DWORD id, DWORD result, DWORD_PTR extra)
{
    EventTable& t = Table();
    const ULONGLONG key = KeyOf(kind, id);
    CExclusive hold(&t.lock);
    WaitForRunningLocked(t, key);
    auto it = t.events.find(key);
    // A completion already made stands: the callback runs once.
    if (it == t.events.end() || it->second.completed) return;
    it->second.completed = TRUE;
    it->second.result = result;
    it->second.extra = extra;
    it->second.order = t.nextOrder++;
    WakeConditionVariable(&t.changed);
}

BOOL CEventService::IsEventArmed(WORD kind, DWORD id)
{
    EventTable& t = Table();
    CExclusive hold(&t.lock);
    return t.events.count(KeyOf(kind, id)) ? TRUE : FALSE;
}

void CEventService::SetClock(IEventClock* clock)
{
    EventTable& t = Table();
    CExclusive hold(&t.lock);
    t.clock = clock ? clock : &t.systemClock;
    WakeConditionVariable(&t.changed);
}

void CEventService::ClockChanged()
{
    EventTable& t = Table();
    // Under the lock, so the wake cannot fall between the thread's look at the clock and
    // its sleep.
    CExclusive hold(&t.lock);
    WakeConditionVariable(&t.changed);
}

BOOL CEventService::WaitForIdle(DWORD ms)
{
    EventTable& t = Table();
    const ULONGLONG start = GetTickCount64();
    CExclusive hold(&t.lock);
    for (;;) {
        if (!t.running && NextDue(t, t.clock->Now()) == t.events.end()) return TRUE;
        const ULONGLONG spent = GetTickCount64() - start;
        if (spent >= ms) return FALSE;
        // Bounded waits: the thread may be between a look at the clock and its sleep.
        const DWORD slice = static_cast<DWORD>(ms - spent < 50 ? ms - spent : 50);
        SleepConditionVariableSRW(&t.settled, &t.lock, slice, 0);
    }
}

void CEventService::SetLogSink(LOG_SINK sink, void* context)
{
    EventTable& t = Table();
    CSingleLock hold(&t.logLock, TRUE);
    t.logSink = sink;
    t.logContext = context;
}

void CEventService::Message(int level, const char* format, ...)
{
    if (!format) return;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);

    CString line;
    line.Format("[Quenterbrooke %d] %s\n", level, text.GetString());
    OutputDebugStringA(line);
    EventTable& t = Table();
    CSingleLock hold(&t.logLock, TRUE);
    if (t.logSink) t.logSink(t.logContext, level, text);
}

CManualEventClock::CManualEventClock(ULONGLONG start) : m_now(static_cast<LONGLONG>(start)) {}

ULONGLONG CManualEventClock::Now()
{
    return static_cast<ULONGLONG>(InterlockedCompareExchange64(&m_now, 0, 0));
}

void CManualEventClock::Advance(ULONGLONG ms)
{
    InterlockedExchangeAdd64(&m_now, static_cast<LONGLONG>(ms));
    CEventService::ClockChanged();
}
