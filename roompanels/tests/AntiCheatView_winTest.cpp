// The anti-cheat room view made by RCreateView: the room strip and the player card from the
// room status, the record area's tabs with their locks, and the game-record page of game 54.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <vector>

#include "AntiCheatCards_win.h"
#include "AntiCheatView_win.h"
#include "BoxDriver_win.h"
#include "RecordArea_win.h"
#include "RecordPage_win.h"
#include "RecordTabs_win.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/SideTestSupport_win.h"
#include "support/ViewTestSupport_win.h"
#include "testsupport/MessagePump.h"

namespace {

// Each row is one period, in the order rank, total rate, landlord rate, farmer rate. The record
// test reads 12 and 5234 from row 0, 4100 from row 1 and -1 from row 3, so a changed order or a
// lost sign shows.
const int32_t kPeriods[4][4] = {{12, 5234, 4000, -1234}, {15, 5000, 4100, 100}, {9, 0, 0, 0}, {1, 10000, 1, -1}};

// Reads the window's own style bit. IsWindowVisible would also need the parent windows to be
// visible, so this answer does not depend on whether the room window has been shown.
bool Shown(HWND window) { return (::GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Gives each test a room window of its own. m_room owns it; m_view is only borrowed from it and
// must not be used after TearDown has reset m_room.
class AntiCheatView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SUCCEEDED also accepts S_FALSE, the answer when OLE was already initialized on this
        // thread. Each success has to be paired with the OleUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_room = std::make_unique<CRoomWindow>(3);
        m_view = m_room->ViewAs<CNoZuoBiRoomInfo>();
        ASSERT_NE(nullptr, m_view);
    }
    void TearDown() override
    {
        // The window goes first, then the workers are waited for, and OLE is closed last, so that
        // neither the window nor a worker is left running without it. The wait is an EXPECT, so
        // OLE is closed even when it fails.
        m_room.reset();
        EXPECT_TRUE(WaitForSideWorkers());
        ::OleUninitialize();
    }

    CNZB_ZJandRY* Area() const { return m_view->RecordArea(); }
    // Returns a reference to the strip's own state, so a call after a press or a message reads the
    // current values.
    const roompanels::AntiCheatTabs& Tabs() const { return Area()->TabStrip()->Tabs(); }
    // A press on the record area's tab strip at x.
    void PressTab(int x) { ClickClient(Area()->TabStrip()->m_hWnd, x, 15); }

    std::unique_ptr<CRoomWindow> m_room;
    CNoZuoBiRoomInfo* m_view = nullptr;
};

TEST_F(AntiCheatView, RoomStatusFillsTheStripAndTheCard)
{
    const tagRoomStatus status{{1, 2, 12, 30, 500}};
    // No player: the strip takes the words, the card stays as it was.
    EXPECT_EQ(1, m_room->Send(WM_SIDE_ROOM_STATUS, 0, reinterpret_cast<LPARAM>(&status)));
    EXPECT_EQ(12, m_view->RoomStrip()->Status().lWords[2]);
    EXPECT_EQ(500, m_view->RoomStrip()->Status().lWords[4]);
    EXPECT_STREQ("无", m_view->PlayerCard()->Shown().levelName);
    EXPECT_EQ(0, m_view->PlayerCard()->SendMessage(WM_SIDE_PLAYER_CARD, 0, 0)) << "a null player answers 0";

    // The level name is taken from attribute 14 only when that holds a text; a missing value and a
    // number both give the default name.
    const struct {
        const char* label;
        void (*fill)(CFakePlayer&);
        const char* level;
    } cases[] = {
        {"a level name", [](CFakePlayer& p) { p.SetText(14, "高手"); }, "高手"},
        {"no level name (attribute 14 missing)", [](CFakePlayer&) {}, "无"},
        {"a number under the level name's id", [](CFakePlayer& p) { p.SetValue(14, 12345); }, "无"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new player for each case, so that the text one case stores under 14 is not still there
        // in the next. Attribute 9, the draws, is left out on purpose to be read as 0.
        CFakePlayer player;
        player.SetValue(5, 321);
        player.SetValue(15, 1500);
        player.SetValue(7, 40);
        // Attributes are stored unsigned: -2 goes in as 4294967294 and has to come back as the
        // signed -2 on the card.
        player.SetValue(8, static_cast<DWORD>(-2));
        c.fill(player);
        EXPECT_EQ(1, m_room->Send(WM_SIDE_ROOM_STATUS, reinterpret_cast<WPARAM>(&player), reinterpret_cast<LPARAM>(&status)));
        const CNZB_UserInfo::Values& shown = m_view->PlayerCard()->Shown();
        EXPECT_STREQ(c.level, shown.levelName);
        EXPECT_EQ(321, shown.points);
        EXPECT_EQ(1500, shown.levelScore);
        EXPECT_EQ(40, shown.wins);
        EXPECT_EQ(-2, shown.losses);
        EXPECT_EQ(0, shown.draws) << "an attribute the player does not hold reads 0";
    }
}

TEST_F(AntiCheatView, GameRecordOfGame54FillsTheRecordPage)
{
    // The game is the room id without its last three digits: 55012 is game 55 and 54012 is game
    // 54. Game 55 is sent first, while the page is still empty, so that rank 0 proves it filled
    // nothing.
    const auto other = GameRecord(55012, kPeriods);
    EXPECT_EQ(1, m_room->Send(WM_SIDE_GAME_RECORD, reinterpret_cast<WPARAM>(other.data())));
    EXPECT_EQ(55012u, Area()->RoomId());
    EXPECT_FALSE(Tabs().HasRecordTab());
    EXPECT_EQ(0, Area()->RecordPage()->Record().periods[0].rank) << "game 55 fills nothing";
    // The presses at 30, 90 and 150 meet the reward, task and record tabs. The same press at 150
    // selects tab 2 further down, once the record of game 54 has added that tab.
    PressTab(150);
    EXPECT_EQ(0, Tabs().Current()) << "no record tab to press";

    const auto record = GameRecord(54012, kPeriods);
    m_room->Send(WM_SIDE_GAME_RECORD, reinterpret_cast<WPARAM>(record.data()));
    EXPECT_TRUE(Tabs().HasRecordTab());
    const roompanels::GameRecord& shown = Area()->RecordPage()->Record();
    EXPECT_EQ(12, shown.periods[0].rank);
    EXPECT_EQ(5234, shown.periods[0].totalRate);
    EXPECT_EQ(4100, shown.periods[1].landlordRate);
    EXPECT_EQ(-1, shown.periods[3].farmerRate);
    PressTab(150);
    EXPECT_EQ(2, Tabs().Current());
    EXPECT_EQ(2, Area()->CurrentTab());
    EXPECT_TRUE(Shown(Area()->RecordPage()->m_hWnd));
    EXPECT_FALSE(Shown(Area()->RewardPanel().m_hWnd));
    EXPECT_EQ(1, m_room->Send(WM_SIDE_GAME_RECORD, 0)) << "no record: nothing read";
}

TEST_F(AntiCheatView, TabLocksOfThreeSeconds)
{
    // Without a player no fetch starts; the state a press gives the panel shows it was pressed.
    auto& rewards = Area()->RewardPanel();
    auto& tasks = Area()->TaskPanel();
    rewards.SetState(CRewardPanel::kEmpty);
    PressTab(30);
    EXPECT_EQ(CRewardPanel::kLoading, rewards.GetState()) << "the shown reward tab, not locked yet";
    EXPECT_TRUE(Tabs().RewardLocked());
    // Put back to kEmpty, so that kLoading after the next press could come only from that press.
    rewards.SetState(CRewardPanel::kEmpty);
    PressTab(30);
    EXPECT_EQ(CRewardPanel::kEmpty, rewards.GetState()) << "locked: no second fetch";

    PressTab(90);
    EXPECT_EQ(CUserTaskPanel::kLoading, tasks.GetState()) << "the task tab's lock is its own";
    EXPECT_TRUE(Shown(tasks.m_hWnd));
    PressTab(30);
    EXPECT_EQ(CRewardPanel::kLoading, rewards.GetState()) << "from another tab the lock does not hold";
    // Reset once more for the press that follows the end of the lock.
    rewards.SetState(CRewardPanel::kEmpty);

    // The lock runs out after 3 seconds.
    const DWORD start = ::GetTickCount();
    // Part of the three seconds may be gone before the clock is read, so the lower bound is 2500
    // and not 3000; 5000 ends the wait if the lock does not open.
    EXPECT_TRUE(PumpUntil([&] { return !Tabs().RewardLocked(); }, 5000));
    EXPECT_GE(::GetTickCount() - start, 2500u);
    PressTab(30);
    EXPECT_EQ(CRewardPanel::kLoading, rewards.GetState());
}

TEST_F(AntiCheatView, ChatMessagesAndPushesChangeNothingTheyShouldNot)
{
    const tagRoomStatus status{{0, 0, 3, 4, 5}};
    m_room->Send(WM_SIDE_ROOM_STATUS, 0, reinterpret_cast<LPARAM>(&status));
    // The messages carry a pointer to a real status, so a handler that reads lParam meets valid
    // memory. Each must answer 1 and leave word 2 of the strip at 3.
    for (UINT message : {0x408u, 0x409u, 0x40Au, 0x410u, 0x412u})
        EXPECT_EQ(1, m_room->Send(message, 1, reinterpret_cast<LPARAM>(&status))) << message;
    EXPECT_EQ(3, m_view->RoomStrip()->Status().lWords[2]);
    // A push of an unknown header or one that is no JSON: no dot.
    for (const char* push : {"{\"header\":1003,\"body\":{}}", "not json", ""})
        EXPECT_EQ(1, m_room->Send(WM_SIDE_TASK_PUSH, reinterpret_cast<WPARAM>(push)));
    EXPECT_EQ(1, m_room->Send(WM_SIDE_TASK_PUSH, 0));
    EXPECT_FALSE(Tabs().TaskDot());
    m_room->Send(WM_SIDE_TASK_DOT, TRUE);
    EXPECT_FALSE(Tabs().TaskDot()) << "the dot message goes to the record area, not the view";
    Area()->SendMessage(WM_SIDE_TASK_DOT, TRUE);
    EXPECT_TRUE(Tabs().TaskDot());
}

TEST_F(AntiCheatView, Screenshot)
{
    // The picture is taken from the screen, so the window has to be shown; this way it does not
    // take the focus from another window.
    m_room->ShowWindow(SW_SHOWNOACTIVATE);
    CFakePlayer player;
    player.SetText(14, "高手");
    player.SetValue(5, 321);
    player.SetValue(15, 1500);
    player.SetValue(7, 40);
    player.SetValue(8, 12);
    player.SetValue(9, 3);
    const tagRoomStatus status{{0, 0, 12, 30, 500}};
    m_room->Send(WM_SIDE_ROOM_STATUS, reinterpret_cast<WPARAM>(&player), reinterpret_cast<LPARAM>(&status));
    // Without a record of game 54 there would be no tab at 150 for the press below.
    const auto record = GameRecord(54012, kPeriods);
    m_room->Send(WM_SIDE_GAME_RECORD, reinterpret_cast<WPARAM>(record.data()));
    PressTab(150);
    Area()->SendMessage(WM_SIDE_TASK_DOT, TRUE);
    // Lets the pending paint messages run, so that the capture sees the new state.
    PumpMessages();
    CBitmapDC shot;
    ASSERT_TRUE(CaptureFromScreen(m_room->View(), shot));
    EXPECT_TRUE(SaveScreenshot(shot, "side-anticheat-view.png"));
    EXPECT_EQ(0xBEE0FAu, Rgb(shot, 10, 181)) << "the view's colour between the card and the area";
}

}  // namespace
