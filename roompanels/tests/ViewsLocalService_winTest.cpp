// The side views against the local service (run by service_run.py, which gives its addresses in
// ROOMPANELS_WEB and ROOMPANELS_STALL; skipped without them): the dots from the checks, the
// panels filled through the tabs, the anti-cheat view's rewards fetched at once, and views
// destroyed while their fetches run.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AntiCheatView_win.h"
#include "BoxDriver_win.h"
#include "DataTask_win.h"
#include "MatchView_win.h"
#include "RecordArea_win.h"
#include "RecordTabs_win.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/SideTestSupport_win.h"
#include "support/ViewTestSupport_win.h"

namespace {

class LocalServiceViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* web = std::getenv("ROOMPANELS_WEB");
        const char* stall = std::getenv("ROOMPANELS_STALL");
        if (!web || !stall) GTEST_SKIP() << "run by service_run.py with the local service";
        m_task = std::string(web) + "/task/";
        m_reward = std::string(web) + "/reward/";
        m_stall = stall;
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        CDataTask::SetExchangeTimeout(2000);
        DWORD high = 0, low = 0;
        ServiceTicketWords(10001, high, low);
        m_player = std::make_unique<CFakePlayer>(10001, "S10001", high, low);
    }
    void TearDown() override
    {
        if (m_task.empty()) return;
        EXPECT_TRUE(WaitForSideWorkers());
        CDataTask::SetExchangeTimeout(0);
        ::OleUninitialize();
    }

    void SendBases(const CRoomWindow& room, const std::string& task, const std::string& reward)
    {
        room.Send(WM_SIDE_TASK_URL, reinterpret_cast<WPARAM>(m_player.get()), reinterpret_cast<LPARAM>(task.c_str()));
        room.Send(WM_SIDE_REWARD_URL, reinterpret_cast<WPARAM>(m_player.get()), reinterpret_cast<LPARAM>(reward.c_str()));
    }

    std::string m_task, m_reward, m_stall;
    std::unique_ptr<CFakePlayer> m_player;
};

TEST_F(LocalServiceViews, MatchViewDotsAndPanels)
{
    CRoomWindow room(2);
    auto* view = room.ViewAs<CHaixuanRoomInfo>();
    ASSERT_NE(nullptr, view);
    const auto record = MatchRecord({false, 259003, "20140101A", 1, 0, 7, 3260, 1200, 6});
    room.Send(WM_SIDE_MATCH_INFO, reinterpret_cast<WPARAM>(record.data()));
    SendBases(room, m_task, m_reward);
    // The room has tasks and the player waiting rewards: both dots come on.
    ASSERT_TRUE(PumpUntil([&] { return view->Tabs().TaskDot() && view->Tabs().RewardDot(); }));

    ClickClient(room.View(), 90, 110);
    ASSERT_TRUE(PumpUntil([&] { return view->RewardPanel().GetState() == CRewardPanel::kBoxes; }));
    EXPECT_GT(view->RewardPanel().m_Boxes.GetCount(), 0);
    EXPECT_FALSE(view->Tabs().RewardDot());
    CBitmapDC shot;
    if (CaptureFromScreen(room.View(), shot)) SaveScreenshot(shot, "side-match-rewards.png");

    ClickClient(room.View(), 150, 110);
    ASSERT_TRUE(PumpUntil([&] { return view->TaskPanel().GetState() == CUserTaskPanel::kBoxes; }));
    EXPECT_EQ(4, view->TaskPanel().m_Boxes.GetCount()) << "classes 2, 1, 3, 4";
    if (CaptureFromScreen(room.View(), shot)) SaveScreenshot(shot, "side-match-tasks.png");
}

TEST_F(LocalServiceViews, AntiCheatViewFetchesItsRewardsAtOnce)
{
    CRoomWindow room(3);
    auto* view = room.ViewAs<CNoZuoBiRoomInfo>();
    ASSERT_NE(nullptr, view);
    const int32_t periods[4][4] = {{3, 6120, 5800, 6400}, {5, 6000, 5700, 6300}, {2, 6200, 5900, 6500}, {9, 5500, 5000, 6000}};
    const auto record = GameRecord(54012, periods);
    room.Send(WM_SIDE_GAME_RECORD, reinterpret_cast<WPARAM>(record.data()));
    CNZB_ZJandRY* area = view->RecordArea();
    EXPECT_EQ(CRewardPanel::kBoxes, area->RewardPanel().GetState());
    SendBases(room, m_task, m_reward);
    // The first fetch shows no loading text: the panel stays as it was until the boxes come.
    EXPECT_EQ(CRewardPanel::kBoxes, area->RewardPanel().GetState());
    ASSERT_TRUE(PumpUntil([&] { return area->RewardPanel().m_Boxes.GetCount() > 0; }));
    ASSERT_TRUE(PumpUntil([&] { return area->TabStrip()->Tabs().TaskDot(); })) << "the room has tasks";
    CBitmapDC shot;
    if (CaptureFromScreen(room.View(), shot)) SaveScreenshot(shot, "side-anticheat-rewards.png");

    ClickClient(area->TabStrip()->m_hWnd, 90, 15);
    ASSERT_TRUE(PumpUntil([&] { return area->TaskPanel().GetState() == CUserTaskPanel::kBoxes; }));
    EXPECT_EQ(4, area->TaskPanel().m_Boxes.GetCount());
    EXPECT_FALSE(area->TabStrip()->Tabs().TaskDot());
    if (CaptureFromScreen(room.View(), shot)) SaveScreenshot(shot, "side-anticheat-tasks.png");
}

TEST_F(LocalServiceViews, ViewsDestroyedWhileTheirFetchesRun)
{
    // A server that never answers: every fetch is still running when its view goes, which
    // does not wait for them.
    for (int kind : {2, 8, 3}) {
        SCOPED_TRACE(kind);
        auto room = std::make_unique<CRoomWindow>(kind);
        ASSERT_NE(nullptr, room->View());
        SendBases(*room, m_stall, m_stall);
        if (room->ViewAs<CHaixuanRoomInfo>()) {
            ClickClient(room->View(), 90, 110);
            ClickClient(room->View(), 150, 110);
        } else if (auto* antiCheat = room->ViewAs<CNoZuoBiRoomInfo>()) {
            ClickClient(antiCheat->RecordArea()->TabStrip()->m_hWnd, 90, 15);
        }
        EXPECT_GT(roompanels::RunningSideWorkers(), 0);
        // The view goes at once: nothing waits for a fetch (each ends at its 2 s time-out).
        const DWORD start = ::GetTickCount();
        room.reset();
        EXPECT_LT(::GetTickCount() - start, 1000u);
    }
    EXPECT_TRUE(WaitForSideWorkers());
}

}  // namespace
