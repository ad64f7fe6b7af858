// The task and reward clients against a loopback HTTP server: the request each operation
// sends, the replies it reads, and the failures (refused, time-out, status, not JSON, wrong
// types, a data engine that reads nothing).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DataReward_win.h"
#include "DataTask_win.h"
#include "HttpServerDouble.h"
#include "support/FakePlayer_win.h"
#include "platform/CodePage.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

const DWORD kUser = 10001;

// Builds a complete reply around a body; every status but 200 gets the reason "Error".
CHttpServerDouble::Reply Json(const std::string& body, int status = 200)
{
    CHttpServerDouble::Reply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Error";
    reply.body = body;
    return reply;
}

// UTF-8 bytes of a text of this program (GBK).
std::string Utf8(const char* text) { return platform::AnsiToUtf8(text).str(); }

class DataClients : public ::testing::Test {
protected:
    // The time limit is static and outlives a test. TearDown sets it to 0, so that neither these
    // 3000 ms nor the 800 of TaskFailures reach tests that run later.
    void SetUp() override { CDataTask::SetExchangeTimeout(3000); }
    void TearDown() override { CDataTask::SetExchangeTimeout(0); }

    // The last two arguments form the ticket: 0x1 and 0xABCDEF, each written as eight lower-case
    // hex digits, give the 0000000100abcdef that the requests are compared with.
    CFakePlayer m_player{kUser, "S10001", 0x1, 0xABCDEF};
};

TEST_F(DataClients, TaskListRequestAndReply)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) {
        // The null entry in front must be skipped and not counted as a task: the array has two
        // elements and the list has to end up with one.
        return Json("[null,{\"taskid\":7,\"taskclass\":2,\"status\":2,\"taskdes\":\"" + Utf8("赢5局") + "\"}]");
    });
    CTaskList list;
    BOOL readable = FALSE;
    ASSERT_TRUE(TheDataTask().GetTaskList(259003, list, &m_player, server.Url("/api/").c_str(), &readable));
    EXPECT_TRUE(readable);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].taskid, 7u);
    EXPECT_STREQ(list[0].taskdes, "赢5局") << "converted from UTF-8";
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The game id is derived from the room id: 259003 / 1000 = 259. The request is a POST whose
    // values stand in the address, so its body is empty.
    EXPECT_EQ(requests[0].path, "/api/GetTaskListByRoomId.ashx?gameid=259&userid=10001&roomid=259003&platformid=2&telecomid=0");
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(DataClients, ClaimAndOneTaskCarryUnsignedIdsAndTheAthentic)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request& request) {
        // One server answers both operations and tells them apart by the page name in the path.
        if (request.path.find("DrawAward") != std::string::npos)
            return Json("{\"re\":1,\"text\":\"" + Utf8("领取成功") + "\",\"item\":{\"taskid\":3000000001}}");
        return Json("{\"taskid\":3000000000,\"status\":1}");
    });
    // The user id is read from attribute 0. 3000000000 does not fit a signed 32-bit number and
    // would be printed as -1294967296, so this value shows whether ids stay unsigned on the way
    // into the address.
    m_player.SetValue(0, 3000000000u);
    const std::string base = server.Url("/t/");
    tagDrawAwardReply reply;
    ASSERT_TRUE(TheDataTask().DrawAward(3000000000u, reply, &m_player, base.c_str()));
    EXPECT_EQ(reply.re, 1);
    EXPECT_STREQ(reply.text, "领取成功");
    // An item object in the claim's reply is the task that follows the claimed one; hasNext tells
    // that next was filled and may be read.
    ASSERT_TRUE(reply.hasNext);
    EXPECT_EQ(reply.next.taskid, 3000000001u);
    sTaskAttrib task;
    ASSERT_TRUE(TheDataTask().GetUserTask(3000000000u, task, &m_player, base.c_str()));
    EXPECT_EQ(task.status, 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/t/DrawAward.ashx?userid=3000000000&athentic=0000000100abcdef&taskid=3000000000");
    // Fetching one task sends no athentic, unlike the claim above.
    EXPECT_EQ(requests[1].path, "/t/GetUserTaskById.ashx?userid=3000000000&taskid=3000000000");
}

TEST_F(DataClients, TaskFailures)
{
    // The first part of the path picks the kind of failure; a path that matches none of them, such
    // as /stall/, gets the stalled reply.
    CHttpServerDouble server([](const CHttpServerDouble::Request& request) {
        if (request.path.find("/status/") == 0) return Json("busy", 500);
        if (request.path.find("/html/") == 0) return Json("<html>busy</html>");
        if (request.path.find("/types/") == 0) return Json("[{\"taskid\":\"1\",\"status\":\"2\",\"taskdes\":5}]");
        CHttpServerDouble::Reply stalled = Json("[]");
        stalled.stallAt = 0;
        return stalled;
    });
    // A port nobody listens on: a listener opened and closed again.
    std::string refused;
    {
        // The server is destroyed at the end of the block while its address lives on in refused,
        // so connecting there finds no listener.
        CHttpServerDouble closed([](const CHttpServerDouble::Request&) { return Json("[]"); });
        refused = closed.Url("/gone/");
    }
    // Shorter than the fixture's 3000 ms, so that the stalled case is over well within the 3000 ms
    // each case is allowed.
    CDataTask::SetExchangeTimeout(800);
    // The two results are separate. exchanged tells that an HTTP reply with a good status came,
    // readable that its body was understood: an HTML page gives TRUE and FALSE, a status of 500
    // gives FALSE for both.
    const struct {
        const char* label;
        std::string base;
        BOOL exchanged;
        BOOL readable;
        int tasks;
    } cases[] = {
        {"refused", refused, FALSE, FALSE, 0},
        {"time-out", server.Url("/stall/"), FALSE, FALSE, 0},
        {"status 500", server.Url("/status/"), FALSE, FALSE, 0},
        {"not JSON", server.Url("/html/"), TRUE, FALSE, 0},
        {"wrong types", server.Url("/types/"), TRUE, TRUE, 1},
        {"not an http address", "ftp://127.0.0.1/", FALSE, FALSE, 0},
        {"no address", "", FALSE, FALSE, 0},
    };
    for (const auto& c : cases) {
        CTaskList list;
        // Starts as TRUE, so the FALSE expected for a failure proves that the call wrote it, even
        // when no exchange took place.
        BOOL readable = TRUE;
        const DWORD start = ::GetTickCount();
        EXPECT_EQ(TheDataTask().GetTaskList(1000, list, &m_player, c.base.c_str(), &readable), c.exchanged) << c.label;
        EXPECT_LT(::GetTickCount() - start, 3000u) << c.label;
        EXPECT_EQ(readable, c.readable) << c.label;
        ASSERT_EQ(list.GetCount(), c.tasks) << c.label;
        if (c.tasks) {
            // A value of the wrong type is not converted: the text "1" leaves taskid at 0, and the
            // number 5 leaves taskdes empty. The task itself still counts.
            EXPECT_EQ(list[0].taskid, 0u);
            EXPECT_STREQ(list[0].taskdes, "");
        }
    }
    // Lets the held reply go before the server is destroyed at the end of the test.
    server.ReleaseStalls();
    // A claim whose reply is not JSON keeps the result code its caller started with.
    tagDrawAwardReply reply;
    EXPECT_TRUE(TheDataTask().DrawAward(1, reply, &m_player, server.Url("/html/").c_str()));
    EXPECT_EQ(reply.re, 0);
}

TEST_F(DataClients, ExchangesOnSeveralThreadsKeepTheirOwnReplies)
{
    // The server sends the room id it was asked for back as the task's RoomId, so a thread can
    // tell its own reply from another's. The short sleep keeps several exchanges open at the same
    // time.
    CHttpServerDouble server([](const CHttpServerDouble::Request& request) {
        const size_t at = request.path.find("roomid=");
        // Skips the seven characters of "roomid=" and stops at the next ampersand:
        // "roomid=3003&platformid=2" gives "3003".
        const std::string room = request.path.substr(at + 7, request.path.find('&', at) - at - 7);
        ::Sleep(20);
        return Json("[{\"RoomId\":" + room + "}]");
    });
    const std::string base = server.Url("/");
    std::vector<std::thread> threads;
    // One counter per thread, so no lock is needed; they are read only after the threads have been
    // joined.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and stays alive until the join below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                CTaskList list;
                // Each request has a room of its own: thread 2 in round 3 asks for 3003. Five
                // rounds stay far below the step of 1000 between threads.
                const DWORD room = 1000u * (t + 1) + round;
                // The order matters: list[0] may be read only once the exchange has succeeded and
                // the list is known to hold one task.
                if (!TheDataTask().GetTaskList(room, list, &m_player, base.c_str()) || list.GetCount() != 1 ||
                    list[0].RoomId != room)
                    ++wrong[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

// ---- rewards ----

std::string TotalsReply(int len, int entries)
{
    // The count that is announced and the number of entries are separate arguments, so that a
    // reply can contradict itself. Entry n has cid n + 1 and total 100 * n: the third has cid 3
    // and total 200.
    std::string body = "{\"len\":" + std::to_string(len) + ",\"session\":\"S10001\",\"i\":[";
    for (int n = 0; n < entries; ++n) {
        if (n) body += ",";
        body += "{\"cid\":" + std::to_string(n + 1) + ",\"total\":" + std::to_string(100 * n) +
                ",\"accepttype\":2,\"remarktype\":0,\"award\":\"" + Utf8("银子") + "\",\"unit\":\"" + Utf8("两") +
                "\",\"title\":\"\"}";
    }
    return body + "]}";
}

TEST_F(DataClients, TotalsRequestBodyAndBoundedEntries)
{
    // The server's handler reads this string by reference, so a case changes the answer by
    // assigning to it between two requests. It is declared before the server and therefore
    // outlives it.
    std::string reply = TotalsReply(2, 2);
    CHttpServerDouble server([&reply](const CHttpServerDouble::Request&) { return Json(reply); });
    const std::string base = server.Url("/reward/");
    // len must come out as the smallest of the announced count, the entries present and the 16
    // places of the record: 20 of 20 gives 16, 5 with 2 entries gives 2, and 1 with 3 entries
    // gives 1.
    const struct {
        const char* label;
        std::string reply;
        BYTE len;
    } cases[] = {
        {"two entries", TotalsReply(2, 2), 2},
        {"count 20 of 20", TotalsReply(20, 20), 16},
        {"count above the array", TotalsReply(5, 2), 2},
        {"count below the array", TotalsReply(1, 3), 1},
    };
    for (const auto& c : cases) {
        reply = c.reply;
        sGetTotalResponse totals;
        BOOL readable = FALSE;
        ASSERT_TRUE(TheDataReward().GetTotal(kUser, base.c_str(), totals, &m_player, &readable)) << c.label;
        EXPECT_TRUE(readable) << c.label;
        EXPECT_EQ(totals.len, c.len) << c.label;
        EXPECT_STREQ(totals.i[0].award, "银子") << c.label;
        EXPECT_STREQ(totals.i[0].unit, "两") << c.label;
        // Looks at the last entry kept: with len 16 that is i[15], whose total is 1500.
        EXPECT_EQ(totals.i[c.len - 1].total, 100 * (c.len - 1)) << c.label;
    }
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/reward/GetTotalOrder");
    // The engine's body form: a flat object, its keys in order.
    EXPECT_EQ(requests[0].body, "{\"deviceid\":10,\"session\":\"S10001\",\"ticket\":\"0000000100abcdef\",\"uid\":10001}\n");
}

TEST_F(DataClients, ASessionThatIsNoTextGoesEmpty)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) { return Json(TotalsReply(0, 0)); });
    const std::string base = server.Url("/r/");
    sGetTotalResponse totals;
    // The session is attribute 10. Without it the request is still sent, and the ticket, which
    // comes from other values, stays the same.
    m_player.Remove(10);
    ASSERT_TRUE(TheDataReward().GetTotal(kUser, base.c_str(), totals, &m_player));
    m_player.SetValue(10, 7);  // a number stored under the session's id
    ASSERT_TRUE(TheDataReward().GetTotal(kUser, base.c_str(), totals, &m_player));
    // With no player at all the exchange still goes out; uid is unaffected because it comes from
    // the first argument.
    ASSERT_TRUE(TheDataReward().GetTotal(kUser, base.c_str(), totals, nullptr));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, "{\"deviceid\":10,\"session\":\"\",\"ticket\":\"0000000100abcdef\",\"uid\":10001}\n");
    // A number under the session's id must give the very same body as a missing one.
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(requests[2].body, "{\"deviceid\":10,\"session\":\"\",\"ticket\":\"0000000000000000\",\"uid\":10001}\n");
}

TEST_F(DataClients, ItemsAndTheirFailures)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request& request) {
        // This is valid JSON with wrong types. The reward reader reports it as not readable,
        // whereas the task list above accepts wrong types and keeps a task with empty fields.
        if (request.path == "/bad/GetItemOrder") return Json("{\"len\":\"2\",\"i\":5}");
        if (request.path == "/fail/GetItemOrder") return Json("", 503);
        return Json("{\"len\":1,\"session\":\"s\",\"i\":[{\"id\":301,\"type\":3,\"count\":1,\"time\":1718000000,"
                    "\"gettime\":0,\"detail\":\"" + Utf8("纪念T恤") + "\"}]}");
    });
    sGetItemResponse items;
    BOOL readable = FALSE;
    ASSERT_TRUE(TheDataReward().GetItem(kUser, 3, items, &m_player, server.Url("/ok/").c_str(), &readable));
    EXPECT_TRUE(readable);
    EXPECT_EQ(items.len, 1);
    EXPECT_EQ(items.i[0].id, 301);
    EXPECT_EQ(items.i[0].time, 1718000000u);
    EXPECT_STREQ(items.i[0].detail, "纪念T恤");
    EXPECT_EQ(server.Requests()[0].body,
              "{\"deviceid\":10,\"session\":\"S10001\",\"ticket\":\"0000000100abcdef\",\"type\":3,\"uid\":10001}\n");

    // A reply the engine cannot read is still an exchange that succeeded, with nothing read.
    sGetItemResponse unread;
    ASSERT_TRUE(TheDataReward().GetItem(kUser, 3, unread, &m_player, server.Url("/bad/").c_str(), &readable));
    EXPECT_FALSE(readable);
    EXPECT_EQ(unread.len, 0);
    // A status of 503 makes the call itself fail, unlike the unreadable body before it.
    EXPECT_FALSE(TheDataReward().GetItem(kUser, 3, unread, &m_player, server.Url("/fail/").c_str(), &readable));
}

TEST_F(DataClients, AcceptanceSendsTheEncodedRemark)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) {
        return Json("{\"ret\":1,\"session\":\"s\",\"message\":\"" + Utf8("领取成功！") +
                    "\",\"url\":\"http://127.0.0.1/p.htm\"}");
    });
    const std::string base = server.Url("/reward/");
    sAcceptRewardResponse reply;
    // How the arguments reach the body: 2 is type, 201 rewardid, 1 remarktype and 10 deviceid. An
    // empty remark is encoded and sent as well, not left out.
    ASSERT_TRUE(TheDataReward().AcceptReward(kUser, 2, 201, 1, "", 10, reply, &m_player, base.c_str()));
    EXPECT_EQ(reply.ret, 1);
    EXPECT_STREQ(reply.message, "领取成功！");
    EXPECT_STREQ(reply.url, "http://127.0.0.1/p.htm");
    ASSERT_TRUE(TheDataReward().AcceptReward(kUser, 3, 301, 1, "北京市海淀区", 10, reply, &m_player, base.c_str()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/reward/AcceptRewardOrder");
    EXPECT_EQ(requests[0].body,
              "{\"deviceid\":10,\"remark\":\"Fitu4pAloQw%3D%0A\",\"remarktype\":1,\"rewardid\":201,"
              "\"session\":\"S10001\",\"ticket\":\"0000000100abcdef\",\"type\":2,\"uid\":10001}\n");
    // Only the remark is compared here, since the first request has already checked the other keys
    // and their order.
    EXPECT_NE(requests[1].body.find("\"remark\":\"pp79Y97vyiZh4eBxZnZNfg%3D%3D%0A\""), std::string::npos);

    // A remark too long for the request is refused before anything is sent.
    EXPECT_FALSE(TheDataReward().AcceptReward(kUser, 2, 201, 1, std::string(2000, 'a').c_str(), 10, reply, &m_player,
                                              base.c_str()));
    // Still the two requests from before, so the refused call did not reach the server.
    EXPECT_EQ(server.Requests().size(), 2u);
}

// ---- texts whose characters have an ASCII delimiter as second byte ----

TEST_F(DataClients, RepliesKeepEveryDoubleByteCharacterWhole)
{
    // Declared before the server, which reads it by reference, so that it is destroyed after it.
    std::string reply;
    CHttpServerDouble server([&reply](const CHttpServerDouble::Request&) { return Json(reply); });
    const std::string base = server.Url("/api/");
    // The second byte of a GBK character can equal an ASCII character such as the backslash
    // (0x5C). A reader that goes byte by byte could take it for an escape or the end of a text, so
    // each text is sent as UTF-8 and compared with its GBK form.
    const std::vector<testsupport::TDelimiterText> texts = testsupport::DelimiterTexts();

    reply = "[";
    // Puts every text into one array as well, so that a text read wrongly would also disturb the
    // tasks after it. Task ids run from 1; the comma goes before each entry but the first.
    for (size_t n = 0; n < texts.size(); ++n)
        reply += (n ? ",{\"taskid\":" : "{\"taskid\":") + std::to_string(n + 1) + ",\"taskdes\":\"" +
                 texts[n].Utf8InJson() + "\"}";
    reply += "]";
    CTaskList list;
    BOOL readable = FALSE;
    ASSERT_TRUE(TheDataTask().GetTaskList(259003, list, &m_player, base.c_str(), &readable));
    EXPECT_TRUE(readable);
    ASSERT_EQ(list.GetCount(), static_cast<int>(texts.size()));
    for (size_t n = 0; n < texts.size(); ++n) EXPECT_EQ(texts[n].gbk, list[static_cast<int>(n)].taskdes.GetString()) << texts[n].label;

    for (const testsupport::TDelimiterText& t : texts) {
        SCOPED_TRACE(t.label);
        const std::string text = "\"" + t.Utf8InJson() + "\"";
        // The same text stands in the reply and in the nested item, so both levels are checked
        // with one claim.
        reply = "{\"re\":1,\"text\":" + text + ",\"item\":{\"taskid\":9,\"taskdes\":" + text + "}}";
        tagDrawAwardReply claim;
        ASSERT_TRUE(TheDataTask().DrawAward(9, claim, &m_player, base.c_str()));
        EXPECT_EQ(t.gbk, claim.text.GetString());
        EXPECT_EQ(t.gbk, claim.next.taskdes.GetString());

        // The numbers after each text must still be read: a text that broke the reading would
        // leave them zero.
        reply = "{\"len\":1,\"session\":\"s\",\"i\":[{\"cid\":1,\"award\":" + text + ",\"title\":" + text +
                ",\"total\":500}]}";
        sGetTotalResponse totals;
        ASSERT_TRUE(TheDataReward().GetTotal(kUser, base.c_str(), totals, &m_player, &readable));
        EXPECT_TRUE(readable);
        EXPECT_EQ(totals.len, 1);
        EXPECT_EQ(t.gbk, totals.i[0].award);
        EXPECT_EQ(t.gbk, totals.i[0].title);
        EXPECT_EQ(totals.i[0].total, 500);

        // detail is placed before id and count for the same reason: count 2 can be read only if
        // the text ended where it should.
        reply = "{\"len\":1,\"i\":[{\"detail\":" + text + ",\"id\":301,\"count\":2}]}";
        sGetItemResponse items;
        ASSERT_TRUE(TheDataReward().GetItem(kUser, 1, items, &m_player, base.c_str(), &readable));
        EXPECT_TRUE(readable);
        EXPECT_EQ(t.gbk, items.i[0].detail);
        EXPECT_EQ(items.i[0].count, 2);

        // ret follows the message here, so reading 1 shows that the reader got past the text.
        reply = "{\"message\":" + text + ",\"ret\":1,\"url\":\"\"}";
        sAcceptRewardResponse accepted;
        ASSERT_TRUE(TheDataReward().AcceptReward(kUser, 1, 301, 0, "", 10, accepted, &m_player, base.c_str()));
        EXPECT_EQ(t.gbk, accepted.message.GetString());
        EXPECT_EQ(accepted.ret, 1);
    }
}

}  // namespace
