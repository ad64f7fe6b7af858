// The fetch workers: what they report to their view, and that nothing reaches a view whose
// window went while they ran.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DataTask_win.h"
#include "FetchWorkers_win.h"
#include "HttpServerDouble.h"
#include "RewardRecords.h"
#include "TaskJson.h"
#include "TaskRecords.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/SideTestSupport_win.h"

namespace {

using namespace roompanels;

// Builds a reply for the server double. Most cases need just a body; the failing ones pass 500
// with an empty one.
CHttpServerDouble::Reply Reply(const std::string& body, int status = 200)
{
    CHttpServerDouble::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Runs the Start functions against an HTTP server double. Each exchange may take 3 seconds, and no
// worker may outlive its test.
class FetchWorkers : public ::testing::Test {
protected:
    void SetUp() override { CDataTask::SetExchangeTimeout(3000); }
    void TearDown() override
    {
        // Waits before the time-out is put back: a worker still running here would carry on into
        // the next test, under a time-out it was not started for.
        EXPECT_TRUE(WaitForSideWorkers());
        CDataTask::SetExchangeTimeout(0);
    }

    tagFetchSource Source(const CRecordingView& view, const std::string& base, DWORD roomId = 259003)
    {
        tagFetchSource source;
        source.view = view.Token();
        source.player = &m_player;
        // Borrows the characters of base, so the pointer is good just as long as that string. A
        // temporary from server.Url() written inside a Start call lasts until that call has
        // returned.
        source.base = base.c_str();
        source.roomId = roomId;
        return source;
    }

    // The 10001 here is the userid=10001 that the task test expects in the request path.
    CFakePlayer m_player{10001, "S10001", 0x1, 0x2};
};

// A list of n tasks, each "{}" (3 bytes with its comma): a million of them make 3 MB.
std::string TaskList(size_t n)
{
    std::string text = "[";
    // The first entry goes without a comma, so n = 2 gives "[{},{}]", 3n + 1 = 7 bytes, and n = 0
    // gives "[]".
    for (size_t i = 0; i < n; ++i) text += i ? ",{}" : "{}";
    return text + "]";
}

TEST_F(FetchWorkers, TaskFetchReportsTheListAndWhetherItWasRead)
{
    const std::string million = TaskList(1000000);
    const std::string many = TaskList(kTaskListCapacity + 36);
    // The first folder of the path picks the reply, so each case chooses its outcome by the base
    // address it passes. "/ok/" matches none of the tests and falls through to the two tasks.
    CHttpServerDouble server([&](const CHttpServerDouble::Request& request) {
        if (request.path.find("/html/") == 0) return Reply("<html/>");
        if (request.path.find("/fail/") == 0) return Reply("", 500);
        if (request.path.find("/million/") == 0) return Reply(million);
        if (request.path.find("/many/") == 0) return Reply(many);
        return Reply("[{\"taskid\":1},{\"taskid\":2}]");
    });
    const struct {
        const char* label;
        const char* path;
        int tasks;
        LPARAM success;
    } cases[] = {
        {"tasks", "/ok/", 2, TRUE},
        {"a reply that is not JSON", "/html/", 0, FALSE},
        {"a failed exchange", "/fail/", 0, FALSE},
        // Past the reply's bound: refused before it is read, so the panel shows its failure.
        {"a million tasks", "/million/", 0, FALSE},
        {"more tasks than a list takes", "/many/", kTaskListCapacity, TRUE},
    };
    for (const auto& c : cases) {
        // Neither -1 is a value that a case expects, so a report the handler did not read cannot
        // pass for an empty or failed one.
        int tasks = -1;
        LPARAM success = -1;
        const DWORD start = ::GetTickCount();
        CRecordingView view([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SIDE_TASKS_LOADED) {
                // The count is copied out while the message is being handled, so the checks below
                // need not touch the list after the handler has returned.
                tasks = reinterpret_cast<CTaskList*>(wParam)->GetCount();
                success = lParam;
            }
            return 1;
        });
        ASSERT_TRUE(StartTaskFetch(Source(view, server.Url(c.path))));
        // The report comes through SendMessage from the worker's thread, so this thread must pump
        // messages for it to arrive.
        ASSERT_TRUE(PumpUntil([&] { return view.Has(WM_SIDE_TASKS_LOADED); })) << c.label;
        EXPECT_EQ(tasks, c.tasks) << c.label;
        EXPECT_EQ(success, c.success) << c.label;
        // Under the 3000 ms exchange time-out, so no outcome, the refused million included, came
        // from waiting that time-out out. The unsigned difference stays right if the tick count
        // wraps.
        EXPECT_LT(::GetTickCount() - start, 3000u) << c.label;
    }
    // Request 0 belongs to the "/ok/" case, the first in the table. The expected gameid, 259, is
    // the room id 259003 without its last three digits.
    EXPECT_EQ(server.Requests()[0].path,
              "/ok/GetTaskListByRoomId.ashx?gameid=259&userid=10001&roomid=259003&platformid=2&telecomid=0");
}

TEST_F(FetchWorkers, TaskCheckSetsTheDotOnlyWhenTheRoomHasTasks)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request& request) {
        return Reply(request.path.find("/none/") == 0 ? "[]" : "[{\"taskid\":1}]");
    });
    CRecordingView view;
    ASSERT_TRUE(StartTaskCheck(Source(view, server.Url("/none/"))));
    // That no dot came can be judged only after the worker has ended; until then one could still
    // arrive.
    ASSERT_TRUE(WaitForSideWorkers());
    EXPECT_FALSE(view.Has(WM_SIDE_TASK_DOT));
    WPARAM dot = 0;
    view.SetHandler([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_SIDE_TASK_DOT) dot = wParam;
        return 1;
    });
    // The same view serves both checks. Since the first left no WM_SIDE_TASK_DOT in it, the one
    // waited for next must come from this check.
    ASSERT_TRUE(StartTaskCheck(Source(view, server.Url("/some/"))));
    ASSERT_TRUE(PumpUntil([&] { return view.Has(WM_SIDE_TASK_DOT); }));
    EXPECT_EQ(dot, static_cast<WPARAM>(TRUE));
}

TEST_F(FetchWorkers, NothingStartsWithoutAPlayer)
{
    CRecordingView view;
    tagFetchSource source = Source(view, "http://127.0.0.1:1/");
    source.player = nullptr;
    EXPECT_FALSE(StartTaskFetch(source));
    EXPECT_FALSE(StartTaskCheck(source));
    EXPECT_FALSE(StartRewardFetch(source));
    EXPECT_FALSE(StartRewardCheck(source));
    // A refused start must leave no worker counted either, or the wait in TearDown would have
    // something to wait for.
    EXPECT_EQ(RunningSideWorkers(), 0);
}

// Totals with two entries, of 0 and 500: only the second type's items are asked for. Under
// /html-lists/ and /big-lists/ the totals are read but the list is not JSON, or longer than the
// 64 KiB a list may take.
CHttpServerDouble::Reply RewardReply(const CHttpServerDouble::Request& request)
{
    if (request.path.find("/html/") == 0) return Reply("<html/>");
    if (request.path.find("/fail/") == 0) return Reply("", 500);
    // Stands after the "/html/" and "/fail/" tests, which spoil the totals too, and before
    // "/html-lists/", which spoils the lists alone. The closing slash keeps "/html/" from matching
    // "/html-lists/".
    if (request.path.find("GetTotalOrder") != std::string::npos)
        return Reply("{\"len\":2,\"session\":\"s\",\"i\":[{\"cid\":1,\"total\":0},{\"cid\":7,\"total\":500}]}");
    if (request.path.find("/html-lists/") == 0) return Reply("<html/>");
    // Under "/big-lists/" the detail alone is 70 * 1024 = 71680 bytes, past the 65536 of the
    // bound; elsewhere it is a single "x".
    const std::string detail(request.path.find("/big-lists/") == 0 ? 70 * 1024 : 1, 'x');
    return Reply("{\"len\":1,\"session\":\"s\",\"i\":[{\"id\":70,\"type\":7,\"count\":500,\"detail\":\"" + detail +
                 "\"}]}");
}

TEST_F(FetchWorkers, FullRewardFetch)
{
    CHttpServerDouble server(RewardReply);
    BYTE len = 0;
    int records = -1;
    int firstItem = 0;
    CRecordingView view([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_SIDE_REWARDS_LOADED) return 1;
        len = reinterpret_cast<sGetTotalResponse*>(wParam)->len;
        auto* items = reinterpret_cast<CArrayTemplate<sGetItemResponse*>*>(lParam);
        // A null list leaves records at -1, which tells it from a list that came with no records
        // in it.
        records = items ? items->GetCount() : -1;
        if (records > 0) firstItem = (*items)[0]->i[0].id;
        return 1;
    });
    ASSERT_TRUE(StartRewardFetch(Source(view, server.Url("/r/"))));
    ASSERT_TRUE(PumpUntil([&] { return view.Has(WM_SIDE_REWARDS_LOADED); }));
    EXPECT_EQ(len, 2);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(firstItem, 70);
    const auto requests = server.Requests();
    // One request for the totals and one for type 7, whose total is 500. Type 1 has a total of 0,
    // so a third request would mean that it was asked for as well.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/r/GetItemOrder");
    EXPECT_NE(requests[1].body.find("\"type\":7"), std::string::npos);
}

// Failed or unreadable totals, or totals whose waiting types' lists none could be read.
TEST_F(FetchWorkers, AFetchThatReadNothingReportsCount255)
{
    CHttpServerDouble server(RewardReply);
    for (const char* path : {"/fail/", "/html/", "/html-lists/", "/big-lists/"}) {
        BYTE len = 0;
        // Starts at -1, so the 0 expected below shows that the handler ran and was given no list.
        // The view is made anew for each path, so an earlier report cannot end the wait.
        LPARAM items = -1;
        CRecordingView view([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SIDE_REWARDS_LOADED) {
                len = reinterpret_cast<sGetTotalResponse*>(wParam)->len;
                items = lParam;
            }
            return 1;
        });
        ASSERT_TRUE(StartRewardFetch(Source(view, server.Url(path))));
        ASSERT_TRUE(PumpUntil([&] { return view.Has(WM_SIDE_REWARDS_LOADED); })) << path;
        EXPECT_EQ(len, kRewardFetchFailed) << path;
        EXPECT_EQ(items, 0) << path;
    }
}

TEST_F(FetchWorkers, RewardCheckSetsItsDotWhenSomethingWaits)
{
    CHttpServerDouble server(RewardReply);
    CRecordingView view;
    ASSERT_TRUE(StartRewardCheck(Source(view, server.Url("/r/"))));
    ASSERT_TRUE(PumpUntil([&] { return view.Has(WM_SIDE_REWARD_DOT); }));
    EXPECT_EQ(server.Requests().size(), 1u) << "the check asks for the totals only";
}

TEST_F(FetchWorkers, AViewDestroyedMidFetchGetsNothing)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request& request) {
        CHttpServerDouble::Reply reply = RewardReply(request);
        // With this body the task workers have something to report, as the reward workers have
        // with their total of 500. Silence then means that the reports were dropped, not that
        // there were none.
        if (request.path.find("GetTask") != std::string::npos) reply.body = "[{\"taskid\":1}]";
        // Holds the reply back until ReleaseStalls, so the workers are still in their exchanges
        // when the window goes.
        reply.stallAt = 0;
        return reply;
    });
    {
        CRecordingView view;
        ASSERT_TRUE(StartTaskFetch(Source(view, server.Url("/a/"))));
        ASSERT_TRUE(StartTaskCheck(Source(view, server.Url("/a/"))));
        ASSERT_TRUE(StartRewardFetch(Source(view, server.Url("/a/"))));
        ASSERT_TRUE(StartRewardCheck(Source(view, server.Url("/a/"))));
        // All four requests must have reached the server first; otherwise the window could go
        // before a worker had begun its exchange.
        ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 4; }));
        view.DestroyWindow();
        EXPECT_TRUE(view.Received().empty());
    }
    // A window made meanwhile, which may even get the old one's handle, gets nothing either.
    CRecordingView other;
    // Released only after the second window exists, so that the workers finish at a time when a
    // reused handle could lead them to it.
    server.ReleaseStalls();
    ASSERT_TRUE(WaitForSideWorkers());
    EXPECT_TRUE(other.Received().empty());
}

TEST_F(FetchWorkers, AReportWaitingForAWindowThatGoesIsDropped)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) { return Reply("[{\"taskid\":1}]"); });
    CRecordingView view;
    ASSERT_TRUE(StartTaskFetch(Source(view, server.Url("/a/"))));
    // Without pumping, the worker's report waits in SendMessage; the window goes before this
    // thread takes it.
    const DWORD start = ::GetTickCount();
    while (server.RequestCount() == 0 && ::GetTickCount() - start < 5000) ::Sleep(5);
    ASSERT_EQ(server.RequestCount(), 1u);
    ::Sleep(300);
    // The pause above gives the worker time to read its reply and reach SendMessage. This thread
    // has not pumped, so the message is still undelivered when the window is destroyed.
    view.DestroyWindow();
    ASSERT_TRUE(WaitForSideWorkers());
    EXPECT_FALSE(view.Has(WM_SIDE_TASKS_LOADED));
}

}  // namespace
