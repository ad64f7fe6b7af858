// The panels filled from the local service (run by service_run.py, which starts the service and
// gives its addresses in ROOMPANELS_WEB and ROOMPANELS_STALL; skipped without them): the task and
// reward fetches, a claim, an acceptance with a remark, and the failing service (status,
// not JSON, wrong types, refused, time-out).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BoxDriver_win.h"
#include "DataTask_win.h"
#include "FetchWorkers_win.h"
#include "RewardPanel_win.h"
#include "UserTaskPanel_win.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/PanelTestSupport_win.h"
#include "support/SideTestSupport_win.h"

namespace {

using namespace roompanels;

// Joins real panels to real workers: FetchBoth starts the two fetches, their reports reach m_view,
// and its handler passes them to the panels, whose state and boxes the tests then read.
class LocalService : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* web = std::getenv("ROOMPANELS_WEB");
        const char* stall = std::getenv("ROOMPANELS_STALL");
        // Leaves SetUp before the view is made. TearDown still runs after a skip, and tells this
        // case by the null m_view.
        if (!web || !stall) GTEST_SKIP() << "run by service_run.py with the local service";
        m_web = web;
        m_stall = stall;
        CDataTask::SetExchangeTimeout(2000);
        // The view holds both panels and hands them the workers' reports, as the side views do.
        m_view.reset(new CRecordingView([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SIDE_TASKS_LOADED)
                return m_tasks.OnTasksLoaded(reinterpret_cast<const CTaskList*>(wParam), static_cast<BOOL>(lParam));
            if (message == WM_SIDE_REWARDS_LOADED)
                return m_rewards.Fill(reinterpret_cast<const sGetTotalResponse*>(wParam),
                                      reinterpret_cast<const CArrayTemplate<sGetItemResponse*>*>(lParam));
            return 1;
        }));
        // Both panels are children of the view, so the view has to be created before them.
        ASSERT_TRUE(m_tasks.Create(WS_VISIBLE, CRect(0, 0, 280, 400), m_view.get(), 404));
        ASSERT_TRUE(m_rewards.Create(WS_VISIBLE, CRect(0, 0, 280, 400), m_view.get(), 403));
        m_view->ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        if (!m_view) return;
        // The windows go before the wait: a worker whose report is still waiting for this thread
        // is let go when its window is destroyed. The time-out is put back last, when no worker
        // can still be using it.
        m_tasks.DestroyWindow();
        m_rewards.DestroyWindow();
        m_view.reset();
        EXPECT_TRUE(WaitForSideWorkers());
        CDataTask::SetExchangeTimeout(0);
    }

    // Replaces the player object, so pointers taken from m_player earlier no longer hold.
    // FetchBoth hands the new one to the panels and the workers.
    void UsePlayer(DWORD user)
    {
        DWORD high = 0, low = 0;
        ServiceTicketWords(user, high, low);
        m_player.reset(new CFakePlayer(user, ("S" + std::to_string(user)).c_str(), high, low));
    }

    tagFetchSource Source(const std::string& base, DWORD room = 259003)
    {
        tagFetchSource source;
        source.view = m_view->Token();
        source.player = m_player.get();
        source.base = base.c_str();
        source.roomId = room;
        return source;
    }

    // Fetches both panels from the bases and waits for them to be filled.
    void FetchBoth(const std::string& taskBase, const std::string& rewardBase)
    {
        m_tasks.SetSource(m_player.get(), taskBase.c_str());
        m_rewards.SetSource(m_player.get(), rewardBase.c_str());
        // Both panels go back to loading first, so a state read afterwards comes from this fetch
        // and not from the one before it.
        m_tasks.SetState(CUserTaskPanel::kLoading);
        m_rewards.SetState(CRewardPanel::kLoading);
        // The view keeps the messages of earlier fetches, so the wait counts from here: with 2
        // already received it ends at 4, one report for the tasks and one for the rewards.
        const size_t before = m_view->Received().size();
        ASSERT_TRUE(StartTaskFetch(Source(taskBase)));
        ASSERT_TRUE(StartRewardFetch(Source(rewardBase)));
        // The 15 seconds leave ample room for exchanges that run into their 2-second time-out.
        ASSERT_TRUE(PumpUntil([&] { return m_view->Received().size() >= before + 2; }, 15000));
    }

    // Readies a script that answers the modal window with this title: it runs the optional step
    // first, then presses the key, or none if key is 0. The script is kept in a member because the
    // window may open only after this function has returned.
    void Answer(const char* title, UINT key, std::function<void(HWND)> before = nullptr)
    {
        m_script.reset(new CModalScript(title, {[key, before](HWND window) {
                                            if (before) before(window);
                                            if (key) PressKey(window, key);
                                            return true;
                                        }}));
    }

    std::string m_web;
    std::string m_stall;
    std::unique_ptr<CFakePlayer> m_player;
    std::unique_ptr<CRecordingView> m_view;
    CUserTaskPanel m_tasks;
    CRewardPanel m_rewards;
    std::unique_ptr<CModalScript> m_script;
};

TEST_F(LocalService, PanelsFilledClaimedAndAccepted)
{
    UsePlayer(10001);
    FetchBoth(m_web + "/task/", m_web + "/reward/");
    ASSERT_EQ(m_tasks.GetState(), CUserTaskPanel::kBoxes);
    ASSERT_EQ(m_tasks.m_Boxes.GetCount(), 4);
    EXPECT_STREQ(m_tasks.m_Boxes[0]->m_strTitle, "[每日任务]");
    EXPECT_STREQ(m_tasks.m_Boxes[1]->m_strTitle, "[系统任务]");
    // Converted from UTF-8 with every character whole: 誠 ends in 0x5C in GBK.
    EXPECT_STREQ(m_tasks.m_Boxes[0]->m_Items[0].text, "誠邀好友对局5局");
    ASSERT_EQ(m_rewards.GetState(), CRewardPanel::kBoxes);
    ASSERT_EQ(m_rewards.m_Boxes.GetCount(), 4) << "the type with nothing waiting has no box";
    CString title;
    // The 1.2万 expected in the title is 12,000, 万 being ten thousand.
    m_rewards.m_Boxes[0]->GetWindowText(title);
    EXPECT_STREQ(title, "银子奖励总计:1.2万两");
    // 億 and 遊 end in 0x7C and 0x5B in GBK.
    ASSERT_EQ(m_rewards.m_Boxes[0]->m_Items.GetCount(), 2);
    EXPECT_NE(std::string(m_rewards.m_Boxes[0]->m_Items[0].text.GetString()).find("億元大奖赛第3名奖励"), std::string::npos);
    EXPECT_NE(std::string(m_rewards.m_Boxes[0]->m_Items[1].text.GetString()).find("每日登录遊戏奖励"), std::string::npos);

    // Claim the done task: it comes back claimed.
    CUserTaskBox* daily = m_tasks.m_Boxes[0];
    POINT at = Centre(daily->ClaimRect(0));
    ClickClient(daily->m_hWnd, at.x, at.y);
    // The click only starts the exchange. The row changes when the answer is handled on this
    // thread, so messages are pumped until nothing is pending.
    ASSERT_TRUE(PumpUntil([&] { return m_tasks.PendingExchanges() == 0; }));
    EXPECT_EQ(daily->m_Items[0].isgetaward, 1u);

    // Accept the phone credit with its number as the remark.
    CRewardBox* phone = m_rewards.m_Boxes[1];
    ASSERT_EQ(phone->m_nRemarkType, 1);
    at = Centre(phone->ClaimRect(0));
    {
        // Set up before the click, because the dialog is modal and the click returns only after it
        // has closed. The command is posted rather than sent, so the script step returns before
        // the dialog acts on it.
        CModalScript remark("备注信息", {[](HWND dialog) {
                                           ::SetDlgItemTextA(dialog, 6070, "13912345678");
                                           ::PostMessageA(dialog, WM_COMMAND, 6071, 0);
                                           return true;
                                       }});
        ClickClient(phone->m_hWnd, at.x, at.y);
        EXPECT_TRUE(remark.Finished());
    }
    Answer("提示消息", VK_RETURN);
    // Waits for both: the message window must have been answered and the acceptance must have
    // ended before the row's removal can be checked.
    ASSERT_TRUE(PumpUntil([&] { return m_script->Finished() && m_rewards.PendingExchanges() == 0; }));
    EXPECT_EQ(phone->GetHeight(), 0) << "its only row accepted";

    // A fetch again shows what is left.
    FetchBoth(m_web + "/task/", m_web + "/reward/");
    // One of the four boxes lost its only row to the acceptance, which leaves three.
    EXPECT_EQ(m_rewards.m_Boxes.GetCount(), 3);
}

TEST_F(LocalService, AFailingServiceShowsItsFailure)
{
    // In the first three cases the user id makes the service misbehave at its usual addresses. In
    // the others the base address does: a port that refuses, the stalling service, a path it does
    // not know.
    const struct {
        const char* label;
        DWORD user;
        std::string taskBase;
        std::string rewardBase;
        int taskState;
        int rewardState;
    } cases[] = {
        {"status 500", 10006, m_web + "/task/", m_web + "/reward/", CUserTaskPanel::kFailed, CRewardPanel::kFailed},
        {"not JSON", 10007, m_web + "/task/", m_web + "/reward/", CUserTaskPanel::kFailed, CRewardPanel::kFailed},
        // Tasks of wrong types are read as zeroes; totals of wrong types cannot be read.
        {"wrong types", 10003, m_web + "/task/", m_web + "/reward/", CUserTaskPanel::kBoxes, CRewardPanel::kFailed},
        {"refused", 10001, "http://127.0.0.1:1/task/", "http://127.0.0.1:1/reward/", CUserTaskPanel::kFailed,
         CRewardPanel::kFailed},
        {"time-out", 10001, m_stall, m_stall, CUserTaskPanel::kFailed, CRewardPanel::kFailed},
        {"unknown path", 10001, m_web + "/nothing/", m_web + "/nothing/", CUserTaskPanel::kFailed, CRewardPanel::kFailed},
    };
    // The same panels go through all the cases, so they must also recover: "wrong types" has to
    // bring the task panel from kFailed to kBoxes, and "refused" takes it back.
    for (const auto& c : cases) {
        UsePlayer(c.user);
        FetchBoth(c.taskBase, c.rewardBase);
        EXPECT_EQ(m_tasks.GetState(), c.taskState) << c.label;
        EXPECT_EQ(m_rewards.GetState(), c.rewardState) << c.label;
    }
}

// Destroys the panels and their view while both workers wait on the stalling service. The workers
// must still end, and nothing may be recorded; the view object outlives its window, so its record
// can be read afterwards.
TEST_F(LocalService, AViewDestroyedMidFetch)
{
    UsePlayer(10001);
    ASSERT_TRUE(StartTaskFetch(Source(m_stall)));
    ASSERT_TRUE(StartRewardFetch(Source(m_stall)));
    m_tasks.DestroyWindow();
    m_rewards.DestroyWindow();
    m_view->DestroyWindow();
    ASSERT_TRUE(WaitForSideWorkers());
    EXPECT_TRUE(m_view->Received().empty());
}

}  // namespace
