// CEventService: one-shot timed events run on the event thread, and the kernel log.
// IEventClock and CManualEventClock: the clock the events are timed by, and a manual one for
// tests.
#pragma once

#include "netkernel/Api.h"
#include "platform/Types.h"

// An event's callback: kind and id as armed, the completion result (10060 on time-out), the
// extra value given to ResetEvent (0 on time-out) and the parameter given when armed.
typedef void (*EVENT_CALLBACK)(WORD kind, DWORD id, DWORD result, DWORD_PTR extra, DWORD_PTR param);

// Event kinds the engines and the views arm: a connection attempt, a keep-alive, a logon reply.
constexpr WORD EVENT_CONNECT = 1;
constexpr WORD EVENT_KEEP_ALIVE = 0x1000;
constexpr WORD EVENT_LOGON_REPLY = 0x1001;

// The result a timed-out event is completed with: the Winsock time-out code. Logon results
// are below 100, so a time-out never reads as a logon.
constexpr DWORD EVENT_RESULT_TIMEOUT = 10060;

// Log levels of Message.
constexpr int LOG_LOAD = 0;    // loading and unloading
constexpr int LOG_ERROR = 3;   // failures
constexpr int LOG_TRACE = 4;   // connection trace

// Milliseconds from a fixed origin, never going back.
class QUENTERBROOKE_API IEventClock {
public:
    virtual ULONGLONG Now() = 0;

protected:
    ~IEventClock() = default;
};

// Static-style service: every operation is a static member over one process-wide table and
// one event thread (started on first use, living until the process ends).
class QUENTERBROOKE_API CEventService {
public:
    CEventService() = delete;

    // Arms the one-shot event (kind, id), replacing one that is armed under the same pair (the
    // replaced one never runs). After ms its callback runs on the event thread with the result
    // EVENT_RESULT_TIMEOUT; with 0 ms it runs at once, on the event thread, with the result 0.
    // FALSE for a null callback or when the event thread cannot be started.
    static BOOL CreateEventA(WORD kind, DWORD id, EVENT_CALLBACK callback, DWORD ms, DWORD_PTR param);

    // Cancels the event (kind, id): its callback will not run. Called from any other thread
    // than the event thread, it also waits for a callback of (kind, id) that is running and
    // cancels what that callback armed again, so when it returns none runs and none is armed;
    // from inside a callback it does not wait.
    static void ResetEvent(WORD kind, DWORD id);

    // Completes the armed event (kind, id) early: its timer stops and its callback runs once,
    // on the event thread, with result and extra. Nothing happens when none is armed. Waits
    // for a running callback of (kind, id) as the cancelling form does.
    static void ResetEvent(WORD kind, DWORD id, DWORD result, DWORD_PTR extra);

    // TRUE while (kind, id) is armed or completed and waiting to run.
    static BOOL IsEventArmed(WORD kind, DWORD id);

    // One log line: level, then printf-style text. Lines go to the debugger output and to the
    // log sink when one is installed.
    static void Message(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Receives every log line (tests, a host that keeps a log file); null removes it.
    typedef void (*LOG_SINK)(void* context, int level, const char* text);
    static void SetLogSink(LOG_SINK sink, void* context);

    // Times events by clock from now on (null: the system's tick count). Deadlines of armed
    // events are kept as absolute times of the clock, so swap clocks only while none is armed.
    static void SetClock(IEventClock* clock);
    // Tells the event thread that the clock moved (a manual clock calls it when advanced).
    static void ClockChanged();
    // Waits up to ms until no event is due at the clock's present time and no callback runs;
    // FALSE on time-out. For tests that advance a manual clock.
    static BOOL WaitForIdle(DWORD ms);
};

// A clock that moves only when told: tests of 6 s, 15 s, 30 s and 180 s paths run at once.
class QUENTERBROOKE_API CManualEventClock : public IEventClock {
public:
    explicit CManualEventClock(ULONGLONG start = 1000);
    ULONGLONG Now() override;
    // Moves the clock on and wakes the event thread.
    void Advance(ULONGLONG ms);

private:
    volatile LONGLONG m_now;
};
