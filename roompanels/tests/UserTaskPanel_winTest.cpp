// The task panel under Wine: boxes by class, claims through the task API double (in place, by a
// next task, without one, refused), the notice and the red dot, pushes, and the wheel.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoxDriver_win.h"
#include "DataTask_win.h"
#include "HttpServerDouble.h"
#include "UserTaskPanel_win.h"
#include "platform/CodePage.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/PanelTestSupport_win.h"
#include "support/SideTestSupport_win.h"

namespace {

using namespace roompanels;

// Test texts are ANSI literals, so the body is converted to UTF-8 for the wire; the notices are
// compared with the ANSI literals again.
CHttpServerDouble::Reply Json(const std::string& body)
{
    CHttpServerDouble::Reply reply;
    reply.body = platform::AnsiToUtf8(body.c_str()).str();
    return reply;
}

// The windows a task panel of the anti-cheat view sits in: the caller's window, the view, the
// record area (the panel's parent).
class UserTaskPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The time-out is static and so shared by all exchanges; TearDown sets it back to 0 once
        // the workers have ended.
        CDataTask::SetExchangeTimeout(3000);
        m_caller.reset(new CRecordingView([this](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            // wParam carries a pointer to the text, which is copied while the message is being
            // handled, so the test does not depend on how long the sender keeps it.
            if (message == WM_SIDE_TASK_NOTICE) m_notices.push_back(reinterpret_cast<const char*>(wParam));
            return 1;
        }));
        m_view.reset(new CRecordingView(CRecordingView::Handler(), m_caller.get()));
        m_area.reset(new CRecordingView(
            [this](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
                if (message == WM_SIDE_TASK_DOT) m_dots.push_back(wParam != 0);
                return 1;
            },
            m_view.get()));
        ASSERT_TRUE(m_panel.Create(WS_VISIBLE, CRect(0, 0, 280, 400), m_area.get(), 404));
        // A placeholder base: tests that expect an answer replace it through UseServer before they
        // click or push.
        m_panel.SetSource(&m_player, "http://127.0.0.1:1/task/");
        // In mode 3 the answer to a claim reaches the caller's window as a notice; the match room
        // test switches to mode 2, where none comes.
        m_panel.SetRoomMode(3);
        // IsWindowVisible is true only when every ancestor is visible too, so the outermost window
        // has to be shown for the visibility checks to mean anything.
        m_caller->ShowWindow(SW_SHOWNOACTIVATE);
    }
    // Windows go from the innermost outwards, each before its parent. The wait comes after them,
    // so a worker that outlives its panel has ended before the time-out is changed and the next
    // test starts.
    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_area.reset();
        m_view.reset();
        m_caller.reset();
        EXPECT_TRUE(WaitForSideWorkers());
        CDataTask::SetExchangeTimeout(0);
    }

    // Fills the panel as a successful fetch would, without a server. The list lives only until
    // this call returns, so the panel may not keep pointers into it.
    void Load(const std::vector<sTaskAttrib>& tasks)
    {
        CTaskList list;
        for (const auto& task : tasks) list.Add(task);
        m_panel.OnTasksLoaded(&list, TRUE);
    }

    // Clicks the middle of a row's claim area, in the client coordinates of the box's own window.
    // The class must have been loaded, since the box is used without a null check; row is an index
    // into the box's m_Items.
    void ClickClaim(DWORD taskClass, int row)
    {
        CUserTaskBox* box = m_panel.FindBox(taskClass);
        const POINT at = Centre(box->ClaimRect(row));
        ClickClient(box->m_hWnd, at.x, at.y);
    }

    // Keeps the player and changes only the base address. The server is a local of the test, so
    // each test pumps until no exchange is pending before it returns.
    void UseServer(CHttpServerDouble& server) { m_panel.SetSource(&m_player, server.Url("/task/").c_str()); }

    // The two ticket words show up in a claim's address as eight hex digits each, high word first:
    // 0x1 and 0x2 give 0000000100000002.
    CFakePlayer m_player{10001, "S10001", 0x1, 0x2};
    std::unique_ptr<CRecordingView> m_caller;
    std::unique_ptr<CRecordingView> m_view;
    std::unique_ptr<CRecordingView> m_area;
    CUserTaskPanel m_panel;
    std::vector<std::string> m_notices;
    // Dot states in the order they were sent, so back() is what the tab would show now.
    std::vector<bool> m_dots;
};

TEST_F(UserTaskPanelTest, BoxesInTheOrderTheirClassesFirstCome)
{
    // The classes come as 2, 1, 2: class 2 gets the first box, class 1 the second, and task 3
    // joins the first box as its row 1. Task 3 is also the only one that is done and unclaimed,
    // which makes AnyClaimable true.
    Load({MakeTask(1, 2, 0, "对局5局"), MakeTask(2, 1, 1, "首次获胜"), MakeTask(3, 2, 2, "获胜3局")});
    ASSERT_EQ(m_panel.m_Boxes.GetCount(), 2);
    EXPECT_STREQ(m_panel.m_Boxes[0]->m_strTitle, "[每日任务]");
    EXPECT_STREQ(m_panel.m_Boxes[1]->m_strTitle, "[系统任务]");
    ASSERT_EQ(m_panel.m_Boxes[0]->m_Items.GetCount(), 2);
    EXPECT_EQ(m_panel.m_Boxes[0]->m_Items[1].taskid, 3u);
    EXPECT_TRUE(m_panel.AnyClaimable());
    // Content: 10 + 25, then each row's two lines and 10.
    const CUserTaskBox* box = m_panel.m_Boxes[0];
    EXPECT_EQ(box->GetContentHeight(), 10 + 25 + box->m_Items[0].height + 10 + box->m_Items[1].height + 10);
}

TEST_F(UserTaskPanelTest, FetchResults)
{
    CTaskList empty;
    m_panel.OnTasksLoaded(&empty, TRUE);
    EXPECT_EQ(m_panel.GetState(), CUserTaskPanel::kEmpty);
    Load({MakeTask(1, 2, 0, "a")});
    EXPECT_EQ(m_panel.GetState(), CUserTaskPanel::kBoxes);
    // The failure comes while a box is showing, so the zero count below proves that a failed fetch
    // removes the earlier boxes instead of leaving old rows under the error state.
    m_panel.OnTasksLoaded(&empty, FALSE);
    EXPECT_EQ(m_panel.GetState(), CUserTaskPanel::kFailed);
    EXPECT_EQ(m_panel.m_Boxes.GetCount(), 0);
}

TEST_F(UserTaskPanelTest, Claims)
{
    std::string reply;
    // The reply is captured by reference: each case sets it before its click, and the same server
    // then answers with the new text.
    CHttpServerDouble server([&reply](const CHttpServerDouble::Request&) { return Json(reply); });
    UseServer(server);
    // Each case starts from tasks 6 (doing) and 7 (done) and claims 7. An item with the same id
    // updates the row, another id replaces it, no item removes it, and a refusal leaves it as it
    // was. A null notice means that none may be sent, as for the empty text.
    const struct {
        const char* label;
        std::string reply;
        int rows;           // rows of the box afterwards
        DWORD lastId;       // the task of its last row
        DWORD claimed;      // the claimed flag of the row of task 7, when it is still there
        const char* notice;
    } cases[] = {
        {"the same task again, claimed", R"({"re":1,"text":"领取成功","item":{"taskid":7,"status":2,"isgetaward":true,"taskdes":"done"}})",
         2, 7, 1, "领取成功"},
        {"a next task", R"({"re":1,"text":"领取成功","item":{"taskid":9,"taskclass":2,"status":0,"taskdes":"next"}})", 2, 9, 0,
         "领取成功"},
        {"no next task: no empty row", R"({"re":1,"text":""})", 1, 6, 0, nullptr},
        {"refused", R"({"re":0,"text":"任务尚未完成"})", 2, 7, 0, "任务尚未完成"},
    };
    for (const auto& c : cases) {
        reply = c.reply;
        m_notices.clear();
        m_dots.clear();
        Load({MakeTask(6, 2, 1, "doing"), MakeTask(7, 2, 2, "done")});
        ClickClaim(2, 1);
        // The click only starts the exchange; its answer is handled while messages are pumped.
        // Waiting for a dot as well makes the back() below valid.
        ASSERT_TRUE(PumpUntil([&] { return m_panel.PendingExchanges() == 0 && !m_dots.empty(); })) << c.label;
        const CUserTaskBox* box = m_panel.FindBox(2);
        ASSERT_EQ(box->m_Items.GetCount(), c.rows) << c.label;
        EXPECT_EQ(box->m_Items[c.rows - 1].taskid, c.lastId) << c.label;
        const int row = FindTaskRow(box->m_Items, 7);
        // The row is gone in the cases with a next task or none, so their claimed value is not
        // looked at.
        if (row >= 0) {
            EXPECT_EQ(box->m_Items[row].isgetaward, c.claimed) << c.label;
        }
        EXPECT_EQ(m_notices.size(), c.notice ? 1u : 0u) << c.label;
        if (c.notice && !m_notices.empty()) {
            EXPECT_EQ(m_notices[0], c.notice) << c.label;
        }
        // Only the refused case leaves a claimable row: there task 7 is still done and unclaimed,
        // so the dot must be on. In the other three it must be off.
        EXPECT_EQ(m_dots.back(), m_panel.AnyClaimable() != FALSE) << c.label;
    }
    EXPECT_EQ(server.Requests()[0].path, "/task/DrawAward.ashx?userid=10001&athentic=0000000100000002&taskid=7");
}

TEST_F(UserTaskPanelTest, OnlyDoneUnclaimedRowsAreClaimedAndMatchRoomsGetNoNotice)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) {
        return Json(R"({"re":1,"text":"ok","item":{"taskid":7,"status":2,"isgetaward":true}})");
    });
    UseServer(server);
    m_panel.SetRoomMode(2);
    // Row 0 is not done and row 1 is already claimed, so only the click on row 2 may start an
    // exchange.
    Load({MakeTask(5, 2, 1, "doing"), MakeTask(6, 2, 2, "claimed", 1), MakeTask(7, 2, 2, "done")});
    ClickClaim(2, 0);
    ClickClaim(2, 1);
    EXPECT_EQ(m_panel.PendingExchanges(), 0);
    ClickClaim(2, 2);
    ASSERT_TRUE(PumpUntil([&] { return m_panel.PendingExchanges() == 0 && !m_dots.empty(); }));
    EXPECT_TRUE(m_notices.empty());
    EXPECT_FALSE(m_dots.back());
    // One request in total also rules out a claim from the first two clicks that had started and
    // ended unnoticed.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// A claim answered after the panel was filled again was for boxes that are gone: it changes no
// row of the new fill.
TEST_F(UserTaskPanelTest, AClaimAnsweredAfterARefillChangesNoRow)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) {
        CHttpServerDouble::Reply reply =
            Json(R"({"re":1,"text":"领取成功","item":{"taskid":7,"status":2,"isgetaward":true,"taskdes":"done"}})");
        // Holds the answer back until ReleaseStalls, so the refill is certain to happen while the
        // claim is under way.
        reply.stallAt = 0;
        return reply;
    });
    UseServer(server);
    Load({MakeTask(7, 2, 2, "done")});
    ClickClaim(2, 0);
    // The request must have reached the server before the refill; otherwise the test would not
    // show a late answer.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    // The refill has the same class and task id on purpose: an answer matched by id alone would
    // find this row and mark it claimed.
    Load({MakeTask(7, 2, 2, "done")});
    server.ReleaseStalls();
    // The late answer has to be taken in before the checks, or they would pass without testing
    // anything.
    ASSERT_TRUE(PumpUntil([&] { return m_panel.PendingExchanges() == 0; }));
    EXPECT_EQ(m_panel.FindBox(2)->m_Items[0].isgetaward, 0u);
    EXPECT_TRUE(m_panel.AnyClaimable());
}

TEST_F(UserTaskPanelTest, NoClaimWithoutAPlayer)
{
    m_panel.SetSource(nullptr, "http://127.0.0.1:1/task/");
    // The row is done and unclaimed, so the missing player is the only thing that can stop the
    // claim.
    Load({MakeTask(7, 2, 2, "done")});
    ClickClaim(2, 0);
    EXPECT_EQ(m_panel.PendingExchanges(), 0);
}

TEST_F(UserTaskPanelTest, Pushes)
{
    // Captured by reference and changed further down, while no exchange is pending, to make a
    // later fetch fail.
    std::string fetched = R"({"taskid":12,"taskclass":3,"status":0,"taskdes":"new"})";
    CHttpServerDouble server([&fetched](const CHttpServerDouble::Request&) { return Json(fetched); });
    UseServer(server);
    Load({MakeTask(10, 2, 1, "doing"), MakeTask(11, 3, 2, "done")});

    // MakeTask gave task 10 status 1 and one completed game; the push raises them to 2 and 5 in
    // the existing row, without a fetch.
    EXPECT_TRUE(m_panel.ApplyPush(R"({"header":1001,"body":{"taskclass":2,"taskid":10,"status":2,"completednum":5}})"));
    EXPECT_EQ(m_panel.FindBox(2)->m_Items[0].status, 2);
    EXPECT_EQ(m_panel.FindBox(2)->m_Items[0].completednum, 5u);
    // Unknown class or task, another header, not JSON: nothing.
    EXPECT_TRUE(m_panel.ApplyPush(R"({"header":1001,"body":{"taskclass":4,"taskid":10,"status":0}})"));
    // TRUE does not mean that something changed: an unknown class or header is accepted and
    // ignored. FALSE is for input that is no message object, such as a bare number or null.
    EXPECT_TRUE(m_panel.ApplyPush(R"({"header":1003,"body":{"taskclass":2,"taskid":10,"status":0}})"));
    EXPECT_FALSE(m_panel.ApplyPush("1001"));
    EXPECT_FALSE(m_panel.ApplyPush(nullptr));
    EXPECT_EQ(m_panel.FindBox(2)->m_Items[0].status, 2);

    // The same task again: claimed in place.
    EXPECT_TRUE(m_panel.ApplyPush(R"({"header":1002,"body":{"oldtaskclass":2,"oldtaskid":10,"newtaskid":10}})"));
    EXPECT_EQ(m_panel.FindBox(2)->m_Items[0].isgetaward, 1u);
    EXPECT_EQ(m_panel.PendingExchanges(), 0);

    // Another task: the old row goes at once, the new one comes when it was fetched.
    EXPECT_TRUE(m_panel.ApplyPush(R"({"header":1002,"body":{"oldtaskclass":3,"oldtaskid":11,"newtaskid":12}})"));
    // The box of class 3 stays, with no rows, so FindBox still finds it when the fetched task
    // arrives.
    EXPECT_EQ(m_panel.FindBox(3)->m_Items.GetCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_panel.PendingExchanges() == 0; }));
    ASSERT_EQ(m_panel.FindBox(3)->m_Items.GetCount(), 1);
    EXPECT_EQ(m_panel.FindBox(3)->m_Items[0].taskid, 12u);
    // The fetch names the user and the task only; the ticket words go with a claim.
    EXPECT_EQ(server.Requests().back().path, "/task/GetUserTaskById.ashx?userid=10001&taskid=12");

    // A new task that cannot be fetched: the old row goes, nothing comes.
    fetched = "<html/>";
    EXPECT_TRUE(m_panel.ApplyPush(R"({"header":1002,"body":{"oldtaskclass":3,"oldtaskid":12,"newtaskid":13}})"));
    ASSERT_TRUE(PumpUntil([&] { return m_panel.PendingExchanges() == 0; }));
    EXPECT_EQ(m_panel.FindBox(3)->m_Items.GetCount(), 0);
}

TEST_F(UserTaskPanelTest, WheelAndKeysScroll)
{
    std::vector<sTaskAttrib> tasks;
    // 1 + n % 4 spreads the tasks over classes 2, 3, 4, 1 in that order, which makes four boxes
    // with seven or eight rows each.
    for (DWORD n = 1; n <= 30; ++n) tasks.push_back(MakeTask(n, 1 + n % 4, 1, "a task with a line long enough to wrap in the box"));
    Load(tasks);
    // The panel was created 400 high; with less content there would be nothing to scroll and the
    // positions below could not be reached.
    ASSERT_GT(m_panel.GetTotalHeight(), 400);
    ::SendMessageA(m_panel.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    ::SendMessageA(m_panel.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    ::SendMessageA(m_panel.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    // A line is 10 pixels, so three lines down give 30.
    EXPECT_EQ(m_panel.GetScrollPosition(), 30);
    ::SendMessageA(m_panel.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    // A wheel notch is 60 pixels: going back from 30 would give -30, and the position stops at 0.
    // The notch the other way then gives the full 60.
    EXPECT_EQ(m_panel.GetScrollPosition(), 0) << "a notch forward at 30";
    EXPECT_EQ(TopInParent(m_panel.m_Boxes[0]->m_hWnd), 4);
    ::SendMessageA(m_panel.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(m_panel.GetScrollPosition(), 60);
    EXPECT_EQ(TopInParent(m_panel.m_Boxes[0]->m_hWnd), 4 - 60);
    ::SendMessageA(m_panel.m_hWnd, WM_KEYDOWN, VK_END, 0);
    RECT client{};
    m_panel.GetClientRect(&client);
    // The furthest position puts the end of the content at the bottom of the client area, not at
    // its top.
    EXPECT_EQ(m_panel.GetScrollPosition(), m_panel.GetTotalHeight() - client.bottom);
    // Boxes show while they reach into the panel: at the end the last one does, the first not.
    CUserTaskBox* last = m_panel.m_Boxes[m_panel.m_Boxes.GetCount() - 1];
    EXPECT_TRUE(::IsWindowVisible(last->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(m_panel.m_Boxes[0]->m_hWnd));
    RECT lastRect{};
    ::GetWindowRect(last->m_hWnd, &lastRect);
    ::MapWindowPoints(nullptr, m_panel.m_hWnd, reinterpret_cast<POINT*>(&lastRect), 2);
    EXPECT_EQ(lastRect.bottom, client.bottom - 4) << "the last box ends a gap above the bottom";
    ::SendMessageA(m_panel.m_hWnd, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(m_panel.GetScrollPosition(), 0);
    ::SendMessageA(m_panel.m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
    // A page is one client height. From 0 this needs content at least two client heights tall, so
    // keep enough tasks when changing the list.
    EXPECT_EQ(m_panel.GetScrollPosition(), client.bottom);
}

TEST_F(UserTaskPanelTest, AFillAfterAClearReusesTheBoxesItKeptHidden)
{
    Load({MakeTask(1, 2, 0, "a"), MakeTask(2, 1, 1, "b")});
    // The window handle identifies the box: finding it again after the second fill proves reuse,
    // even though the class changes from 2 to 4.
    const HWND first = m_panel.m_Boxes[0]->m_hWnd;
    m_panel.Clear();
    EXPECT_EQ(m_panel.m_Boxes.GetCount(), 0);
    EXPECT_FALSE(::IsWindowVisible(first)) << "a cleared box does not show";
    Load({MakeTask(3, 4, 0, "c")});
    ASSERT_EQ(m_panel.m_Boxes.GetCount(), 1);
    EXPECT_EQ(m_panel.m_Boxes[0]->m_hWnd, first);
    EXPECT_STREQ(m_panel.m_Boxes[0]->m_strTitle, "[即刻继续任务]");
    ASSERT_EQ(m_panel.m_Boxes[0]->m_Items.GetCount(), 1) << "no row of the earlier fill";
    EXPECT_TRUE(::IsWindowVisible(first));
}

TEST_F(UserTaskPanelTest, Screenshot)
{
    // Covers all four classes and the states not done, done and claimed, with one long text that
    // has to wrap.
    Load({MakeTask(1, 2, 2, "每日对局5局"), MakeTask(2, 1, 1, "首次获胜"), MakeTask(3, 2, 0, "每日获胜3局"),
          MakeTask(4, 3, 2, "2小时内对局2局", 1), MakeTask(5, 4, 1, "连续对局10局，中途离开将重新计算")});
    m_panel.UpdateWindow();
    // UpdateWindow paints only the window it is called on, so each box needs its own call before
    // the capture.
    for (int n = 0; n < m_panel.m_Boxes.GetCount(); ++n) m_panel.m_Boxes[n]->UpdateWindow();
    CBitmapDC picture;
    ASSERT_TRUE(CaptureWindowTree(m_panel.m_hWnd, picture));
    EXPECT_TRUE(SaveScreenshot(picture, "task_panel.png"));
    // Heights settle: a second paint measures what the first stored.
    const int before = m_panel.GetTotalHeight();
    for (int n = 0; n < m_panel.m_Boxes.GetCount(); ++n) {
        // UpdateWindow sends no paint message while the update region is empty; without Invalidate
        // the second paint would not happen and the height check would prove nothing.
        m_panel.m_Boxes[n]->Invalidate(FALSE);
        m_panel.m_Boxes[n]->UpdateWindow();
    }
    EXPECT_EQ(m_panel.GetTotalHeight(), before);
}

}  // namespace
