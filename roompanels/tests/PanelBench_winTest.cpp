// Figures, run by hand (disabled in the test run):
//   cmake/wine-run build/win64/bin/roompanels_win_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter=PanelBench.*
// The time from a fetch's result to the panel painted (50 tasks in 4 classes; 16 reward types of
// 16 items), beside a plain window that draws the same texts with one DrawText each. And, with
// the local service's address in ROOMPANELS_WEB (service/hall_service.py --web-port N), a soak of
// 1,000 full reward fetches and 1,000 task fetches: threads, handles and working set before and
// after (--gtest_filter=PanelSoak.*).
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataTask_win.h"
#include "FetchWorkers_win.h"
#include "PanelGdi_win.h"
#include "RewardPanel_win.h"
#include "UserTaskPanel_win.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/PanelTestSupport_win.h"
#include "support/SideTestSupport_win.h"

namespace {

using namespace roompanels;

// The ticks are scaled to milliseconds in double: at 10,000,000 ticks a second, a span of 5,000
// ticks gives 1000.0 * 5000 / 10000000 = 0.5 ms, which integer division would lose.
double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Paints a window and its children now.
void PaintNow(HWND window) { ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Min, median and max of three rounds, each the median of its repeats; prepare runs untimed
// before each repeat.
void Report(const char* label, const std::function<void()>& once, const std::function<void()>& prepare = nullptr)
{
    std::vector<double> rounds;
    for (int round = 0; round < 3; ++round) {
        std::vector<double> times;
        for (int repeat = 0; repeat < 15; ++repeat) {
            // Runs before the first counter reading, so its cost, painting included, stays out of
            // the measured span.
            if (prepare) prepare();
            LARGE_INTEGER start, end;
            ::QueryPerformanceCounter(&start);
            // The callback has to finish its painting before it returns, hence PaintNow in the
            // callers: a window that was only invalidated would wait for a message loop that does
            // not run here, and its paint would go unmeasured.
            once();
            ::QueryPerformanceCounter(&end);
            times.push_back(Milliseconds(start, end));
        }
        std::sort(times.begin(), times.end());
        // With 15 sorted times, 15 / 2 = 7 picks the eighth, the true middle. One slow repeat,
        // such as a thread switch, therefore does not move the round's figure.
        rounds.push_back(times[times.size() / 2]);
    }
    std::sort(rounds.begin(), rounds.end());
    // Sorted, the three round medians stand as min, median and max, in the order of the heading
    // line that each test prints.
    std::printf("%-44s %8.2f %8.2f %8.2f ms\n", label, rounds[0], rounds[1], rounds[2]);
}

// The baseline: a plain child window whose paint draws each text with one DrawText (word break)
// under the last, in the panel's font.
class CPlainList : public CWnd {
public:
    std::vector<std::string> texts;
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        RECT client{};
        GetClientRect(&client);
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The former font is kept to be selected back before EndPaint, so that the device context
        // is not given back with the panel font still in it.
        HGDIOBJ old = ::SelectObject(dc, PanelFonts().normal);
        int top = 0;
        for (const auto& text : texts) {
            // In the 280 pixel wide window the text gets 195 - 10 = 185 pixels to wrap in. The
            // 1000 pixels of height are only slack, so that no text is cut at the bottom.
            RECT row{10, top, client.right - 85, top + 1000};
            // DrawText returns the height of the text it drew, wrapped lines included, so a text
            // 24 high moves top from 0 to 34. Texts below the window's edge still go through
            // DrawText, and the baseline pays for every one.
            top += ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &row, DT_WORDBREAK) + 10;
        }
        ::SelectObject(dc, old);
        ::EndPaint(m_hWnd, &paint);
    }
};

// Members are destroyed in reverse order, so m_plain goes before the view whose window is its
// parent. Keep m_view declared first.
class PanelBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.reset(new CRecordingView);
        // The view has to be visible, because the children of a hidden window are not painted and
        // the timings would measure nothing. It is shown without taking the focus.
        m_view->ShowWindow(SW_SHOWNOACTIVATE);
        // The same 280 x 600 rectangle as the panels in the tests, so that both sides paint the
        // same area.
        m_plain.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 600), m_view.get(), 9);
    }
    std::unique_ptr<CRecordingView> m_view;
    CPlainList m_plain;
};

TEST_F(PanelBench, DISABLED_TasksLoadedToPainted)
{
    CUserTaskPanel panel;
    ASSERT_TRUE(panel.Create(WS_VISIBLE, CRect(0, 0, 280, 600), m_view.get(), 404));
    CTaskList list;
    for (DWORD n = 0; n < 50; ++n) {
        // The second argument runs 1, 2, 3, 4, 1 and so on, which spreads the 50 tasks as 13, 13,
        // 12 and 12 over the four classes. The third cycles through 0, 1 and 2.
        list.Add(MakeTask(n + 1, 1 + n % 4, static_cast<int>(n % 3), "每日对局5局，完成后可领取银子奖励"));
        // Two texts for each task, so the baseline makes 100 DrawText calls per paint.
        m_plain.texts.push_back("每日对局5局，完成后可领取银子奖励");
        m_plain.texts.push_back("奖励:500银子 进度:1/5");
    }
    std::printf("%-44s %8s %8s %8s\n", "50 tasks in 4 classes, result to painted", "min", "median", "max");
    // As a view does: the panel cleared and loading when the fetch starts, then the result.
    auto loading = [&] {
        panel.Clear();
        panel.SetState(CUserTaskPanel::kLoading);
        // Painted at once, so that no paint of the loading state is left over to fall inside the
        // timed span.
        PaintNow(panel.m_hWnd);
    };
    LARGE_INTEGER start, end;
    // The first fill happens once in a panel's life, so it is timed by itself; among the repeats
    // of Report the medians would hide it.
    loading();
    ::QueryPerformanceCounter(&start);
    panel.OnTasksLoaded(&list, TRUE);
    PaintNow(panel.m_hWnd);
    ::QueryPerformanceCounter(&end);
    std::printf("%-44s %8.2f ms\n", "task panel, first fill (its boxes made)", Milliseconds(start, end));
    Report("task panel (OnTasksLoaded + paint)", [&] {
        panel.OnTasksLoaded(&list, TRUE);
        PaintNow(panel.m_hWnd);
    }, loading);
    // Needs no preparation: PaintNow invalidates the whole window, so each repeat draws all the
    // texts again.
    Report("baseline: plain window, DrawText per text", [&] { PaintNow(m_plain.m_hWnd); });
    // The list was declared after the panel and is destroyed before it, so the window is closed
    // here, while the list still exists.
    panel.DestroyWindow();
}

TEST_F(PanelBench, DISABLED_RewardsLoadedToPainted)
{
    CRewardPanel panel;
    ASSERT_TRUE(panel.Create(WS_VISIBLE, CRect(0, 0, 280, 600), m_view.get(), 403));
    std::vector<TotalsEntry> entries;
    CItemRecords records;
    for (int type = 0; type < 16; ++type) {
        // The same number, 100 to 115, goes to MakeItems below, so each total has its 16 records
        // under its own type.
        entries.push_back({100 + type, 12345, 2, 0, "银子", "两", ""});
        std::vector<ItemEntry> items;
        for (int item = 0; item < 16; ++item) {
            // With fewer than 100 items to a type the numbers cannot collide: type 0 has 0 to 15,
            // type 15 has 1500 to 1515.
            items.push_back({type * 100 + item, 500, "比赛第3名奖励，连续登录7天可获得额外奖励"});
            m_plain.texts.push_back("06-10 14:13 比赛第3名奖励，连续登录7天可获得额外奖励");
        }
        records.Add(MakeItems(100 + type, items));
    }
    const sGetTotalResponse totals = MakeTotals(entries);
    std::printf("%-44s %8s %8s %8s\n", "16 types of 16 items, result to painted", "min", "median", "max");
    auto loading = [&] {
        panel.Clear();
        panel.SetState(CRewardPanel::kLoading);
        PaintNow(panel.m_hWnd);
    };
    LARGE_INTEGER start, end;
    loading();
    ::QueryPerformanceCounter(&start);
    panel.Fill(&totals, records.Get());
    PaintNow(panel.m_hWnd);
    ::QueryPerformanceCounter(&end);
    std::printf("%-44s %8.2f ms\n", "reward panel, first fill (its boxes made)", Milliseconds(start, end));
    Report("reward panel (Fill + paint)", [&] {
        panel.Fill(&totals, records.Get());
        PaintNow(panel.m_hWnd);
    }, loading);
    Report("baseline: plain window, DrawText per text", [&] { PaintNow(m_plain.m_hWnd); });
    // Closed while the totals and records that filled it still exist, as they are destroyed before
    // the panel.
    panel.DestroyWindow();
}

struct Usage {
    int threads;
    DWORD handles;          // 0 where the system does not count them (Wine)
    UINT_PTR nextHandle;    // the value a new handle gets: it climbs while handles leak
    SIZE_T workingSet;
    SIZE_T privateBytes;
};

Usage Measure()
{
    Usage usage{0, 0, 0, 0, 0};
    // A thread snapshot covers the whole system whatever process id is passed, so the loop has to
    // count by owner.
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++usage.threads;
    ::CloseHandle(snapshot);
    ::GetProcessHandleCount(::GetCurrentProcess(), &usage.handles);
    // Made only to read its value and closed at once, so measuring leaves no handle behind.
    HANDLE probe = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    usage.nextHandle = reinterpret_cast<UINT_PTR>(probe);
    ::CloseHandle(probe);
    PROCESS_MEMORY_COUNTERS memory{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    usage.workingSet = memory.WorkingSetSize;
    usage.privateBytes = memory.PagefileUsage;
    return usage;
}

TEST(PanelSoak, DISABLED_ThousandFetchesOfEach)
{
    const char* web = std::getenv("ROOMPANELS_WEB");
    if (!web) GTEST_SKIP() << "needs the local service's address in ROOMPANELS_WEB";
    CFakePlayer player(10001, "S10001", 0, 0);
    {
        // The product exceeds 64 bits and wraps, which is defined for unsigned types. The two
        // calls below store its high half under 255 and its low half under 254.
        const unsigned long long token = 10001ull * 0x9E3779B97F4A7C15ull + 0x0123456789ABCDEFull;
        player.SetValue(255, static_cast<DWORD>(token >> 32));
        player.SetValue(254, static_cast<DWORD>(token));
    }
    // Raised in the view's message callback, which runs on this thread while PumpUntil pumps, so a
    // plain int is enough.
    int reports = 0;
    CRecordingView view([&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_SIDE_TASKS_LOADED || message == WM_SIDE_REWARDS_LOADED) ++reports;
        return 1;
    });
    tagFetchSource tasks;
    tasks.view = view.Token();
    tasks.player = &player;
    tasks.base = (std::string(web) + "/task/").c_str();
    tasks.roomId = 259003;
    // Copied after view, player and room are set, so the two sources differ only in their base
    // address.
    tagFetchSource rewards = tasks;
    rewards.base = (std::string(web) + "/reward/").c_str();
    // ASSERT_* returns from this lambda only: a failed round ends the rounds of that call, and the
    // test still goes on to measure and print.
    auto run = [&](int count) {
        for (int n = 0; n < count; ++n) {
            const int before = reports;
            ASSERT_TRUE(StartRewardFetch(rewards));
            ASSERT_TRUE(StartTaskFetch(tasks));
            ASSERT_TRUE(PumpUntil([&] { return reports == before + 2; }, 20000));
            // Both reports can arrive before the workers have ended; waiting here keeps one
            // round's workers from overlapping the next.
            ASSERT_TRUE(WaitForSideWorkers());
        }
    };
    run(20);  // the data engine, WinINet and the heap settle first
    const Usage start = Measure();
    run(1000);
    // A worker counts as ended just before its thread exits: give the last ones a moment.
    Usage end = Measure();
    // At most 40 more measures, with messages pumped in between, and none once the thread count is
    // back at its start.
    for (int wait = 0; wait < 40 && end.threads > start.threads; ++wait) {
        PumpUntil([] { return false; }, 50);
        end = Measure();
    }
    std::printf("soak of 1,000 full reward fetches and 1,000 task fetches\n");
    std::printf("  threads      %6d -> %6d\n", start.threads, end.threads);
    std::printf("  handles      %6lu -> %6lu (a new handle's value %#lx -> %#lx)\n", start.handles, end.handles,
                static_cast<unsigned long>(start.nextHandle), static_cast<unsigned long>(end.nextHandle));
    // The sizes are unsigned, so the difference is taken in double: a working set that shrank
    // would otherwise print as a huge growth.
    std::printf("  working set  %8.2f -> %8.2f MB (%+.3f MB)\n", start.workingSet / 1048576.0,
                end.workingSet / 1048576.0, (static_cast<double>(end.workingSet) - start.workingSet) / 1048576.0);
    std::printf("  private      %8.2f -> %8.2f MB (%+.3f MB)\n", start.privateBytes / 1048576.0,
                end.privateBytes / 1048576.0, (static_cast<double>(end.privateBytes) - start.privateBytes) / 1048576.0);
    EXPECT_LE(end.threads, start.threads);
    // One handle leaked per round would add about 1,000, far beyond the 16 allowed for noise.
    EXPECT_LE(end.handles, start.handles + 16);
    // Handle values go up in steps of 4, so this is the same slack of 16 handles. It still tells
    // something where the count above is 0 on both sides.
    EXPECT_LE(end.nextHandle, start.nextHandle + 16 * 4);
    // 2 MB over 1,000 rounds allows roughly 2 KB of growth per round.
    EXPECT_LE(static_cast<double>(end.workingSet), static_cast<double>(start.workingSet) + 2.0 * 1048576.0);
}

}  // namespace
