// The room lists on a window of their own: groups and rows of every kind, the presses, and the
// match rows against a web double (replies of each kind, malformed ones, rows deleted or asked
// again while their request runs).
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpServerDouble.h"
#include "HallTestHost_win.h"
#include "RoomContainer_win.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"

namespace {

// A game of the test's own, as the server tree hands out.
class CTestGame : public tagNode_Attrib {
public:
    CTestGame(DWORD id, const char* name) : m_name(name) { dwGameID = id; }
    CString* GetName(CString* out) const override
    {
        if (out) *out = m_name;
        return out;
    }
    tagServerItem& AddRoom(DWORD id, const char* name, BYTE matchState = 0, BYTE kind = 0)
    {
        m_rooms.push_back(std::make_unique<tagServerItem>());
        tagServerItem& room = *m_rooms.back();
        room.dwServerID = id;
        room.strName = name;
        room.cbMatchState = matchState;
        room.cbKind = kind;
        room.nCapacity = 100;
        room.nOnline = 10;
        room.strColumn2 = "二";
        room.strColumn3 = "三";
        rooms.Add(&room);
        return room;
    }

private:
    CString m_name;
    std::vector<std::unique_ptr<tagServerItem>> m_rooms;
};

// What the rows ask of the hall.
class CRecordingHall : public IKorvaline {
public:
    void Release() override {}
    void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
    int CreateFrame() override { return 1; }
    BOOL CreateRoom(IRoomView**, DWORD) override { return FALSE; }
    void OpenUrl(const char* text, BOOL isGameId) override { calls += std::string("OpenUrl ") + text + (isGameId ? " 1;" : " 0;"); }
    void ShowPlayerCenter(const char*) override {}
    int AddRoomTab(IRoomView*, BOOL) override { return 1; }
    BOOL CloseRoom(IRoomView*) override { return FALSE; }
    bool SetAutoSitDown(BOOL) override { return false; }
    void OnServerListEvent(int, tagNode_Attrib*) override {}
    int ShowFirstListedGame() override { return 0; }
    void EnterRoom(DWORD roomId) override { calls += "EnterRoom " + std::to_string(roomId) + ";"; }
    void ShowGameDetail(DWORD id) override { calls += "ShowGameDetail " + std::to_string(id) + ";"; }
    void RefreshMatchRow(DWORD) override {}
    int CheckGameInstall(tagNode_Attrib*) override { return 1; }
    UINT_PTR SetFrameTimer(UINT id, UINT ms) override
    {
        calls += "SetFrameTimer " + std::to_string(id) + " " + std::to_string(ms) + ";";
        return id;
    }
    void ShowBasicLivingTip(BOOL) override {}
    std::string calls;
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* manager = reinterpret_cast<CHostManagerUI*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (manager && manager->MessageHandler(message, wParam, lParam, result)) return result;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// A window with a paint manager whose root holds one room list at (321, 140, 531, 573), the
// main list's place in a frame of the design size.
class RoomLists : public HallTest {
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        WNDCLASSA type{};
        type.lpfnWndProc = &HostProc;
        type.hInstance = ::GetModuleHandleA(nullptr);
        type.lpszClassName = "RoomListsTestHost";
        ::RegisterClassA(&type);
        m_window = ::CreateWindowExA(0, "RoomListsTestHost", "lists", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 728, nullptr,
                                     nullptr, type.hInstance, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_manager = std::make_unique<CHostManagerUI>();
        m_manager->Init(m_window);
        ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_manager.get()));
        auto* root = new CContainerUI;
        root->SetPos(RECT{0, 0, 1024, 728});
        m_manager->AttachDialog(root);
        m_list = new CRoomContainer(::GetModuleHandleA(nullptr));
        root->Add(m_list);
        m_list->SetHall(&m_hall);
        m_list->SetListPos(321, 140, 531, 573);
    }
    void TearDown() override
    {
        ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        m_manager.reset();  // the list, its rows and their requests go with it
        ::DestroyWindow(m_window);
        Settings.m_strWebApi.Empty();
        HallTest::TearDown();
    }
    void Press(POINT at, UINT message)
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        ::SendMessageA(m_window, WM_MOUSEMOVE, 0, where);
        ::SendMessageA(m_window, message, MK_LBUTTON, where);
        ::SendMessageA(m_window, WM_LBUTTONUP, 0, where);
    }
    // What the system sends for a double click: a press, then the double click.
    void DoubleClick(POINT at)
    {
        Press(at, WM_LBUTTONDOWN);
        Press(at, WM_LBUTTONDBLCLK);
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static std::string Text(CLabelUI* label) { return label ? std::string(label->GetText().GetString()) : ""; }

    HWND m_window = nullptr;
    std::unique_ptr<CHostManagerUI> m_manager;
    CRoomContainer* m_list = nullptr;
    CRecordingHall m_hall;
};

TEST_F(RoomLists, GroupsAndRowsOfEveryKind)
{
    CTestGame game(12, "四川麻将");
    game.strDetailUrl = "http://127.0.0.1:9/game/12.htm";
    game.AddRoom(12001, "新手场");
    game.AddRoom(12002, "血战到底麻将大师高手对决场");  // 26 bytes: cut, with the tooltip
    game.AddRoom(12003, "说明", 0, 4);                  // a row of its name only
    game.AddRoom(12004, "维护", 0, 5);                  // not listed
    game.AddRoom(12005, "第四场");
    game.AddRoom(12006, "第五场");
    CTestGame other(15, "斗地主");
    other.AddRoom(15001, "欢乐场");

    m_list->ShowGame(&game, 3);
    ASSERT_EQ(1, m_list->GetGroupCount());
    CGameRoomUI* group = m_list->GetGroup(0);
    EXPECT_EQ(3, group->GetRowCount());
    EXPECT_EQ("四川麻将", Text(group->GetTitleLabel()));
    ASSERT_NE(nullptr, group->GetRulesLink());
    EXPECT_EQ("新手场", Text(group->GetRow(0)->GetNameLabel()));
    EXPECT_EQ("空闲", Text(group->GetRow(0)->GetColumn(4)));  // 10 of 100
    EXPECT_STREQ("Enter", group->GetRow(0)->GetButton()->GetName().GetString());
    EXPECT_EQ("血战到底麻将大..", Text(group->GetRow(1)->GetNameLabel()));
    EXPECT_STREQ("血战到底麻将大师高手对决场", group->GetRow(1)->GetNameLabel()->GetToolTip().GetString());
    EXPECT_EQ("说明", Text(group->GetRow(2)->GetNameLabel()));
    EXPECT_STREQ("Look", group->GetRow(2)->GetButton()->GetName().GetString());
    // Placed: the title at the top, rows of 32 under it, the last without a separator.
    EXPECT_EQ(145, group->GetPos().top);
    EXPECT_EQ(173, group->GetRow(0)->GetPos().top);
    EXPECT_EQ(237, group->GetRow(2)->GetPos().top);

    // A second group sits at the bottom; a closed group keeps its title only.
    m_list->AddGame(&other, 0);
    ASSERT_EQ(2, m_list->GetGroupCount());
    EXPECT_EQ(713, m_list->GetGroup(1)->GetPos().bottom);
    group->SetExpanded(FALSE);
    EXPECT_EQ(28, group->GetPos().bottom - group->GetPos().top);
    EXPECT_FALSE(group->GetRow(0)->IsVisible());
    // The arrow opens it again.
    Press(Centre(group->GetArrow()->GetPos()), WM_LBUTTONDOWN);
    EXPECT_TRUE(group->IsExpanded());
    EXPECT_TRUE(group->GetRow(0)->IsVisible());

    // Replacing the first game keeps the bottom one; the same game is not made again.
    EXPECT_TRUE(m_list->ReplaceFirstGame(0, &other));
    EXPECT_EQ(&other, m_list->GetGameAt(0));
    CGameRoomUI* first = m_list->GetGroup(0);
    EXPECT_TRUE(m_list->ReplaceFirstGame(0, &other));
    EXPECT_EQ(first, m_list->GetGroup(0));
    m_list->ClearGroups();
    EXPECT_FALSE(m_list->ReplaceFirstGame(0, &game));  // nothing after index 0: added instead
    EXPECT_EQ(1, m_list->GetGroupCount());
}

TEST_F(RoomLists, PressesEnterOrOpenTheDetailPage)
{
    CTestGame game(0, "比赛专区");
    game.strDetailUrl = "http://127.0.0.1:9/game/0.htm";
    game.AddRoom(12001, "新手场");
    game.AddRoom(150001, "每日赛", 8);
    m_list->ShowGame(&game, 0);
    CGameRoomUI* group = m_list->GetGroup(0);
    CRoomSingleRowUI* ordinary = group->GetRow(0);
    CRoomSingleRowUI* daily = group->GetRow(1);

    // The button enters, once, and arms no detail page.
    Press(Centre(ordinary->GetButton()->GetPos()), WM_LBUTTONDOWN);
    EXPECT_EQ("EnterRoom 12001;", m_hall.calls);
    m_hall.calls.clear();
    Press(Centre(daily->GetButton()->GetPos()), WM_LBUTTONDBLCLK);
    EXPECT_EQ("EnterRoom 150001;", m_hall.calls);
    EXPECT_EQ(0u, group->GetPendingDetail());

    // A double click on the button is its press and the double click that follows: one entry.
    // The next press is a click of its own again.
    for (CRoomSingleRowUI* row : {ordinary, daily}) {
        m_hall.calls.clear();
        const std::string once = "EnterRoom " + std::to_string(row->GetRoomId()) + ";";
        DoubleClick(Centre(row->GetButton()->GetPos()));
        EXPECT_EQ(once, m_hall.calls);
        EXPECT_EQ(0u, group->GetPendingDetail());
        Press(Centre(row->GetButton()->GetPos()), WM_LBUTTONDOWN);
        EXPECT_EQ(once + once, m_hall.calls);
    }
    // The double click whose press was the row's, not its button's, enters (once).
    m_hall.calls.clear();
    const RECT name = ordinary->GetNameLabel()->GetPos();
    Press(Centre(name), WM_LBUTTONDOWN);
    EXPECT_EQ("", m_hall.calls);
    Press(Centre(ordinary->GetButton()->GetPos()), WM_LBUTTONDBLCLK);
    EXPECT_EQ("EnterRoom 12001;", m_hall.calls);

    // Pressing a daily row elsewhere marks it pressed and arms the detail page.
    m_hall.calls.clear();
    const RECT row = daily->GetPos();
    Press(POINT{row.left + 60, (row.top + row.bottom) / 2}, WM_LBUTTONDOWN);
    EXPECT_EQ(CRoomSingleRowUI::STATE_PRESSED, daily->GetState());
    EXPECT_EQ("SetFrameTimer 108 500;", m_hall.calls);
    EXPECT_EQ(150001u, group->GetPendingDetail());
    // A double click comes first: it enters, and the timer finds nothing to open.
    m_hall.calls.clear();
    Press(POINT{row.left + 60, (row.top + row.bottom) / 2}, WM_LBUTTONDBLCLK);
    m_list->OpenPendingDetail();
    EXPECT_EQ("EnterRoom 150001;", m_hall.calls);
    // Pressed alone, the timer opens it.
    m_hall.calls.clear();
    Press(POINT{row.left + 60, (row.top + row.bottom) / 2}, WM_LBUTTONDOWN);
    m_list->OpenPendingDetail();
    EXPECT_EQ("SetFrameTimer 108 500;OpenUrl 150001 1;", m_hall.calls);
    // An ordinary row's press arms nothing; the other row's press ends.
    m_hall.calls.clear();
    const RECT plain = ordinary->GetPos();
    Press(POINT{plain.left + 60, (plain.top + plain.bottom) / 2}, WM_LBUTTONDOWN);
    EXPECT_EQ("", m_hall.calls);
    EXPECT_EQ(CRoomSingleRowUI::STATE_NORMAL, daily->GetState());
    // The rules link opens the game's detail.
    Press(Centre(group->GetRulesLink()->GetPos()), WM_LBUTTONDOWN);
    EXPECT_EQ("ShowGameDetail 0;", m_hall.calls);
}

// The double answers each match request from a table by room (and the matchs list by game).
class MatchRows : public RoomLists {
protected:
    void SetUp() override
    {
        RoomLists::SetUp();
        m_server = std::make_unique<CHttpServerDouble>([this](const CHttpServerDouble::Request& request) {
            return Answer(request);
        });
        Settings.m_strWebApi.Format("http://127.0.0.1:%u", static_cast<unsigned>(m_server->Port()));
    }
    void TearDown() override
    {
        RoomLists::TearDown();  // the rows' requests end before the server
        m_release = true;
        m_server.reset();
    }
    CHttpServerDouble::Reply Answer(const CHttpServerDouble::Request& request)
    {
        CHttpServerDouble::Reply reply;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_requests.push_back(request.path + " " + request.body);
            const int seen = ++m_seen[request.path];
            auto found = m_replies.find(request.path);
            reply.body = found == m_replies.end() ? "" : found->second;
            const size_t slow = request.path.find("roomId=15099");
            if (slow != std::string::npos) {
                // Rooms 150990 to 150992 answer a byte a second, 150993 and up never answer.
                reply.body = u8R"({"len":1,"items":[{"userNum":"SLOW"}]})";
                if (request.path[slow + 12] < '3') {
                    reply.piece = 1;
                    reply.pauseMs = 1000;
                } else {
                    reply.stallAt = 0;
                }
            } else if (request.path.find("roomId=150009") != std::string::npos) {
                // The first request of this room is held until released and answers "OLD".
                if (seen == 1 || m_hold) {
                    reply.body = u8R"({"len":1,"items":[{"userNum":"OLD"}]})";
                    reply.pauseMs = 0;
                    reply.stallAt = 0;
                } else {
                    reply.body = u8R"({"len":1,"items":[{"userNum":"NEW"}]})";
                }
            }
        }
        reply.headers = "Content-Type: text/plain; charset=utf-8\r\n";
        return reply;
    }
    std::string Path(const char* query) const { return std::string("/pub/") + query; }

    std::unique_ptr<CHttpServerDouble> m_server;
    std::mutex m_lock;
    std::map<std::string, std::string> m_replies;
    std::map<std::string, int> m_seen;
    std::vector<std::string> m_requests;
    std::atomic<bool> m_release{false};
    bool m_hold = false;  // under m_lock: requests of room 150009 are held too
};

TEST_F(MatchRows, RepliesOfEveryShape)
{
    m_replies = {
        {Path("g150.php?act=matchsToday&roomId=150001&uid=10001"), u8R"({"len":1,"items":[{"userNum":"37"}]})"},
        {Path("g150.php?act=matchs"),
         u8R"({"len":2,"items":[{"froomid":150001,"fdatebeginChar":"x"},{"froomid":150002,"fdatebeginChar":"周六 20:00"}]})"},
        {Path("g150.php?act=matchsToday&roomId=150003&uid=10001"), "<html>503</html>"},
        {Path("g150.php?act=matchsToday&roomId=150004&uid=10001"), u8R"({"len":"1","items":[{"userNum":3}]})"},
        {Path("g150.php?act=matchsToday&roomId=150005&uid=10001"), u8R"({"len":9,"items":[{"userNum":"5"}]})"},
        {Path("g150.php?act=matchsToday&roomId=150006&uid=10001"), u8R"({"len":0,"items":[]})"},
        {Path("g151.php?act=matchs"), u8R"({"len":1,"items":[{"froomid":151009,"fdatebeginChar":"x"}]})"},
    };
    CTestGame game(0, "比赛专区");
    const DWORD daily[] = {150001, 150003, 150004, 150005, 150006};
    for (DWORD id : daily) game.AddRoom(id, "每日赛", 8);
    game.AddRoom(150002, "定时赛", 2);
    game.AddRoom(151001, "定时赛二", 2);
    m_list->ShowGame(&game, 0);
    CGameRoomUI* group = m_list->GetGroup(0);
    auto column = [&](int row, int index) { return Text(group->GetRow(row)->GetColumn(index)); };
    ASSERT_TRUE(WaitFor([&] { return column(0, 4) == "37人报名" && column(5, 3) == "周六 20:00" && column(6, 3) == "加载失败" &&
                                     column(3, 4) == "5人报名" && column(4, 4) == "比赛已结束"; },
                        10000))
        << column(0, 4) << " " << column(5, 3) << " " << column(6, 3) << " " << column(3, 4) << " " << column(4, 4);
    Pump(200);
    // Not JSON: the column stays as it was. A "len" that is not a number counts as 0.
    EXPECT_EQ("载入失败", column(1, 4));
    EXPECT_EQ("比赛已结束", column(2, 4));
    EXPECT_TRUE(group->GetRow(5)->IsLoaded());
    // Each request's body is its address.
    std::lock_guard<std::mutex> hold(m_lock);
    const std::string first = Path("g150.php?act=matchsToday&roomId=150001&uid=10001");
    EXPECT_NE(m_requests.end(), std::find(m_requests.begin(), m_requests.end(),
                                          first + " " + std::string(Settings.m_strWebApi.GetString()) + first));
}

TEST_F(MatchRows, TimerAndRefreshAskAgainOnlyWhatIsOpen)
{
    m_replies = {
        {Path("g150.php?act=matchsToday&roomId=150001&uid=10001"), u8R"({"len":1,"items":[{"userNum":"1"}]})"},
        {Path("g150.php?act=matchs"), u8R"({"len":1,"items":[{"froomid":150002,"fdatebeginChar":"20:00"}]})"},
    };
    CTestGame game(0, "比赛专区");
    game.AddRoom(150001, "每日赛", 8);
    game.AddRoom(150002, "定时赛", 2);
    game.AddRoom(12001, "新手场");
    m_list->ShowGame(&game, 0);
    ASSERT_TRUE(WaitFor([&] { return m_list->GetGroup(0)->GetRow(1)->IsLoaded(); }, 10000));
    Pump(200);
    auto count = [&](const std::string& path) {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_seen[path];
    };
    const std::string dailyPath = Path("g150.php?act=matchsToday&roomId=150001&uid=10001");
    const std::string timedPath = Path("g150.php?act=matchs");
    EXPECT_EQ(1, count(dailyPath));
    m_list->RefreshMatches();  // timer 107: the daily row asks again, the loaded timed row does not
    m_list->RefreshRoomMatches(150001);
    m_list->RefreshRoomMatches(150002);  // a timed row ignores it
    ASSERT_TRUE(WaitFor([&] { return count(dailyPath) == 3; }, 10000));
    Pump(300);
    EXPECT_EQ(1, count(timedPath));
}

TEST_F(MatchRows, RowsDeletedOrAskedAgainDropLateReplies)
{
    CTestGame game(0, "比赛专区");
    game.AddRoom(150009, "每日赛", 8);
    m_list->ShowGame(&game, 0);
    CRoomSingleRowUI* row = m_list->GetGroup(0)->GetRow(0);
    const std::string path = Path("g150.php?act=matchsToday&roomId=150009&uid=10001");
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_seen[path] == 1;
    }, 10000));
    // Asked again while the first request is held: the new reply shows, the old one never does.
    row->RequestDailyMatch();
    ASSERT_TRUE(WaitFor([&] { return Text(row->GetColumn(4)) == "NEW人报名"; }, 10000));
    EXPECT_EQ(1u, m_list->ReplyPort().DetachedCount());
    // With one request let go of still under way, a row asks again only after its reply.
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_hold = true;
    }
    row->RequestDailyMatch();  // a second held request; the first still hangs
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_seen[path] == 3;
    }, 10000));
    row->RequestDailyMatch();
    row->RequestDailyMatch();
    Pump(500);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        EXPECT_EQ(3, m_seen[path]);
    }
    EXPECT_EQ(1u, m_list->ReplyPort().DetachedCount());
    // The held request's row goes: its request ends when its reply has passed.
    m_list->ClearGroups();
    m_server.reset();  // releases the held reply and closes its connection
    EXPECT_TRUE(WaitFor([&] { return m_list->ReplyPort().DetachedCount() == 0; }, 10000));
    Pump(100);
}

// Rows whose replies trickle, a byte a second, or never come: the list's end (as the hall's
// close ends it) ends their exchanges at once instead of waiting for the replies, and nothing
// reaches the rows.
TEST_F(MatchRows, ClosingTheListWaitsForNoReply)
{
    CTestGame game(0, "比赛专区");
    for (DWORD id = 150990; id < 150996; ++id) game.AddRoom(id, "每日赛", 8);
    m_list->ShowGame(&game, 0);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests.size() == 6;
    }, 10000));
    Pump(300);
    const DWORD start = ::GetTickCount();
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
    m_manager.reset();  // the list, its rows and their requests
    EXPECT_LT(::GetTickCount() - start, 1000u);
    Pump(200);
}

}  // namespace
