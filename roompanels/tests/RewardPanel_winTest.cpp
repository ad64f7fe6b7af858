// The reward panel under Wine: filling from a fetch's records and from whole fetches against the
// reward service double (each type's list read, refused or unreadable), the state texts,
// acceptances through the double (with and without a remark, with a page offered), and a view
// closed while an acceptance runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BoxDriver_win.h"
#include "DataTask_win.h"
#include "FetchWorkers_win.h"
#include "HttpServerDouble.h"
#include "RewardPanel_win.h"
#include "platform/CodePage.h"
#include "roompanels/SideMessages.h"
#include "support/FakePlayer_win.h"
#include "support/PanelTestSupport_win.h"
#include "support/SideTestSupport_win.h"
#include "testsupport/HostileAddresses.h"
#include "testsupport/ShellLaunches.h"

namespace {

using namespace roompanels;

// The literals here are GBK bytes while the service's JSON is UTF-8, so a Chinese text goes
// through this before it enters a reply body.
std::string Utf8(const char* text) { return platform::AnsiToUtf8(text).str(); }

// A GBK text as a JSON string's content (UTF-8, quotes, backslashes and controls escaped).
std::string JsonText(const char* text)
{
    // The text is converted before it is escaped: the second byte of a GBK character can equal a
    // backslash, and escaping the GBK bytes would split such a character. In UTF-8 each byte of a
    // multi-byte character is 0x80 or more, so the tests below match real quotes, backslashes and
    // controls. The loop variable is unsigned for the same reason: as a signed char those bytes
    // would be negative and count as below 0x20.
    std::string out;
    for (unsigned char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The message and the url are pasted in without JSON escaping, so a caller passes only texts free
// of quotes, backslashes and controls. Addresses that may hold those are built with JsonText
// instead.
CHttpServerDouble::Reply Accepted(int ret, const char* message, const std::string& url = "")
{
    CHttpServerDouble::Reply reply;
    reply.body = "{\"ret\":" + std::to_string(ret) + ",\"session\":\"s\",\"message\":\"" + Utf8(message) +
                 "\",\"url\":\"" + url + "\"}";
    return reply;
}

// An acceptance the reward service answers (ret 1) only once the server's stalls are released.
CHttpServerDouble::Reply StalledAcceptance(const CHttpServerDouble::Request&)
{
    // With the reply held from its start, the request has arrived but the exchange cannot end.
    // That leaves a test time to refill or close the panel before it calls ReleaseStalls.
    CHttpServerDouble::Reply reply = Accepted(1, "领取成功！");
    reply.stallAt = 0;
    return reply;
}

// The first number is the type, the second the total that waits, the third the accept type. The
// four rows cover the accept types: 1 has no button, 2 and 3 accept on the click, 4 asks for a
// remark first.
const TotalsEntry kSilver{1, 12345, 2, 0, "银子", "两", ""};
const TotalsEntry kPhone{2, 50, 4, 1, "话费", "元", "请输入手机号码："};
const TotalsEntry kPrize{3, 1, 3, 0, "实物奖品", "件", ""};
const TotalsEntry kPoints{4, 30, 1, 0, "比赛积分", "分", ""};

// Gives each test a visible panel inside a recording view, with a player and a list of what was
// opened through the shell. A test fills the panel, clicks a claim button and pumps messages until
// the exchange and its reply box are done.
class RewardPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The limit is set on the class and not on one task, so it would outlast the test;
        // TearDown sets it back to 0.
        CDataTask::SetExchangeTimeout(3000);
        m_launches.Clear();
        m_view.reset(new CRecordingView);
        ASSERT_TRUE(m_panel.Create(WS_VISIBLE, CRect(0, 0, 280, 500), m_view.get(), 403));
        // No exchange is meant to use this base: each test that starts one first calls SetSource
        // with its own server's address.
        m_panel.SetSource(&m_player, "http://127.0.0.1:1/reward/");
        // Shown without activation, so a test run does not take the focus from another window.
        m_view->ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        // The panel goes before the view that is its parent, and the workers are waited for last,
        // so none runs on into the next test. AViewClosedWhileAnAcceptanceRuns has done the first
        // two steps already and passes through them a second time.
        m_panel.DestroyWindow();
        m_view.reset();
        EXPECT_TRUE(WaitForSideWorkers());
        CDataTask::SetExchangeTimeout(0);
    }

    // Fills the panel with the types and one items record per type that has items.
    void Fill(const std::vector<TotalsEntry>& entries, const std::vector<std::pair<int, std::vector<ItemEntry>>>& items)
    {
        // The totals and the records are locals that end with this helper, while the tests read
        // the panel afterwards; what the panel shows must therefore be its own by the time Fill
        // returns. Fill returns 1 even when no box results, since the fetch itself succeeded.
        const sGetTotalResponse totals = MakeTotals(entries);
        CItemRecords records;
        for (const auto& type : items) records.Add(MakeItems(type.first, type.second));
        EXPECT_EQ(m_panel.Fill(&totals, records.Get()), 1);
    }

    // Fills the panel with one silver row and accepts it against the server; returns once the
    // request came.
    void AcceptTheSilverRow(CHttpServerDouble& server)
    {
        // The source is set before the click, because the click is what starts the exchange.
        m_panel.SetSource(&m_player, server.Url("/reward/").c_str());
        Fill({kSilver}, {{1, {{101, 5000, "a"}}}});
        ClickClaim(0, 0);
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well. One counted request shows that the exchange is
        // under way; with StalledAcceptance it is still unanswered then.
        ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    }

    // The box number is the position in m_Boxes, which follows the order of the items records and
    // not the type number. The click lands on the centre of the claim rectangle even for a row
    // without a button, which lets a test show that such a click does nothing.
    void ClickClaim(int box, int row)
    {
        CRewardBox* target = m_panel.m_Boxes[box];
        const POINT at = Centre(target->ClaimRect(row));
        ClickClient(target->m_hWnd, at.x, at.y);
    }

    // The panel is given this object's address, so it is declared before the panel and thereby
    // destroyed after it.
    CFakePlayer m_player{10001, "S10001", 0x1, 0x2};
    std::unique_ptr<CRecordingView> m_view;
    CRewardPanel m_panel;
    CShellLaunches m_launches;
};

TEST_F(RewardPanelTest, OneBoxPerTypeWithItsRowsInTheItemsOrder)
{
    // The totals name silver first but the items records name phone credit first, and the boxes
    // follow the records: phone credit is box 0 and silver box 1.
    Fill({kSilver, kPhone}, {{2, {{201, 50, "话费50元"}}}, {1, {{101, 5000, "比赛第3名奖励"}, {102, 7345, "每日登录奖励"}}}});
    EXPECT_EQ(m_panel.GetState(), CRewardPanel::kBoxes);
    ASSERT_EQ(m_panel.m_Boxes.GetCount(), 2);
    CRewardBox* phone = m_panel.m_Boxes[0];
    CRewardBox* silver = m_panel.m_Boxes[1];
    EXPECT_EQ(phone->m_nIndex, 0);
    EXPECT_EQ(silver->m_nIndex, 1);
    CString title;
    silver->GetWindowText(title);
    // The amount is the type's total of 12345, cut to one digit of ten thousands.
    EXPECT_STREQ(title, "银子奖励总计:1.2万两");
    phone->GetWindowText(title);
    EXPECT_STREQ(title, "话费奖励总计:50元");
    ASSERT_EQ(silver->m_Items.GetCount(), 2);
    EXPECT_EQ(silver->m_Items[1].id, 102);
    EXPECT_EQ(silver->m_Items[1].cid, 1);
    EXPECT_NE(std::string(silver->m_Items[0].text.GetString()).find("比赛第3名奖励"), std::string::npos);
    EXPECT_STREQ(phone->m_Items[0].title, "请输入手机号码：");
    // Content height: 12, each row's text and 12 after it; the boxes stacked with gaps of 4.
    const int rowHeight = silver->m_Items[0].height;
    // Checked on its own because the sums below would also hold for rows of height 0.
    EXPECT_GT(rowHeight, 0);
    EXPECT_EQ(silver->GetContentHeight(), 12 + silver->m_Items[0].height + 12 + silver->m_Items[1].height + 12);
    EXPECT_EQ(TopInParent(phone->m_hWnd), 4);
    EXPECT_EQ(TopInParent(silver->m_hWnd), 4 + phone->GetHeight() + 4);
    EXPECT_EQ(m_panel.GetTotalHeight(), 4 + phone->GetHeight() + 4 + silver->GetHeight() + 4);
}

TEST_F(RewardPanelTest, FetchResultsWithoutBoxes)
{
    // The record still holds a valid silver entry; only the count is replaced by the failure mark.
    // Fill has to go by the mark, return 0 and leave the entry alone.
    sGetTotalResponse failed = MakeTotals({kSilver});
    failed.len = kRewardFetchFailed;
    EXPECT_EQ(m_panel.Fill(&failed, nullptr), 0);
    EXPECT_EQ(m_panel.GetState(), CRewardPanel::kFailed);

    Fill({kSilver}, {});
    EXPECT_EQ(m_panel.GetState(), CRewardPanel::kEmpty) << "no items record";
    // Type 9 has an item but no totals entry, so there is no award or unit to title a box with,
    // and none is made.
    Fill({kSilver}, {{9, {{901, 1, "x"}}}});
    EXPECT_EQ(m_panel.GetState(), CRewardPanel::kEmpty) << "items of a type the totals do not list";
    EXPECT_EQ(m_panel.m_Boxes.GetCount(), 0);
}

// How the reward service answers a type's list in FetchedListsShowWhatWasRead.
enum class ListReply { Read, Empty, PastTheBound, NotJson, Status500 };

// Builds one list reply for a type. The item's id is the type times 100 plus 1, so type 2 gets
// 201.
CHttpServerDouble::Reply ItemsReply(int type, ListReply kind)
{
    CHttpServerDouble::Reply reply;
    // The item is left open inside its detail string, so that a case can append a text of its own
    // length before closing the quotes and brackets.
    const std::string item = "{\"id\":" + std::to_string(type * 100 + 1) + ",\"type\":" + std::to_string(type) +
                             ",\"count\":5,\"time\":0,\"gettime\":0,\"detail\":\"";
    switch (kind) {
    case ListReply::Read:
        reply.body = "{\"len\":1,\"session\":\"s\",\"i\":[" + item + "x\"}]}";
        break;
    case ListReply::Empty:
        reply.body = "{\"len\":0,\"session\":\"s\",\"i\":[]}";
        break;
    case ListReply::PastTheBound:  // well-formed, but longer than the 64 KiB a list may take
        // 70 * 1024 is 71680 bytes of detail alone, past the 65536 a list may take. As the JSON is
        // valid, only the length can be the reason the list is dropped.
        reply.body = "{\"len\":1,\"session\":\"s\",\"i\":[" + item + std::string(70 * 1024, 'x') + "\"}]}";
        break;
    case ListReply::NotJson:
        reply.body = "<html/>";
        break;
    case ListReply::Status500:
        // The body stays empty here; the status alone has to mark the list as unread.
        reply.status = 500;
        break;
    }
    return reply;
}

// A fetch through the worker into the panel: the totals list silver (type 1) and phone credit
// (type 2), waiting or not, and the service answers each type's list as the row says. A list
// that could not be read drops its type; when types wait and no list could be read, the panel
// says the fetch failed rather than that nothing waits.
TEST_F(RewardPanelTest, FetchedListsShowWhatWasRead)
{
    // Failed and empty are kept apart by whether a list was read: two lists read with no items
    // give kEmpty, two unread lists give kFailed, and one readable list is enough for kBoxes.
    const struct {
        const char* label;
        bool waiting;
        ListReply silver, phone;
        int state;
        std::vector<int> boxes;  // the boxes' types, in order
    } rows[] = {
        {"both lists read", true, ListReply::Read, ListReply::Read, CRewardPanel::kBoxes, {1, 2}},
        {"one list past its bound", true, ListReply::Read, ListReply::PastTheBound, CRewardPanel::kBoxes, {1}},
        {"one list not JSON", true, ListReply::NotJson, ListReply::Read, CRewardPanel::kBoxes, {2}},
        {"one list refused with status 500", true, ListReply::Status500, ListReply::Read, CRewardPanel::kBoxes, {2}},
        {"every list past its bound", true, ListReply::PastTheBound, ListReply::PastTheBound, CRewardPanel::kFailed,
         {}},
        {"every list unreadable", true, ListReply::NotJson, ListReply::Status500, CRewardPanel::kFailed, {}},
        {"lists read, with no items", true, ListReply::Empty, ListReply::Empty, CRewardPanel::kEmpty, {}},
        {"nothing waits: no list asked for", false, ListReply::Read, ListReply::Read, CRewardPanel::kEmpty, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row has its own server, so the request count at the end starts from zero. The
        // handler refers to the row, which outlives the server declared inside the loop body.
        CHttpServerDouble server([&row](const CHttpServerDouble::Request& request) {
            if (request.path.find("GetTotalOrder") != std::string::npos) {
                // A total of 0 for both types means nothing waits, and the worker then asks for no
                // list at all.
                const std::string total = row.waiting ? "1" : "0";
                CHttpServerDouble::Reply reply;
                reply.body = "{\"len\":2,\"session\":\"s\",\"i\":[{\"cid\":1,\"total\":" + total +
                             ",\"accepttype\":2,\"award\":\"" + Utf8("银子") + "\"},{\"cid\":2,\"total\":" + total +
                             ",\"accepttype\":4,\"award\":\"" + Utf8("话费") + "\"}]}";
                return reply;
            }
            // The totals name only types 1 and 2, so a list request that does not ask for type 1
            // is the one for type 2.
            const bool silver = request.body.find("\"type\":1") != std::string::npos;
            return silver ? ItemsReply(1, row.silver) : ItemsReply(2, row.phone);
        });
        // Kept in a named string because source.base is only a pointer into it and the fetch runs
        // on after StartRewardFetch returns.
        const std::string base = server.Url("/reward/");
        int loaded = 0;
        // The worker's result reaches the view as a message with the totals in wParam and the
        // items records in lParam. The handler passes both to Fill and returns its result; other
        // messages are answered with 1.
        m_view->SetHandler([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message != WM_SIDE_REWARDS_LOADED) return 1;
            ++loaded;
            return m_panel.Fill(reinterpret_cast<const sGetTotalResponse*>(wParam),
                                reinterpret_cast<const CArrayTemplate<sGetItemResponse*>*>(lParam));
        });
        m_panel.SetSource(&m_player, base.c_str());
        // Each row starts from the loading state without boxes, so a state or box left by the row
        // before cannot make a check pass.
        m_panel.SetState(CRewardPanel::kLoading);
        m_panel.Clear();
        tagFetchSource source;
        source.view = m_view->Token();
        source.player = &m_player;
        source.base = base.c_str();
        ASSERT_TRUE(StartRewardFetch(source));
        ASSERT_TRUE(PumpUntil([&] { return loaded == 1; }));
        // The workers are waited for before the iteration ends, because the server and the base
        // string end with it.
        ASSERT_TRUE(WaitForSideWorkers());
        // The handler holds a reference to loaded, which ends with this iteration, so it must not
        // stay set on the view.
        m_view->SetHandler(nullptr);
        EXPECT_EQ(m_panel.GetState(), row.state);
        std::vector<int> boxes;
        for (int n = 0; n < m_panel.m_Boxes.GetCount(); ++n) boxes.push_back(m_panel.m_Boxes[n]->m_nCid);
        EXPECT_EQ(boxes, row.boxes);
        // With types waiting there are three requests, the totals and two lists, whether or not
        // the lists could be read; with nothing waiting there is the totals request alone.
        EXPECT_EQ(server.Requests().size(), row.waiting ? 3u : 1u) << "the totals, then one list per waiting type";
    }
}

TEST_F(RewardPanelTest, TotalsCount20IsHandledAs16)
{
    std::vector<TotalsEntry> entries;
    for (int n = 0; n < 16; ++n) entries.push_back({100 + n, 1, 2, 0, "银子", "两", ""});
    // Sixteen entries with types 100 to 115, under a count that claims twenty. The items belong to
    // type 115, the last real entry, so a box appears only if the count is cut to 16 and not
    // rejected or cut shorter.
    sGetTotalResponse totals = MakeTotals(entries, 20);
    CItemRecords records;
    records.Add(MakeItems(115, {{1, 1, "last entry"}}));
    EXPECT_EQ(m_panel.Fill(&totals, records.Get()), 1);
    ASSERT_EQ(m_panel.m_Boxes.GetCount(), 1);
    EXPECT_EQ(m_panel.m_Boxes[0]->m_nCid, 115);
}

TEST_F(RewardPanelTest, AcceptingTheOnlyRowCollapsesItsBoxAndTheOthersMoveUp)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) { return Accepted(1, "领取成功！"); });
    m_panel.SetSource(&m_player, server.Url("/reward/").c_str());
    Fill({kSilver, kPrize}, {{1, {{101, 5000, "a"}}}, {3, {{301, 1, "b"}, {302, 1, "c"}}}});
    CRewardBox* silver = m_panel.m_Boxes[0];
    CRewardBox* prize = m_panel.m_Boxes[1];
    // Both values are taken before the click, since the acceptance changes the layout they are
    // compared with.
    const int prizeTop = TopInParent(prize->m_hWnd);
    const int silverHeight = silver->GetHeight();

    // The script is in place before the click, so it is ready whenever the reply box with this
    // title comes up; it then presses Enter in it.
    CModalScript answer("提示消息", {[](HWND box) {
                                        PressKey(box, VK_RETURN);
                                        return true;
                                    }});
    ClickClaim(0, 0);
    // Two things have to end: the reply box has been answered, and the panel counts no running
    // exchange. Only then are the rows and heights below final.
    ASSERT_TRUE(PumpUntil([&] { return answer.Finished() && m_panel.PendingExchanges() == 0; }));
    EXPECT_FALSE(silver->IsExpanded());
    // The emptied box stays in m_Boxes with height 0, so the prize box keeps its index 1 for the
    // second click.
    EXPECT_EQ(silver->GetHeight(), 0);
    EXPECT_EQ(silver->m_Items.GetCount(), 0);
    CString title;
    silver->GetWindowText(title);
    // The accepted 5000 leaves the total: 12345 - 5000 = 7345, which is under ten thousand and so
    // is written out in full.
    EXPECT_STREQ(title, "银子奖励总计:7345两");
    // The prize box rises by the silver box's height only. The gaps of 4 above and below the
    // collapsed box both stay, which puts the prize box at 8.
    EXPECT_EQ(TopInParent(prize->m_hWnd), prizeTop - silverHeight);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("\"rewardid\":101"), std::string::npos);
    EXPECT_NE(requests[0].body.find("\"type\":1"), std::string::npos);

    // Of two rows, one goes and the box shrinks by it.
    const int before = prize->GetContentHeight();
    const int rowHeight = prize->m_Items[0].height;
    CModalScript again("提示消息", {[](HWND box) {
                                       PressKey(box, VK_RETURN);
                                       return true;
                                   }});
    ClickClaim(1, 0);
    ASSERT_TRUE(PumpUntil([&] { return again.Finished() && m_panel.PendingExchanges() == 0; }));
    // A row takes its text height and the 12 after it along when it goes.
    EXPECT_EQ(prize->GetContentHeight(), before - rowHeight - 12);
    ASSERT_EQ(prize->m_Items.GetCount(), 1);
    // Row 301 was accepted, so 302 has moved up to index 0.
    EXPECT_EQ(prize->m_Items[0].id, 302);
}

// An acceptance answered after the panel was filled again was for boxes that are gone: it takes
// no row of the new fill away, and its reply still shows.
TEST_F(RewardPanelTest, AnAcceptanceAnsweredAfterARefillTakesNoRowAway)
{
    CHttpServerDouble server(StalledAcceptance);
    ASSERT_NO_FATAL_FAILURE(AcceptTheSilverRow(server));
    // The new fill has the same type and the same row id as the one being accepted. Matching the
    // late answer by ids alone would remove this row, so the test fails unless the answer is tied
    // to the old boxes.
    Fill({kSilver}, {{1, {{101, 5000, "a"}}}});
    CModalScript answer("提示消息", {[](HWND box) {
                                        PressKey(box, VK_RETURN);
                                        return true;
                                    }});
    server.ReleaseStalls();
    ASSERT_TRUE(PumpUntil([&] { return answer.Finished() && m_panel.PendingExchanges() == 0; }));
    ASSERT_EQ(m_panel.m_Boxes.GetCount(), 1);
    EXPECT_EQ(m_panel.m_Boxes[0]->m_Items.GetCount(), 1);
    CString title;
    m_panel.m_Boxes[0]->GetWindowText(title);
    // The title still counts the full 12345; the late answer has not taken 5000 off the new total
    // either.
    EXPECT_STREQ(title, "银子奖励总计:1.2万两");
}

TEST_F(RewardPanelTest, AcceptTypeDecidesTheButtonAndTheClick)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) { return Accepted(0, "不能领取"); });
    m_panel.SetSource(&m_player, server.Url("/reward/").c_str());
    Fill({kPoints, kPrize}, {{4, {{401, 30, "points"}}}, {3, {{301, 1, "prize"}}}});
    // Type 1: no button, and a click where one would be does nothing.
    ClickClaim(0, 0);
    // The count is read straight after the click, with no messages pumped between; the same read
    // after the prize click below gives 1, so an exchange would show here.
    EXPECT_EQ(m_panel.PendingExchanges(), 0);
    EXPECT_EQ(m_panel.m_Boxes[0]->HitClaimButton(Centre(m_panel.m_Boxes[0]->ClaimRect(0))), -1);
    // Type 3: the click accepts; a refusal (ret 0) leaves the row and shows the reply.
    CModalScript answer("提示消息", {[](HWND box) {
                                        PressKey(box, VK_RETURN);
                                        return true;
                                    }});
    ClickClaim(1, 0);
    EXPECT_EQ(m_panel.PendingExchanges(), 1);
    ASSERT_TRUE(PumpUntil([&] { return answer.Finished() && m_panel.PendingExchanges() == 0; }));
    EXPECT_EQ(m_panel.m_Boxes[1]->m_Items.GetCount(), 1);
    // The single request is the prize's; the click on the points row sent nothing.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(RewardPanelTest, AnOfferedPageOpensOnOkAndOnlyWhenItIsAWebAddress)
{
    std::string url = "http://127.0.0.1/reward/accepted.htm?id=101";
    // The handler refers to url and reads it at each request, so the loop can change the offered
    // page without starting another server.
    CHttpServerDouble server([&url](const CHttpServerDouble::Request&) { return Accepted(1, "领取成功！", url); });
    m_panel.SetSource(&m_player, server.Url("/reward/").c_str());
    // Enter accepts the offer and opens the page, Escape declines it, and a file address is not
    // opened even on Enter.
    const struct {
        std::string url;
        UINT key;
        size_t opened;
    } cases[] = {
        {"http://127.0.0.1/reward/accepted.htm?id=101", VK_RETURN, 1},
        {"http://127.0.0.1/reward/accepted.htm?id=101", VK_ESCAPE, 0},
        {"file:///C:/windows/notepad.exe", VK_RETURN, 0},
    };
    for (const auto& c : cases) {
        url = c.url;
        m_launches.Clear();
        // Filled anew for each case, since the acceptance before it took the only row away.
        Fill({kSilver}, {{1, {{101, 5000, "a"}}}});
        const UINT key = c.key;
        CModalScript answer("提示消息", {[key](HWND box) {
                                            PressKey(box, key);
                                            return true;
                                        }});
        ClickClaim(0, 0);
        ASSERT_TRUE(PumpUntil([&] { return answer.Finished() && m_panel.PendingExchanges() == 0; })) << c.url;
        // The condition never holds, so this pumps messages for the full 200 ms. A launch that
        // comes after the box has closed is still counted, and a case expecting none has had time
        // to show one.
        PumpUntil([] { return false; }, 200);
        EXPECT_EQ(m_launches.Opened().size(), c.opened) << c.url;
    }
}

// The page an acceptance offers comes from the reward service: OK hands the shell what the
// address rule makes of it, or nothing.
TEST_F(RewardPanelTest, AnOfferedPageReachesTheShellOnlyThroughTheAddressRule)
{
    const char* url = "";
    CHttpServerDouble server([&url](const CHttpServerDouble::Request&) {
        CHttpServerDouble::Reply reply;
        // The address goes through JsonText, so quotes, backslashes and control characters in it
        // reach the panel unchanged and do not break the JSON around them.
        reply.body = "{\"ret\":1,\"session\":\"s\",\"message\":\"" + Utf8("领取成功！") + "\",\"url\":\"" +
                     JsonText(url) + "\"}";
        return reply;
    });
    m_panel.SetSource(&m_player, server.Url("/reward/").c_str());
    for (const HostileAddress& row : kHostileAddresses) {
        SCOPED_TRACE(row.label);
        url = row.text;
        m_launches.Clear();
        Fill({kSilver}, {{1, {{101, 5000, "a"}}}});
        CModalScript answer("提示消息", {[](HWND box) {
                                            PressKey(box, VK_RETURN);
                                            return true;
                                        }});
        ClickClaim(0, 0);
        ASSERT_TRUE(PumpUntil([&] { return answer.Finished() && m_panel.PendingExchanges() == 0; }));
        PumpUntil([] { return false; }, 100);
        // A row whose opened is null expects no launch at all; otherwise exactly one launch is
        // expected, with the address in the form given by opened, which need not be the text that
        // was offered.
        EXPECT_EQ(row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{}, m_launches.Opened());
    }
}

// The remark dialog runs before the exchange; its text goes enciphered.
TEST_F(RewardPanelTest, ARemarkIsAskedWhereTheTypeWantsOne)
{
    CHttpServerDouble server([](const CHttpServerDouble::Request&) { return Accepted(1, "领取成功！"); });
    m_panel.SetSource(&m_player, server.Url("/reward/").c_str());
    // Phone credit has accept type 4, the one that asks for a remark before anything is sent.
    Fill({kPhone}, {{2, {{201, 50, "phone"}}}});
    {
        // The dialog runs inside ClickClaim, so the script has to exist before the click, and it
        // is finished when the click returns. The command is posted and not sent, which lets the
        // script return before the dialog handles it.
        CModalScript cancel("备注信息", {[](HWND dialog) {
                                           ::PostMessageA(dialog, WM_COMMAND, 6072, 0);
                                           return true;
                                       }});
        ClickClaim(0, 0);
        EXPECT_TRUE(cancel.Finished());
    }
    EXPECT_EQ(m_panel.PendingExchanges(), 0) << "cancelled: nothing accepted";
    // This time the script fills the text field, 6070, and then gives the confirming command,
    // 6071, where the first script gave 6072 to cancel.
    CModalScript remark("备注信息", {[](HWND dialog) {
                                       ::SetDlgItemTextA(dialog, 6070, " ");
                                       ::PostMessageA(dialog, WM_COMMAND, 6071, 0);
                                       return true;
                                   }});
    ClickClaim(0, 0);
    ASSERT_TRUE(remark.Finished());
    CModalScript answer("提示消息", {[](HWND box) {
                                        PressKey(box, VK_RETURN);
                                        return true;
                                    }});
    ASSERT_TRUE(PumpUntil([&] { return answer.Finished() && m_panel.PendingExchanges() == 0; }));
    const auto requests = server.Requests();
    // One request in all: the cancelled dialog sent nothing to the service.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("\"remark\":\"R10KA8KUG7w%3D%0A\""), std::string::npos) << requests[0].body;
    EXPECT_NE(requests[0].body.find("\"remarktype\":1"), std::string::npos);
}

TEST_F(RewardPanelTest, AViewClosedWhileAnAcceptanceRuns)
{
    CHttpServerDouble server(StalledAcceptance);
    ASSERT_NO_FATAL_FAILURE(AcceptTheSilverRow(server));
    // The order matters: the panel and its view go while the answer is still held back, and only
    // then is it released, so the worker finishes with no window left to report to.
    m_panel.DestroyWindow();
    m_view.reset();
    server.ReleaseStalls();
    ASSERT_TRUE(WaitForSideWorkers());
    // Pumps for 300 ms after the workers have ended, so that a message already posted would still
    // be handled and could bring up the reply box the next line looks for.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(FindThreadWindow("提示消息"), nullptr) << "no reply shown for a panel that went";
}

TEST_F(RewardPanelTest, StateTextsArePaintedInsteadOfBoxes)
{
    m_panel.SetState(CRewardPanel::kEmpty);
    m_panel.UpdateWindow();
    CBitmapDC picture;
    ASSERT_TRUE(CaptureWindowTree(m_panel.m_hWnd, picture));
    SaveScreenshot(picture, "reward_panel_empty.png");
    // The two lines of the empty text leave dark pixels around the middle, none in the corners.
    int dark = 0;
    // The rows from 200 to 269 lie around the middle of the 500 pixel high panel, where the text
    // is painted; a pixel counts as dark when its lowest colour byte is under 0x60.
    for (int y = 200; y < 270; ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if ((Rgb(picture, x, y) & 0xFF) < 0x60) ++dark;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(Rgb(picture, 5, 5), 0xDDEAF2u);
}

TEST_F(RewardPanelTest, Screenshot)
{
    // The items are in the same order as the totals, so box 0 is silver and box 3 the points, as
    // the loop at the end relies on. The second silver row has a long text.
    Fill({kSilver, kPhone, kPrize, kPoints},
         {{1, {{101, 5000, "比赛第3名奖励"}, {102, 7345, "每日登录奖励，连续登录7天可获得额外奖励"}}},
          {2, {{201, 50, "话费充值卡50元"}}},
          {3, {{301, 1, "比赛纪念T恤"}}},
          {4, {{401, 30, "周赛积分"}}}});
    m_panel.UpdateWindow();
    // UpdateWindow paints only the window it is called for, so each box needs its own call before
    // the picture is taken.
    for (int n = 0; n < m_panel.m_Boxes.GetCount(); ++n) m_panel.m_Boxes[n]->UpdateWindow();
    CBitmapDC picture;
    ASSERT_TRUE(CaptureWindowTree(m_panel.m_hWnd, picture));
    EXPECT_TRUE(SaveScreenshot(picture, "reward_panel.png"));
    // The silver row shows its button; the points row (type 1) shows none where it would be.
    for (int n : {0, 3}) {
        CRewardBox* box = m_panel.m_Boxes[n];
        // The rectangle is in the box's coordinates and the picture in the panel's, so both
        // corners are mapped before a pixel is read.
        RECT button = box->ClaimRect(0);
        ::MapWindowPoints(box->m_hWnd, m_panel.m_hWnd, reinterpret_cast<POINT*>(&button), 2);
        const POINT at = Centre(button);
        // The colour 0xE7E7E7 must be found 20 pixels left of the centre in the points box and
        // must not be found there in the silver box, where the button covers it.
        EXPECT_EQ(Rgb(picture, at.x - 20, at.y) == 0xE7E7E7u, n == 3) << n;
    }
}

}  // namespace
