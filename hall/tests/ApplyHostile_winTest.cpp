// The apply-service link against a hostile server on loopback: ten thousand notices in a
// second, notices waiting while the hall is closed, and attribute packets for other users.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ApplyService_win.h"
#include "FrameMessages.h"
#include "HallTestHost_win.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "testsupport/LinkFrames.h"
#include "testsupport/LoopbackServer.h"

namespace {

std::string Notice(const std::string& text)
{
    std::string body;
    PutLinkString(body, text);
    return LinkFrame(APPLY_CMD_NOTICE, body);
}

// An attribute packet for user with its money (id 4).
std::string Values(DWORD user, DWORD money)
{
    std::string body;
    PutValue<WORD>(body, 0);
    PutValue<DWORD>(body, user);
    PutValue<WORD>(body, 4);
    PutValue<DWORD>(body, money);
    return LinkFrame(APPLY_CMD_ATTRIBUTES, body);
}

// The apply server: answers the user-id packet with the bytes it was given, all at once, and
// records the user ids it was told. Held, it answers only once let go.
class CHostileApplyServer {
public:
    explicit CHostileApplyServer(std::string answer, bool held = false)
        : m_answer(std::move(answer)), m_held(held), m_server([this](SOCKET s) { Serve(s); })
    {
    }
    void LetGo() { m_held = false; }
    WORD Port() const { return m_server.Port(); }
    bool Answered() const { return m_answered; }
    std::vector<DWORD> Users()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_users;
    }

private:
    void Serve(SOCKET s)
    {
        for (;;) {
            const std::string head = ReceiveExactly(s, 12);
            if (head.size() < 12) return;
            uint16_t length;
            uint32_t command;
            LinkFrameParts(head, length, command);
            const std::string body = ReceiveExactly(s, length);
            if (body.size() < length) return;
            if (command != APPLY_CMD_USERID || body.size() < 4) continue;
            DWORD user;
            std::memcpy(&user, body.data(), 4);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_users.push_back(user);
            }
            while (m_held) ::Sleep(5);
            SendAll(s, m_answer);
            m_answered = true;
        }
    }

    std::string m_answer;
    std::atomic<bool> m_held;
    std::atomic<bool> m_answered{false};
    std::mutex m_lock;
    std::vector<DWORD> m_users;
    CLoopbackServer m_server;
};

// The frame as a person would see it, from a thread of its own every few milliseconds: how
// long it takes to answer a sent message (while timing is on), and the process's working set.
class CHallWatch {
public:
    explicit CHallWatch(HWND frame) : m_frame(frame), m_thread([this] { Run(); }) {}
    ~CHallWatch() { Stop(); }
    // Closing a box under a display without a window manager makes Wine wait two seconds for
    // one, on the frame's thread: answers are timed only while no box is closed.
    void StopTiming() { m_timing = false; }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

    int Answers() const { return m_answers; }
    DWORD SlowestAnswerMs() const { return m_slowest; }
    int Unanswered() const { return m_unanswered; }
    size_t LargestWorkingSet() const { return m_largest; }

    static size_t WorkingSet()
    {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        return ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
    }

private:
    void Run()
    {
        while (!m_stop) {
            m_largest = std::max<size_t>(m_largest, WorkingSet());
            if (m_timing) {
                const DWORD start = ::GetTickCount();
                DWORD_PTR result = 0;
                const bool answered = ::SendMessageTimeoutA(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
                if (m_timing) {
                    ++m_answers;
                    if (!answered) ++m_unanswered;
                    m_slowest = std::max<DWORD>(m_slowest, ::GetTickCount() - start);
                }
            }
            ::Sleep(5);
        }
    }

    HWND m_frame;
    std::atomic<bool> m_stop{false}, m_timing{true};
    std::atomic<int> m_answers{0}, m_unanswered{0};
    std::atomic<DWORD> m_slowest{0};
    std::atomic<size_t> m_largest{0};
    std::thread m_thread;
};

BOOL CALLBACK FindOwnBox(HWND window, LPARAM param)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char title[16] = {};
    ::GetWindowTextA(window, title, sizeof title);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) || std::strcmp(title, "提示消息") != 0) return TRUE;
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// The message boxes of this process that stand.
std::vector<HWND> OwnBoxes()
{
    std::vector<HWND> boxes;
    ::EnumWindows(&FindOwnBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

HWND OwnBox()
{
    const std::vector<HWND> boxes = OwnBoxes();
    return boxes.empty() ? nullptr : boxes.front();
}

// A timer of the frame's thread (it runs inside any modal loop) that counts the boxes that
// stand together and measures them, and, once start() holds, closes each box it finds: every
// box is seen before it goes.
class CBoxCloser {
public:
    explicit CBoxCloser(std::function<bool()> start) : m_start(std::move(start))
    {
        s_self = this;
        m_timer = ::SetTimer(nullptr, 0, 20, &CBoxCloser::OnTimer);
    }
    ~CBoxCloser()
    {
        ::KillTimer(nullptr, m_timer);
        s_self = nullptr;
    }
    int MostAtOnce() const { return m_most; }
    int Widest() const { return m_widest; }
    int Tallest() const { return m_tallest; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!s_self) return;
        const std::vector<HWND> boxes = OwnBoxes();
        s_self->m_most = std::max<int>(s_self->m_most, static_cast<int>(boxes.size()));
        if (!s_self->m_closing) s_self->m_closing = s_self->m_start();
        for (HWND box : boxes) {
            RECT rect;
            ::GetWindowRect(box, &rect);
            s_self->m_widest = std::max<int>(s_self->m_widest, rect.right - rect.left);
            s_self->m_tallest = std::max<int>(s_self->m_tallest, rect.bottom - rect.top);
            if (s_self->m_closing) ::PostMessageA(box, WM_CLOSE, 0, 0);
        }
    }

    static CBoxCloser* s_self;
    std::function<bool()> m_start;
    bool m_closing = false;
    UINT_PTR m_timer = 0;
    int m_most = 0, m_widest = 0, m_tallest = 0;
};
CBoxCloser* CBoxCloser::s_self = nullptr;

class ApplyHostile : public HallTest {
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        ASSERT_TRUE(theApp.m_EngineHelper.CreateInstance());
        ASSERT_TRUE(theApp.m_EngineHelper->Start());
    }
    void TearDown() override
    {
        StopHall();
        theApp.m_EngineHelper->Stop();
        HallTest::TearDown();
    }
};

// Ten thousand notices in a second, while the first box stands: the frame answers throughout,
// the working set stays bounded, no second box comes. Then, as the boxes are closed, the hall
// shows the newest notices, saying how many it left out, a run of one text once, and a box that
// fits the screen for a line of 16 KB.
TEST_F(ApplyHostile, ABurstOfTenThousandNoticesIsShownOneBoxAtATime)
{
    std::string burst;
    for (int i = 0; i < 6000; ++i) burst += Notice("通知 " + std::to_string(i));
    for (int i = 0; i < 3990; ++i) burst += Notice("维护通知");
    for (int i = 0; i < 9; ++i) burst += Notice(i == 4 ? std::string(16000, 'L') : "最后 " + std::to_string(i));
    // Read after the notices on the same link: once the money shows, every notice has come.
    burst += Values(10001, 777);
    CHostileApplyServer server(burst, true);
    Settings.m_wServerPort = server.Port();
    CHallWatch* watching = nullptr;
    // The boxes are closed from a second after the last notice has come.
    DWORD allCame = 0;
    CBoxCloser boxes([&] {
        if (!allCame && HallLog::Has("Halvedorn: UpdateMoney 777")) allCame = ::GetTickCount();
        const bool start = allCame && ::GetTickCount() - allCame > 1000;
        if (start && watching) watching->StopTiming();
        return start;
    });
    ASSERT_EQ(1, StartHall());
    Pump(300);
    const size_t before = CHallWatch::WorkingSet();
    CHallWatch watch(FrameWindow());
    watching = &watch;
    server.LetGo();
    ASSERT_TRUE(WaitFor([&] { return HallLog::Has("最后 8"); }, 90000)) << "the newest notice is shown";
    watch.Stop();

    std::printf("notice burst: working set %zu KiB before, at most %zu KiB during; slowest answer %lu ms of %d\n",
                before / 1024, watch.LargestWorkingSet() / 1024, static_cast<unsigned long>(watch.SlowestAnswerMs()),
                watch.Answers());
    EXPECT_EQ(1, boxes.MostAtOnce()) << "never one box over another";
    EXPECT_GT(watch.Answers(), 10);
    EXPECT_EQ(0, watch.Unanswered());
    EXPECT_LT(watch.SlowestAnswerMs(), 2000u);
    EXPECT_LT(watch.LargestWorkingSet(), before + 40 * 1024 * 1024)
        << "grew from " << before / 1024 << " KiB to " << watch.LargestWorkingSet() / 1024 << " KiB";
    EXPECT_LE(HallLog::Count("hall message: "), 1 + static_cast<int>(CNoticeQueue::kBound)) << "the first, then the bound";
    EXPECT_TRUE(HallLog::Has("条较早的通知未能显示")) << "a line says how many were left out";
    EXPECT_LE(HallLog::Count("hall message: 维护通知"), 1);
    EXPECT_TRUE(HallLog::Has(std::string(16000, 'L')));
    EXPECT_LE(boxes.Widest(), 734);
    EXPECT_LE(boxes.Tallest(), ::GetSystemMetrics(SM_CYSCREEN));
}

// The exit dialog of this process that stands (428 x 270), or null.
HWND OwnExitDialog()
{
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(w, &process);
        RECT rect;
        if (process == ::GetCurrentProcessId() && ::IsWindowVisible(w) && ::GetWindowRect(w, &rect) &&
            rect.right - rect.left == 428 && rect.bottom - rect.top == 270)
            return w;
    }
    return nullptr;
}

// What the closing test does, step by step, from a timer of the frame's thread (it runs inside
// the box's loop and the exit dialog's): once a box stands with notices waiting, the frame is
// told to close; the exit dialog is answered with "leave". Past the deadline the boxes and the
// dialog are only made to go, so the test ends, and that is recorded.
struct TClosing {
    HWND frame = nullptr;
    CMainFrame* hall = nullptr;
    DWORD deadline = 0;
    bool closed = false, left = false, rescued = false;
} g_closing;

void CALLBACK CloseWithNoticesWaiting(HWND, UINT, UINT_PTR, DWORD)
{
    TClosing& c = g_closing;
    // The burst may come while the frame is still being made: its first box stands inside that.
    if (!c.hall && theApp.m_pMainWnd) {
        c.hall = static_cast<CMainFrame*>(theApp.m_pMainWnd);  // the library's object outlives its window
        c.frame = c.hall->m_hWnd;
    }
    if (!c.frame || !::IsWindow(c.frame)) return;
    if (static_cast<LONG>(::GetTickCount() - c.deadline) > 0) {
        c.rescued = true;
        for (HWND box : OwnBoxes()) ::PostMessageA(box, WM_CLOSE, 0, 0);
        if (HWND exit = OwnExitDialog()) ::PostMessageA(exit, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (!c.closed && OwnBox() && c.hall->m_Notices.Waiting() > 0) {
        ::PostMessageA(c.frame, WM_CLOSE, 0, 0);
        c.closed = true;
    }
    if (HWND exit = c.closed ? OwnExitDialog() : nullptr) {
        const LPARAM at = MAKELPARAM(117, 230);
        ::PostMessageA(exit, WM_MOUSEMOVE, 0, at);
        ::PostMessageA(exit, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(exit, WM_LBUTTONUP, 0, at);
        c.left = true;
    }
}

// The hall closes while a box stands and notices wait: the exit dialog comes, leaving ends the
// frame, and neither a box nor a waiting notice is left behind.
TEST_F(ApplyHostile, TheHallClosesWithNoticesWaiting)
{
    std::string burst;
    for (int i = 0; i < 10000; ++i) burst += Notice("通知 " + std::to_string(i));
    CHostileApplyServer server(burst);
    Settings.m_wServerPort = server.Port();
    g_closing = TClosing();
    g_closing.deadline = ::GetTickCount() + 30000;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &CloseWithNoticesWaiting);
    ASSERT_EQ(1, StartHall());
    const bool gone = WaitFor([&] { return !::IsWindow(g_closing.frame); }, 60000);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_closing.closed) << "a box stood with notices waiting";
    EXPECT_TRUE(g_closing.left) << "the exit dialog came";
    EXPECT_TRUE(gone) << "the frame ended";
    EXPECT_FALSE(g_closing.rescued) << "the boxes or the dialog had to be made to go";
    Pump(200);
    EXPECT_EQ(nullptr, OwnBox()) << "no box is left";
    ASSERT_NE(nullptr, g_closing.hall);
    EXPECT_EQ(0u, g_closing.hall->m_Notices.Waiting());
    EXPECT_TRUE(HallLog::Has("Quorradine: OnUserLeave 10001 999"));
}

// Attribute packets for other users are dropped (and logged) without a player object for them;
// the logged-in player's are taken, and the user-id packet keeps naming that player.
TEST_F(ApplyHostile, AttributesForOtherUsersAreDropped)
{
    CHostileApplyServer server(Values(777, 1) + Values(778, 2) + Values(10001, 23456) + Values(0, 3));
    Settings.m_wServerPort = server.Port();
    AnswerWindows answers;
    ASSERT_EQ(1, StartHall());
    ASSERT_TRUE(WaitFor([&] { return HallLog::Count("attribute packet for user") == 3; }, 10000));
    Pump(200);
    EXPECT_EQ(nullptr, PlayerManager.FindObject(777));
    EXPECT_EQ(nullptr, PlayerManager.FindObject(778));
    EXPECT_EQ(nullptr, PlayerManager.FindObject(0));
    EXPECT_EQ(1, PlayerManager.GetCount());
    EXPECT_EQ(23456u, PlayerManager.GetFirst()->GetValue(4));
    EXPECT_TRUE(HallLog::Has("hall: attribute packet for user 777 dropped: the hall is user 10001's"));
    ::SendMessageA(FrameWindow(), WM_TIMER, TIMER_APPLY_CONNECT, 0);
    ASSERT_TRUE(WaitFor([&] { return server.Users().size() == 2; }, 5000));
    EXPECT_EQ((std::vector<DWORD>{10001, 10001}), server.Users());
}

}  // namespace
