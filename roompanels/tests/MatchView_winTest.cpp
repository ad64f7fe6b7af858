// The match room views made by RCreateView: the match record in its two forms into the card,
// the rank list and the rules page; the tab strip, the bar and the share links.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BoxDriver_win.h"
#include "MatchView_win.h"
#include "RoomBrowerRule_win.h"
#include "RoomRankView_win.h"
#include "roompanels/SideMessages.h"
#include "roompanels/SideView.h"
#include "support/SideTestSupport_win.h"
#include "support/ViewTestSupport_win.h"
#include "testsupport/MessagePump.h"
#include "testsupport/ShellLaunches.h"

namespace {

// The window's own visible flag (the room window itself is not shown in most cases).
bool Shown(HWND window) { return (::GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

class MatchView : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForSideWorkers());
        ::OleUninitialize();
    }

    // Sends the record, then lets the view show it (it shows records once the loop turns).
    static LRESULT SendRecord(const CRoomWindow& room, const std::vector<uint8_t>& record)
    {
        const LRESULT result = room.Send(WM_SIDE_MATCH_INFO, reinterpret_cast<WPARAM>(record.data()));
        PumpMessages();
        return result;
    }

    // The rank list's rows as "rank name score".
    static std::vector<std::string> Rows(CHaixuanRoomInfo* view)
    {
        std::vector<std::string> rows;
        CRoomRankList& list = view->RankList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(std::string(list.GetItemText(i, 0)) + " " + list.GetItemText(i, 1).GetString() + " " +
                           list.GetItemText(i, 2).GetString());
        return rows;
    }
};

TEST_F(MatchView, RCreateViewChoosesTheViewByRoomKind)
{
    const struct {
        int kind;
        int id;  // 0: no view
        bool match;
    } cases[] = {{0, 1507, false}, {1, 0, false}, {2, 1506, true}, {3, 1507, false}, {4, 1507, false},
                 {5, 0, false},    {6, 1506, true}, {7, 1507, false}, {8, 1506, true}, {9, 0, false}, {-1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CRoomWindow room(c.kind);
        if (!c.id) {
            EXPECT_EQ(nullptr, room.View());
            EXPECT_EQ(nullptr, ::GetWindow(room.m_hWnd, GW_CHILD)) << "nothing created";
            continue;
        }
        ASSERT_NE(nullptr, room.View());
        EXPECT_EQ(c.id, ::GetDlgCtrlID(room.View()));
        EXPECT_EQ(room.m_hWnd, ::GetParent(room.View()));
        EXPECT_EQ(static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE),
                  ::GetWindowLongPtrA(room.View(), GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP));
        auto* match = room.ViewAs<CHaixuanRoomInfo>();
        EXPECT_EQ(c.match, match != nullptr);
        if (match) {
            EXPECT_EQ(c.kind, match->RoomKind());
        }
        EXPECT_EQ(c.kind == 8, room.ViewAs<CKnockOutRoomInfo>() != nullptr);
    }
    EXPECT_EQ(nullptr, RCreateView(2, nullptr)) << "no parent: no child window";
}

TEST_F(MatchView, MatchRecordsFillTheCardTheListAndTheRules)
{
    using RowList = std::vector<std::string>;
    const RowList four = {"1 p1 1000", "2 p2 990", "3 p3 980", "4 p4 970"};
    const RowList fourInPairs = {"1 p1 1000", "1 p2 990", "2 p3 980", "2 p4 970"};
    const RowList two = {"1 p1 1000", "2 p2 990"};
    const struct {
        const char* label;
        int kind;
        MatchRecordArgs record;
        RowList rows;
        long rank;             // the card after the record
        const char* rules;     // the rules page's address after it
    } cases[] = {
        {"match room, four entries", 2, {false, 259001, "20140101A", 0, 0, 7, 150, 20, 4}, four, 7,
         "http://127.0.0.1:8080/game/259001a.html"},
        {"kind 6 numbers in pairs", 6, {false, 259001, "B", 0, 0, 7, 150, 20, 4}, fourInPairs, 7,
         "http://127.0.0.1:8080/game/259001b.html"},
        {"match room, length 64: two", 2, {false, 259001, "C", 0, 0, 3, 0, 0, 2}, two, 3,
         "http://127.0.0.1:8080/game/259001c.html"},
        {"knock-out, length 72: two", 8, {true, 354001, "K", 0, 0, 2, 0, 0, 2}, two, 2,
         "http://127.0.0.1:8080/game/354001k.html"},
        {"match room, length 36: own result only", 2, {false, 259001, "D", 0, 0, 105, 1, 1, 0}, {}, 105,
         "http://127.0.0.1:8080/game/259001d.html"},
        {"knock-out, length 44: own result only", 8, {true, 354001, "E", 0, 0, 9, 1, 1, 0}, {}, 9,
         "http://127.0.0.1:8080/game/354001e.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CRoomWindow room(c.kind);
        auto* view = room.ViewAs<CHaixuanRoomInfo>();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(1, SendRecord(room, MatchRecord(c.record)));
        EXPECT_EQ(c.rows, Rows(view));
        EXPECT_EQ(!c.rows.empty(), view->HasEntries());
        EXPECT_EQ(c.rank, view->Card()->m_lRank);
        EXPECT_EQ(c.record.roomId, view->Card()->m_dwRoomID);
        EXPECT_EQ(c.record.roomId, view->RoomId());
        EXPECT_STREQ(c.rules, view->Rules()->Browser()->GetAddress());
    }
}

TEST_F(MatchView, ShortLengthsKeepWhatTheRecordDoesNotCarry)
{
    CRoomWindow room(2);
    auto* view = room.ViewAs<CHaixuanRoomInfo>();
    ASSERT_NE(nullptr, view);
    SendRecord(room, MatchRecord({false, 259001, "A1", 0, 0, 5, 60, 70, 3}));
    ASSERT_EQ(3, view->RankList().GetItemCount());

    // Length 0: the match id, the room id and the rules page change, nothing else.
    SendRecord(room, MatchRecord({false, 259002, "A2", 1, 0, 99, 99, 99, 0, 0}));
    EXPECT_STREQ("A2", view->MatchId());
    EXPECT_EQ(259002u, view->RoomId());
    EXPECT_STREQ("http://127.0.0.1:8080/game/2590022.html", view->Rules()->Browser()->GetAddress());
    EXPECT_EQ(3, view->RankList().GetItemCount());
    EXPECT_EQ(5, view->Card()->m_lRank);
    EXPECT_EQ(70, view->Card()->m_lMoney);

    // A length that stops short of the own result: the list goes, the card's result stays (the
    // record's bytes end where its length says; the reader reads nothing past them).
    SendRecord(room, MatchRecord({false, 259002, "A2", 0, 0, 99, 99, 99, 0, 20}));
    EXPECT_EQ(0, view->RankList().GetItemCount());
    EXPECT_FALSE(view->HasEntries());
    EXPECT_EQ(5, view->Card()->m_lRank);

    // Twelve entries: ten shown.
    SendRecord(room, MatchRecord({false, 259002, "A2", 0, 0, 1, 2, 3, 12}));
    EXPECT_EQ(10, view->RankList().GetItemCount());

    // Knock-out: 8 or less carries nothing; 20 clears the list and keeps the result.
    CRoomWindow knockOut(8);
    auto* ko = knockOut.ViewAs<CHaixuanRoomInfo>();
    SendRecord(knockOut, MatchRecord({true, 354001, "K1", 0, 0, 4, 5, 6, 2}));
    SendRecord(knockOut, MatchRecord({true, 354001, "K2", 0, 0, 0, 0, 0, 0, 8}));
    EXPECT_EQ(2, ko->RankList().GetItemCount());
    EXPECT_EQ(4, ko->Card()->m_lRank);
    SendRecord(knockOut, MatchRecord({true, 354001, "K3", 0, 0, 0, 0, 0, 0, 20}));
    EXPECT_EQ(0, ko->RankList().GetItemCount());
    EXPECT_EQ(4, ko->Card()->m_lRank);

    EXPECT_EQ(1, room.Send(WM_SIDE_MATCH_INFO, 0)) << "no record: nothing read";
}

TEST_F(MatchView, RulesPageKeepsOneBrowserForEveryRecord)
{
    CRoomWindow room(2);
    auto* view = room.ViewAs<CHaixuanRoomInfo>();
    ASSERT_NE(nullptr, view);
    CTestBrower* browser = view->Rules()->Browser();
    ASSERT_NE(nullptr, browser);
    for (int i = 0; i < 40; ++i) SendRecord(room, MatchRecord({false, 259001, "M" + std::to_string(i), 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(browser, view->Rules()->Browser());
    int children = 0;
    for (HWND child = ::GetWindow(view->Rules()->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(1, children) << "one browser window, id 1011";
    EXPECT_EQ(browser->m_hWnd, ::GetDlgItem(view->Rules()->m_hWnd, 1011));
    EXPECT_STREQ("http://127.0.0.1:8080/game/2590019.html", browser->GetAddress());
    EXPECT_STREQ("M39", view->Rules()->ShownMatch());
    // An empty match id keeps the page.
    SendRecord(room, MatchRecord({false, 259001, "", 0, 0, 1, 1, 1, 1}));
    EXPECT_STREQ("M39", view->Rules()->ShownMatch());
}

TEST_F(MatchView, BarAndShareLinksOpenEscapedWebAddresses)
{
    CShellLaunches opened;
    CRoomWindow room(2);
    SendRecord(room, MatchRecord({false, 259001, "A&b=1", 0, 0, 7, 0, 0, 2}));
    ClickClient(room.View(), 100, 368);  // the bar, on the ranking tab
    const HWND card = room.ViewAs<CHaixuanRoomInfo>()->Card()->m_hWnd;
    ClickClient(card, 240, 80);  // share kind 2
    ClickClient(card, 195, 80);  // share kind 1
    ClickClient(card, 20, 80);   // nothing there
    PumpMessages();
    const std::vector<std::string> expected = {
        "http://127.0.0.1:8080/peltmatch/list.php?matchid=A%26b%3D1",
        "http://127.0.0.1:8080/index/2013trans.html?kind=2&&rank=7&&gid=259",
        "http://127.0.0.1:8080/index/2013trans.html?kind=1&&rank=7&&gid=259",
    };
    EXPECT_EQ(expected, opened.Opened());

    // Game 354: its own list in the knock-out view only.
    opened.Clear();
    CRoomWindow match(2), knockOut(8);
    SendRecord(match, MatchRecord({false, 354001, "Z9", 0, 0, 1, 0, 0, 1}));
    SendRecord(knockOut, MatchRecord({true, 354001, "Z9", 0, 0, 1, 0, 0, 1}));
    ClickClient(match.View(), 100, 368);
    ClickClient(knockOut.View(), 100, 368);
    PumpMessages();
    const std::vector<std::string> lists = {
        "http://127.0.0.1:8080/indexs/index.html",
        "http://127.0.0.1:8080/game354/list.php?lobby=1&matchid=Z9&roomId=354001",
    };
    EXPECT_EQ(lists, opened.Opened());
}

TEST_F(MatchView, TabStripChoosesThePanelAndClearsItsDot)
{
    CShellLaunches opened;
    CRoomWindow room(2);
    auto* view = room.ViewAs<CHaixuanRoomInfo>();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(Shown(view->RankList().m_hWnd));
    EXPECT_FALSE(Shown(view->RewardPanel().m_hWnd));

    room.Send(WM_SIDE_TASK_DOT, TRUE);
    view->SendMessage(WM_SIDE_REWARD_DOT, TRUE);
    EXPECT_TRUE(view->Tabs().TaskDot());
    EXPECT_TRUE(view->Tabs().RewardDot());

    // Without WM_SIDE_REWARD_URL the panel shows its loading text and no fetch starts.
    ClickClient(room.View(), 90, 110);
    PumpMessages();
    EXPECT_EQ(1, view->Tabs().Current());
    EXPECT_FALSE(view->Tabs().RewardDot());
    EXPECT_TRUE(view->Tabs().TaskDot());
    EXPECT_EQ(CRewardPanel::kLoading, view->RewardPanel().GetState());
    EXPECT_TRUE(Shown(view->RewardPanel().m_hWnd));
    EXPECT_FALSE(Shown(view->RankList().m_hWnd));
    EXPECT_EQ(0, roompanels::RunningSideWorkers());

    // The shown tab again: nothing (the panel keeps the state it has).
    view->RewardPanel().SetState(CRewardPanel::kEmpty);
    ClickClient(room.View(), 90, 110);
    EXPECT_EQ(CRewardPanel::kEmpty, view->RewardPanel().GetState());

    ClickClient(room.View(), 150, 110);
    EXPECT_EQ(2, view->Tabs().Current());
    EXPECT_FALSE(view->Tabs().TaskDot());
    EXPECT_EQ(CUserTaskPanel::kLoading, view->TaskPanel().GetState());
    EXPECT_TRUE(Shown(view->TaskPanel().m_hWnd));

    // The bar opens nothing off the ranking tab; the ranking tab shows the list again.
    ClickClient(room.View(), 100, 368);
    ClickClient(room.View(), 30, 110);
    PumpMessages();
    EXPECT_TRUE(opened.Opened().empty());
    EXPECT_EQ(0, view->Tabs().Current());
    EXPECT_TRUE(Shown(view->RankList().m_hWnd));
    EXPECT_FALSE(Shown(view->TaskPanel().m_hWnd));
}

// Records sent faster than the screen shows them: each is taken (the card's values, the room id
// and the match id at once), the list and the rules page show the latest once the loop turns,
// rewritten once for the whole burst, and the loop is free again right after.
TEST_F(MatchView, ABurstOfRecordsIsShownOnceAndTheLoopAnswersAtOnce)
{
    CRoomWindow room(2);
    room.ShowWindow(SW_SHOWNOACTIVATE);
    auto* view = room.ViewAs<CHaixuanRoomInfo>();
    ASSERT_NE(nullptr, view);
    SendRecord(room, MatchRecord({false, 259001, "FIRST", 0, 0, 1, 0, 0, 3}));
    const int rewrites = view->RankList().Rewrites();

    const int kRecords = 10000;
    std::vector<std::vector<uint8_t>> records;
    size_t bytes = 0;
    for (int i = 0; i < kRecords; ++i) {
        records.push_back(MatchRecord({false, 259001, "M" + std::to_string(i), i, 0, i + 1, 0, 0, 1 + i % 10}));
        // The first entry's score says which record the list shows.
        const int32_t score = i;
        std::memcpy(records.back().data() + 39 + 36 + 10, &score, sizeof score);
        bytes += records.back().size();
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (const auto& record : records) room.Send(WM_SIDE_MATCH_INFO, reinterpret_cast<WPARAM>(record.data()));
    const Clock::time_point sent = Clock::now();
    EXPECT_EQ(kRecords, view->Card()->m_lRank) << "the values are taken at once";
    EXPECT_STREQ("M9999", view->MatchId());
    EXPECT_EQ(rewrites, view->RankList().Rewrites()) << "nothing shown before the loop turns";

    // What is queued after the burst (the one showing and its paint) runs at once.
    PumpMessages();
    const Clock::time_point answered = Clock::now();
    EXPECT_EQ(rewrites + 1, view->RankList().Rewrites());
    EXPECT_EQ(10, view->RankList().GetItemCount()) << "the last record's ten entries";
    EXPECT_STREQ("9999", view->RankList().GetItemText(0, 2));
    EXPECT_STREQ("http://127.0.0.1:8080/game/2590019.html", view->Rules()->Browser()->GetAddress());
    EXPECT_STREQ("M9999", view->Rules()->ShownMatch());

    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    std::printf("[ burst    ] %d match records (%zu bytes) taken in %lld ms; the loop answered %lld ms after\n",
                kRecords, bytes, static_cast<long long>(ms(sent - start)), static_cast<long long>(ms(answered - sent)));
    // Bounds loose enough for a machine busy with a parallel test run (the figures above are the
    // measure; a quiet one takes the burst in under 0.5 s and answers within 50 ms, while a loaded
    // one was seen at 5.3 s and 209 ms): shown one by one, the burst took more than 80 s. The
    // single rewrite above is what tells a coalesced burst from one shown record by record.
    EXPECT_LT(ms(sent - start), 30000);
    EXPECT_LT(ms(answered - sent), 1000);
}

TEST_F(MatchView, Screenshot)
{
    CRoomWindow room(6);
    room.ShowWindow(SW_SHOWNOACTIVATE);
    SendRecord(room, MatchRecord({false, 259001, "20140101A", 2, 0, 105, 3260, 1200, 8}));
    room.Send(WM_SIDE_TASK_DOT, TRUE);
    PumpMessages();
    CBitmapDC shot;
    ASSERT_TRUE(CaptureFromScreen(room.View(), shot));
    EXPECT_TRUE(SaveScreenshot(shot, "side-match-view.png"));
    // The view's own colour around its children, the frame line under the card.
    EXPECT_EQ(0xBDDFF8u, Rgb(shot, 1, 200));
    EXPECT_EQ(0x50B8E2u, Rgb(shot, 100, 97));
}

}  // namespace
