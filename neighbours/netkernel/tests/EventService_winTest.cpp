#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netkernel/EventService.h"

namespace {

struct Call {
    WORD kind;
    DWORD id;
    DWORD result;
    DWORD_PTR extra;
    DWORD_PTR param;
    DWORD thread;
};

// What the callbacks saw; each test starts from none of it (ResetRecords), so a test that
// runs twice or after any other finds only its own calls.
std::mutex g_mutex;
std::vector<Call> g_calls;
std::atomic<int> g_keepAlives{0};
std::atomic<bool> g_slowStarted{false};
std::atomic<bool> g_slowFinished{false};
HANDLE g_rearmStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
HANDLE g_rearmRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
std::atomic<int> g_rearms{0};

void ResetRecords()
{
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_calls.clear();
    }
    g_keepAlives = 0;
    g_slowStarted = false;
    g_slowFinished = false;
    ResetEvent(g_rearmStarted);
    ResetEvent(g_rearmRelease);
    g_rearms = 0;
}

void Record(WORD kind, DWORD id, DWORD result, DWORD_PTR extra, DWORD_PTR param)
{
    std::lock_guard<std::mutex> hold(g_mutex);
    g_calls.push_back({kind, id, result, extra, param, GetCurrentThreadId()});
}

std::vector<Call> CallsOf(DWORD id)
{
    std::lock_guard<std::mutex> hold(g_mutex);
    std::vector<Call> found;
    for (const Call& c : g_calls)
        if (c.id == id) found.push_back(c);
    return found;
}

// Keeps the event thread inside a callback until released, so that what a test does
// meanwhile cannot be run in between.
HANDLE g_blockerStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
HANDLE g_blockerRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
void Block(WORD, DWORD, DWORD, DWORD_PTR, DWORD_PTR)
{
    SetEvent(g_blockerStarted);
    WaitForSingleObject(g_blockerRelease, 10000);
}
void HoldEventThread()
{
    ResetEvent(g_blockerStarted);
    ResetEvent(g_blockerRelease);
    CEventService::CreateEventA(0x7777, 1, Block, 0, 0);
    WaitForSingleObject(g_blockerStarted, 10000);
}
void FreeEventThread() { SetEvent(g_blockerRelease); }

// Every test runs on a manual clock from fresh records; each uses its own ids, so a pair
// another test left armed cannot call into it.
class EventService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRecords();
        CEventService::SetClock(&m_clock);
    }
    void TearDown() override
    {
        ASSERT_TRUE(CEventService::WaitForIdle(5000));
        CEventService::SetClock(nullptr);
    }
    void Advance(ULONGLONG ms)
    {
        m_clock.Advance(ms);
        ASSERT_TRUE(CEventService::WaitForIdle(5000));
    }

    CManualEventClock m_clock;
};

TEST_F(EventService, CompletionTimeOutAndCancelTable)
{
    // Each row arms one event, acts on it, then the clock passes the 15-second deadline.
    enum Action { None, Complete, Cancel, CompleteThenCancel, CancelThenComplete };
    struct Row {
        const char* label;
        DWORD id;
        Action action;
        ULONGLONG before;  // clock advance before the action
        std::vector<DWORD> results;
    };
    const std::vector<Row> rows = {
        {"completed before the time-out", 11, Complete, 1000, {7}},
        {"times out with 10060", 12, None, 0, {EVENT_RESULT_TIMEOUT}},
        {"cancelled", 13, Cancel, 14999, {}},
        {"completed, then cancelled before it ran", 14, CompleteThenCancel, 0, {}},
        {"cancelled, then a late completion", 15, CancelThenComplete, 0, {}},
        {"completed after the time-out ran", 16, Complete, 15000, {EVENT_RESULT_TIMEOUT}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, row.id, Record, 15000, 0x1234));
        if (row.before) Advance(row.before);
        switch (row.action) {
        case None: break;
        case Complete: CEventService::ResetEvent(EVENT_CONNECT, row.id, 7, 99); break;
        case Cancel: CEventService::ResetEvent(EVENT_CONNECT, row.id); break;
        case CompleteThenCancel:
            // The completion cannot run before the cancel: the event thread is held.
            HoldEventThread();
            CEventService::ResetEvent(EVENT_CONNECT, row.id, 7, 99);
            CEventService::ResetEvent(EVENT_CONNECT, row.id);
            FreeEventThread();
            break;
        case CancelThenComplete:
            CEventService::ResetEvent(EVENT_CONNECT, row.id);
            CEventService::ResetEvent(EVENT_CONNECT, row.id, 7, 99);
            break;
        }
        Advance(15000);
        Advance(60000);
        const std::vector<Call> calls = CallsOf(row.id);
        ASSERT_EQ(calls.size(), row.results.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].result, row.results[i]);
            EXPECT_EQ(calls[i].kind, EVENT_CONNECT);
            EXPECT_EQ(calls[i].param, 0x1234u);
            EXPECT_EQ(calls[i].extra, calls[i].result == 7 ? 99u : 0u);
            EXPECT_NE(calls[i].thread, GetCurrentThreadId());  // on the event thread
        }
        EXPECT_FALSE(CEventService::IsEventArmed(EVENT_CONNECT, row.id));
    }
}

TEST_F(EventService, TheTimeOutComesAtItsMillisecondAndNotBefore)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_LOGON_REPLY, 21, Record, 15000, 0));
    Advance(14999);
    EXPECT_TRUE(CallsOf(21).empty());
    Advance(1);
    ASSERT_EQ(CallsOf(21).size(), 1u);
    EXPECT_EQ(CallsOf(21)[0].result, EVENT_RESULT_TIMEOUT);
}

TEST_F(EventService, ZeroMillisecondsRunsAtOnceOnTheEventThread)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, 31, Record, 0, 5));
    ASSERT_TRUE(CEventService::WaitForIdle(5000));  // the clock never moves
    const std::vector<Call> calls = CallsOf(31);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].result, 0u);
    EXPECT_EQ(calls[0].param, 5u);
    EXPECT_NE(calls[0].thread, GetCurrentThreadId());
}

TEST_F(EventService, ArmingAnArmedPairReplacesIt)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, 41, Record, 6000, 1));
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, 41, Record, 30000, 2));
    Advance(6000);
    EXPECT_TRUE(CallsOf(41).empty());
    Advance(24000);
    ASSERT_EQ(CallsOf(41).size(), 1u);
    EXPECT_EQ(CallsOf(41)[0].param, 2u);
    EXPECT_FALSE(CEventService::CreateEventA(EVENT_CONNECT, 42, nullptr, 10, 0));
}

// The keep-alive pattern: the callback arms its own event again.
void KeepAlive(WORD kind, DWORD id, DWORD, DWORD_PTR, DWORD_PTR param)
{
    ++g_keepAlives;
    CEventService::CreateEventA(kind, id, KeepAlive, 30000, param);
}

TEST_F(EventService, ACallbackMayArmItsOwnEventAgain)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_KEEP_ALIVE, 51, KeepAlive, 30000, 0));
    for (int second = 0; second < 65; ++second) Advance(1000);
    EXPECT_EQ(g_keepAlives.load(), 2);  // at 30 s and 60 s
    EXPECT_TRUE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, 51));
    CEventService::ResetEvent(EVENT_KEEP_ALIVE, 51);
    Advance(120000);
    EXPECT_EQ(g_keepAlives.load(), 2);
}

void CancelsItself(WORD kind, DWORD id, DWORD result, DWORD_PTR extra, DWORD_PTR param)
{
    CEventService::ResetEvent(kind, id);  // must not wait for itself
    CEventService::ResetEvent(kind, id, 1, 2);
    Record(kind, id, result, extra, param);
}

TEST_F(EventService, ACallbackMayResetItsOwnPairWithoutDeadlock)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, 61, CancelsItself, 10, 0));
    Advance(10);
    EXPECT_EQ(CallsOf(61).size(), 1u);
}

void Slow(WORD, DWORD, DWORD, DWORD_PTR, DWORD_PTR)
{
    g_slowStarted = true;
    Sleep(200);
    g_slowFinished = true;
}

TEST_F(EventService, CancellingFromAnotherThreadWaitsForARunningCallback)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, 71, Slow, 0, 0));
    while (!g_slowStarted) Sleep(1);
    CEventService::ResetEvent(EVENT_CONNECT, 71);
    EXPECT_TRUE(g_slowFinished.load());
}

// A keep-alive whose removal comes while its callback runs: the callback arms the pair again
// just before it returns, after the cancel has begun waiting for it.
void RearmsWhenReleased(WORD kind, DWORD id, DWORD, DWORD_PTR, DWORD_PTR param)
{
    ++g_rearms;
    SetEvent(g_rearmStarted);
    WaitForSingleObject(g_rearmRelease, 10000);
    CEventService::CreateEventA(kind, id, RearmsWhenReleased, 30000, param);
}

TEST_F(EventService, ACancelWaitingForARunningCallbackAlsoCancelsWhatItArmed)
{
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_KEEP_ALIVE, 81, RearmsWhenReleased, 0, 0));
    ASSERT_EQ(WaitForSingleObject(g_rearmStarted, 10000), WAIT_OBJECT_0);
    std::thread canceller([] { CEventService::ResetEvent(EVENT_KEEP_ALIVE, 81); });
    // Time for the cancel to begin waiting for the callback. Were it slower, it would find the
    // re-armed pair and cancel that: the test still holds, it only tries the easier order.
    Sleep(200);
    SetEvent(g_rearmRelease);
    canceller.join();
    EXPECT_FALSE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, 81));
    Advance(60000);
    EXPECT_EQ(g_rearms.load(), 1) << "no callback of the pair runs after its cancel returned";
    CEventService::ResetEvent(EVENT_KEEP_ALIVE, 81);
}

TEST_F(EventService, CancelRacingTheTimeOutCallsBackAtMostOnce)
{
    // Many pairs, each raced by a thread that moves the clock past its deadline while this
    // thread cancels (odd ids) or completes (even ids) it.
    constexpr DWORD kFirst = 1000;
    constexpr DWORD kRounds = 200;
    for (DWORD i = 0; i < kRounds; ++i) {
        const DWORD id = kFirst + i;
        ASSERT_TRUE(CEventService::CreateEventA(EVENT_LOGON_REPLY, id, Record, 5, 0));
        std::thread mover([this] { m_clock.Advance(5); });
        if (id % 2) {
            CEventService::ResetEvent(EVENT_LOGON_REPLY, id);
            // After a cancel returns, no callback of the pair runs any more.
            const size_t seen = CallsOf(id).size();
            mover.join();
            ASSERT_TRUE(CEventService::WaitForIdle(5000));
            EXPECT_EQ(CallsOf(id).size(), seen);
            EXPECT_LE(seen, 1u);
        } else {
            CEventService::ResetEvent(EVENT_LOGON_REPLY, id, 3, 0);
            mover.join();
            ASSERT_TRUE(CEventService::WaitForIdle(5000));
            const std::vector<Call> calls = CallsOf(id);
            ASSERT_EQ(calls.size(), 1u);  // completion or time-out, never both
            EXPECT_TRUE(calls[0].result == 3 || calls[0].result == EVENT_RESULT_TIMEOUT);
        }
    }
}

TEST(EventServiceLog, MessageReachesTheSinkWithItsLevel)
{
    struct Line {
        int level;
        std::string text;
    };
    std::vector<Line> lines;
    CEventService::SetLogSink(
        [](void* context, int level, const char* text) {
            static_cast<std::vector<Line>*>(context)->push_back({level, text});
        },
        &lines);
    CEventService::Message(LOG_TRACE, "通道建立于[%s:%i]", "127.0.0.1", 8000);
    CEventService::Message(LOG_ERROR, "%s", "游戏服务引擎驱动失败，请重新安装游戏大厅！");
    CEventService::SetLogSink(nullptr, nullptr);
    CEventService::Message(LOG_LOAD, "not recorded");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 4);
    EXPECT_EQ(lines[0].text, "通道建立于[127.0.0.1:8000]");
    EXPECT_EQ(lines[1].level, 3);
    EXPECT_EQ(lines[1].text, "游戏服务引擎驱动失败，请重新安装游戏大厅！");
}

}  // namespace
