// What reaches the frame: its private messages, timers, commands and notifications, the open
// room, the tab strip and the panes it switches.
#include <cstdlib>
#include <cstring>

#include "FrameMessages.h"
#include "HallRoomTab_win.h"
#include "HallTestHost_win.h"
#include "RoomContainer_win.h"
#include "WebSite_win.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "testsupport/HostileAddresses.h"
#include "testsupport/ShellLaunches.h"
#include "toolkit/ShadowDlg.h"

namespace {

bool Same(const RECT& r, int x, int y, int cx, int cy)
{
    return r.left == x && r.top == y && r.right == x + cx && r.bottom == y + cy;
}

RECT ChildPlace(HWND parent, HWND child)
{
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class FrameInput : public SharedHallTest {
protected:
    // A room of the fixture opened as a room view does: made, connected, its tab asked for.
    IRoomView* OpenRoom(DWORD id)
    {
        IRoomView* view = nullptr;
        if (!Hall()->CreateRoom(&view, id) || !view) return nullptr;
        view->Connect("127.0.0.1", 9201);
        Pump(100);  // the view's 0x40B
        return view;
    }
    CHallRoomTab* Strip() const { return Frame()->m_pTabStrip; }
    std::vector<int> TabTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < Strip()->GetTabCount(); ++i) types.push_back(Strip()->GetTab(i)->GetType());
        return types;
    }
    void SetCanClose(BOOL canClose)
    {
        using Set = void (*)(BOOL);
        auto set = reinterpret_cast<Set>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("Ploverstane.dll"), "PloverstaneSetCanClose")));
        ASSERT_NE(nullptr, set);
        set(canClose);
    }
};

// The texts answer at once and are shown one box after the other, in the order they came.
TEST_F(FrameInput, TextMessagesAreShownAndAnswerOne)
{
    AnswerWindows answers;
    for (UINT message : {WM_HALL_TEXT, WM_APPLY_NOTICE}) {
        char* text = ::_strdup(message == WM_HALL_TEXT ? "房间已满" : "系统公告");
        EXPECT_EQ(1, ::SendMessageA(FrameWindow(), message, 30, reinterpret_cast<LPARAM>(text)));
    }
    EXPECT_EQ(0, HallLog::Count("hall message:")) << "no box inside the sender's call";
    ASSERT_TRUE(WaitFor([] { return HallLog::Count("hall message:") == 2; }, 10000));
    EXPECT_LT(HallLog::Find("hall message: 房间已满"), HallLog::Find("hall message: 系统公告"));
    // A message without a text shows nothing.
    EXPECT_EQ(1, ::SendMessageA(FrameWindow(), WM_HALL_TEXT, 0, 0));
    Pump(300);
    EXPECT_EQ(2, HallLog::Count("hall message:"));
    EXPECT_EQ(2, answers.BoxesClosed());
}

TEST_F(FrameInput, ARoomOpensWithItsTabAndPane)
{
    IRoomView* view = OpenRoom(12001);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(HallLog::Has("Ploverstane: CreateRoomView 12001 1 hall"));
    EXPECT_EQ(view, Frame()->m_pOpenRoom);
    EXPECT_EQ((std::vector<int>{TAB_HOME, 12}), TabTypes());
    EXPECT_EQ(1, Strip()->GetSelected());
    EXPECT_STREQ("四川麻将", Strip()->GetTab(1)->GetLabel()->GetText().GetString());
    EXPECT_NE(nullptr, Strip()->GetTab(1)->GetCloseButton());
    EXPECT_EQ(1, Frame()->m_bRoomPaneShown);
    EXPECT_TRUE(Same(Strip()->GetPos(), 2, 110, 1024 - 3, 30));
    EXPECT_TRUE(::IsWindowVisible(view->GetWindow()));
    EXPECT_TRUE(Same(ChildPlace(FrameWindow(), view->GetWindow()), 2, 140, 1024 - 4, 728 - 145));
    EXPECT_FALSE(::IsWindowVisible(Frame()->m_MainPane.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(Frame()->m_RightPane.m_hWnd));

    // One room at a time.
    AnswerWindows answers;
    IRoomView* second = nullptr;
    EXPECT_FALSE(Hall()->CreateRoom(&second, 15001));
    EXPECT_TRUE(HallLog::Has("hall message: 进入的游戏房间太多了，请关闭部分游戏房间再试！"));

    // The home tab shows the home pane and hides the room.
    Strip()->SelectTab(0, TRUE, TRUE);
    EXPECT_EQ(0, Frame()->m_bRoomPaneShown);
    EXPECT_FALSE(::IsWindowVisible(view->GetWindow()));
    EXPECT_TRUE(::IsWindowVisible(Frame()->m_MainPane.m_hWnd));
    EXPECT_TRUE(Same(Strip()->GetPos(), 320, 110, 1024 - 491, 30));
    // The room's tab brings it back.
    Strip()->SelectTab(1, TRUE, TRUE);
    EXPECT_TRUE(::IsWindowVisible(view->GetWindow()));
}

TEST_F(FrameInput, CloseRoomAsksTheRoomFirst)
{
    IRoomView* view = OpenRoom(12001);
    ASSERT_NE(nullptr, view);
    HWND window = view->GetWindow();
    SetCanClose(FALSE);
    EXPECT_FALSE(Hall()->CloseRoom(view));
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(view, Frame()->m_pOpenRoom);
    SetCanClose(TRUE);
    EXPECT_TRUE(Hall()->CloseRoom(view));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    EXPECT_EQ((std::vector<int>{TAB_HOME}), TabTypes());
    EXPECT_EQ(0, Frame()->m_bRoomPaneShown);
    EXPECT_FALSE(Hall()->CloseRoom(nullptr));
}

// 0x40A and 0x40C leave no pointer to a room that is gone.
TEST_F(FrameInput, RoomMessagesForgetTheRoom)
{
    EXPECT_EQ(0, ::SendMessageA(FrameWindow(), WM_ROOM_TAB_REMOVED, 0, 0));
    EXPECT_EQ(0, ::SendMessageA(FrameWindow(), WM_ROOM_DESTROY, 0, 0));

    IRoomView* view = OpenRoom(12001);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(1, ::SendMessageA(FrameWindow(), WM_ROOM_TAB_REMOVED, reinterpret_cast<WPARAM>(view), 0));
    EXPECT_TRUE(HallLog::Has("Ploverstane: OnTabRemoved 12001"));
    EXPECT_EQ((std::vector<int>{TAB_HOME}), TabTypes());
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    // The view's window still stands: 0x40A destroys it.
    EXPECT_TRUE(::IsWindow(view->GetWindow()));
    HWND window = view->GetWindow();
    EXPECT_EQ(0, ::SendMessageA(FrameWindow(), WM_ROOM_DESTROY, reinterpret_cast<WPARAM>(view), 0));
    EXPECT_FALSE(::IsWindow(window));

    // 0x40A of the open room: its window goes and the frame forgets it; a new room can open.
    view = OpenRoom(15001);
    ASSERT_NE(nullptr, view);
    ::SendMessageA(FrameWindow(), WM_ROOM_DESTROY, reinterpret_cast<WPARAM>(view), 0);
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    ::SendMessageA(FrameWindow(), WM_ROOM_TAB_REMOVED, reinterpret_cast<WPARAM>(view), 0);
    ASSERT_NE(nullptr, OpenRoom(12001));
}

TEST_F(FrameInput, SitDownIsPostedOnceToTheNextRoom)
{
    EXPECT_TRUE(Hall()->SetAutoSitDown(TRUE));
    IRoomView* view = OpenRoom(12001);
    ASSERT_NE(nullptr, view);
    Pump(50);
    EXPECT_EQ(1, HallLog::Count("Ploverstane: sit down 12001 200 65535"));
    EXPECT_EQ(0, Frame()->m_bAutoSitDown);
    EXPECT_EQ(1, ::SendMessageA(FrameWindow(), WM_ROOM_ADD_TAB, reinterpret_cast<WPARAM>(view), 0));
    Pump(50);
    EXPECT_EQ(1, HallLog::Count("Ploverstane: sit down"));
}

TEST_F(FrameInput, ModuleMessages)
{
    EXPECT_EQ(1, ::SendMessageA(FrameWindow(), WM_USER_REFRESH, 0, 0));
    EXPECT_TRUE(HallLog::Has("Halvedorn: Refresh"));
    EXPECT_EQ(0, ::SendMessageA(FrameWindow(), WM_GUIDE_DONE, 3, 0));
    EXPECT_TRUE(HallLog::Has("Quorradine: OnGuideDone 3"));
}

// 0x4B4: kind 1 switches panes, kind 2 with a value above 1 closes the room.
TEST_F(FrameInput, SwitchPaneMessages)
{
    IRoomView* view = OpenRoom(12001);
    ASSERT_NE(nullptr, view);
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 1, 0);
    EXPECT_EQ(0, Frame()->m_bRoomPaneShown);
    EXPECT_TRUE(::IsWindowVisible(Frame()->m_MainPane.m_hWnd));
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 1, 1);
    EXPECT_EQ((std::vector<int>{TAB_HOME, 12, TAB_ROOM_LIST}), TabTypes());
    EXPECT_EQ(2, Strip()->GetSelected());
    EXPECT_TRUE(Frame()->m_pMainRoomList->IsVisible());
    EXPECT_FALSE(Frame()->m_pSecondRoomList->IsVisible());
    EXPECT_FALSE(::IsWindowVisible(Frame()->m_MainPane.m_hWnd));
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 1, 7);
    EXPECT_EQ(1, Frame()->m_bRoomPaneShown);
    EXPECT_EQ(1, Strip()->GetSelected());
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 2, 1);  // not above 1: nothing
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 3, 5);  // another kind: nothing
    EXPECT_EQ(view, Frame()->m_pOpenRoom);
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 2, 2);
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    EXPECT_EQ((std::vector<int>{TAB_HOME, TAB_ROOM_LIST}), TabTypes());
}

TEST_F(FrameInput, DetailPagesAndOpenUrl)
{
    Hall()->ShowGameDetail(12000);
    EXPECT_EQ((std::vector<int>{TAB_HOME, TAB_DETAIL}), TabTypes());
    EXPECT_STREQ("游戏详情", Strip()->GetTab(1)->GetLabel()->GetText().GetString());
    EXPECT_STREQ("http://127.0.0.1:9/game/12.htm", Frame()->m_DetailPane.GetLocation().GetString());
    EXPECT_TRUE(::IsWindowVisible(Frame()->m_DetailPane.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(Frame()->m_MainPane.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(Frame()->m_RightPane.m_hWnd));
    // Above kind 100 the match's page; an unknown kind opens the tab on an empty address.
    Hall()->ShowGameDetail(150001);
    EXPECT_STREQ("http://127.0.0.1:9/match/150001.htm", Frame()->m_DetailPane.GetLocation().GetString());
    Hall()->ShowGameDetail(77000);
    EXPECT_STREQ("", Frame()->m_DetailPane.GetLocation().GetString());
    EXPECT_EQ(1, Strip()->CountTabs(TAB_DETAIL));
    Hall()->OpenUrl("15003", TRUE);
    EXPECT_STREQ("http://127.0.0.1:9/game/15.htm", Frame()->m_DetailPane.GetLocation().GetString());

    // An address for the main page: the home tab is selected and the page shown there.
    Hall()->OpenUrl("http://127.0.0.1:9/news.htm", FALSE);
    EXPECT_EQ(0, Strip()->GetSelected());
    EXPECT_STREQ("http://127.0.0.1:9/news.htm", Frame()->m_MainPane.GetLocation().GetString());
    // Only web addresses reach it.
    Hall()->OpenUrl("file:///c:/windows/win.ini", FALSE);
    Hall()->OpenUrl("javascript:alert(1)", FALSE);
    EXPECT_STREQ("http://127.0.0.1:9/news.htm", Frame()->m_MainPane.GetLocation().GetString());
}

// Closing tabs with the strip's buttons: the owner switches panes, and the highlight and the
// bold label stay on the selected tab by its index after the removal.
TEST_F(FrameInput, ClosingTabsKeepsTheHighlightOnTheSelection)
{
    ::SendMessageA(FrameWindow(), WM_SWITCH_PANE, 1, 1);  // room list
    Hall()->ShowGameDetail(12000);                          // detail, selected
    Strip()->SelectTab(1, TRUE, TRUE);                      // room list selected
    EXPECT_EQ((std::vector<int>{TAB_HOME, TAB_ROOM_LIST, TAB_DETAIL}), TabTypes());
    // Close the detail tab with its close button.
    CRoomTabSingle* detail = Strip()->GetTab(2);
    const RECT close = detail->GetCloseButton()->GetPos();
    const LPARAM at = MAKELPARAM((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    ::SendMessageA(FrameWindow(), WM_MOUSEMOVE, 0, at);
    ::SendMessageA(FrameWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(FrameWindow(), WM_LBUTTONUP, 0, at);
    Pump(50);
    EXPECT_EQ((std::vector<int>{TAB_HOME, TAB_ROOM_LIST}), TabTypes());
    EXPECT_FALSE(::IsWindowVisible(Frame()->m_DetailPane.m_hWnd));
    EXPECT_EQ(1, Strip()->GetSelected());
    EXPECT_TRUE(Frame()->m_pMainRoomList->IsVisible());

    // Remove the room-list tab while it is selected: the home tab and pane come back.
    Strip()->RemoveTab(1, TRUE);
    EXPECT_EQ(0, Strip()->GetSelected());
    EXPECT_EQ(Strip()->GetPos().left, Strip()->GetHighlight()->GetPos().left);
    EXPECT_TRUE(::IsWindowVisible(Frame()->m_MainPane.m_hWnd));
    EXPECT_FALSE(Frame()->m_pMainRoomList->IsVisible());

    // A detail tab before the selected room tab: after its removal the room's tab keeps the
    // selection, the bold label and the highlight at its new place.
    Hall()->ShowGameDetail(12000);
    IRoomView* view = OpenRoom(12001);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ((std::vector<int>{TAB_HOME, TAB_DETAIL, 12}), TabTypes());
    EXPECT_EQ(2, Strip()->GetSelected());
    Strip()->RemoveTab(1, TRUE);
    EXPECT_EQ((std::vector<int>{TAB_HOME, 12}), TabTypes());
    EXPECT_EQ(1, Strip()->GetSelected());
    EXPECT_EQ(Strip()->GetPos().left + 110, Strip()->GetHighlight()->GetPos().left);
    EXPECT_TRUE(::IsWindowVisible(view->GetWindow()));
}

TEST_F(FrameInput, TimersOfTheStart)
{
    IGameObject* player = PlayerManager.GetFirst();
    const struct {
        DWORD_PTR lastRoom;
        bool entered;
    } rows[] = {{12003, true}, {0, false}, {0xFFFFFFFF, false}, {99001, false}};
    // Game 12 is not installed: its download question is answered no.
    AnswerWindows answers;
    answers.AnswerBoxesWith(IDNO);
    for (const auto& row : rows) {
        HallLog::Clear();
        player->SetValue(80, row.lastRoom);
        ::SendMessageA(FrameWindow(), WM_TIMER, TIMER_LAST_ROOM, 0);
        EXPECT_EQ(row.entered, HallLog::Has("hall: entering room 12003")) << row.lastRoom;
    }
    player->SetValue(80, 0);
    ::SendMessageA(FrameWindow(), WM_TIMER, TIMER_UPDATER_CHECK, 0);
    EXPECT_TRUE(HallLog::Has("Ebbrathine: CheckUpdate 更新组件"));
    EXPECT_EQ(108u, Hall()->SetFrameTimer(108, 500));
    ::KillTimer(FrameWindow(), 108);
}

// Minimising ends the shadow; restoring makes a new one around the frame's own rectangle. The
// caption's buttons follow maximising and restoring also when the size stays the same (under
// the test display, as on a screen whose work area is the design size).
TEST_F(FrameInput, CaptionCommandsAndTheShadow)
{
    HWND window = FrameWindow();
    ::SendMessageA(window, WM_COMMAND, ID_FRAME_MAXIMIZE, 0);
    Pump(100);
    EXPECT_TRUE(::IsZoomed(window));
    EXPECT_TRUE(FindControl("btnRestore")->IsVisible());
    EXPECT_FALSE(FindControl("btnMax")->IsVisible());
    EXPECT_EQ(HTCLIENT, ::SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(2, 2)));
    ::SendMessageA(window, WM_COMMAND, ID_FRAME_RESTORE, 0);
    Pump(100);
    EXPECT_FALSE(::IsZoomed(window));
    EXPECT_TRUE(FindControl("btnMax")->IsVisible());

    ::SendMessageA(window, WM_COMMAND, ID_FRAME_MINIMIZE, 0);
    Pump(100);
    EXPECT_TRUE(::IsIconic(window));
    EXPECT_EQ(nullptr, Frame()->m_pShadowFrame);
    ::SendMessageA(window, WM_COMMAND, ID_FRAME_RESTORE, 0);
    Pump(100);
    ASSERT_NE(nullptr, Frame()->m_pShadowFrame);
    RECT frame, shadow;
    ::GetWindowRect(window, &frame);
    ::GetWindowRect(Frame()->m_pShadowFrame->m_hWnd, &shadow);
    EXPECT_EQ(frame.right - frame.left + 9, shadow.right - shadow.left);
    EXPECT_EQ(frame.bottom - frame.top + 9, shadow.bottom - shadow.top);
    EXPECT_EQ(frame.left - 5, shadow.left);
}

TEST_F(FrameInput, HitTestAndCursors)
{
    HWND window = FrameWindow();
    RECT w;
    ::GetWindowRect(window, &w);
    auto hit = [&](int x, int y) {
        return static_cast<int>(::SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(w.left + x, w.top + y)));
    };
    const struct {
        int x, y, code;
    } rows[] = {
        {2, 2, HTTOPLEFT},      {1020, 2, HTTOPRIGHT}, {2, 725, HTBOTTOMLEFT}, {1020, 725, HTBOTTOMRIGHT},
        {2, 300, HTLEFT},       {1020, 300, HTRIGHT},  {500, 2, HTTOP},        {500, 725, HTBOTTOM},
        {500, 20, HTCAPTION},   // the banner: no active control
        {1005, 11, HTCLIENT},   // btnClose
        {958, 60, HTCLIENT},    // a feature button
        {500, 300, HTCLIENT},   // below the top band
    };
    for (const auto& row : rows) EXPECT_EQ(row.code, hit(row.x, row.y)) << row.x << "," << row.y;
    for (int code : {HTCLIENT, HTCAPTION, HTLEFT, HTTOP, HTTOPLEFT, HTTOPRIGHT})
        EXPECT_EQ(TRUE, ::SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(code, WM_MOUSEMOVE)))
            << code;
}

// A press on the frame's edge with a code that moves or sizes nothing passes nothing on, and the
// drag-full-windows setting is as the user had it afterwards, on or off. A double click on the
// caption maximises.
TEST_F(FrameInput, NonClientPressesAndTheDragSetting)
{
    HWND window = FrameWindow();
    BOOL user = FALSE;
    ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &user, 0);
    for (BOOL setting : {TRUE, FALSE}) {
        Frame()->m_bDragSaved = FALSE;  // the frame reads the user's setting at its first press
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, setting, nullptr, 0);
        ::SendMessageA(window, WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(10, 10));
        BOOL now = !setting;
        ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &now, 0);
        EXPECT_EQ(setting, now);
        EXPECT_EQ(setting ? 1u : 0u, Frame()->m_dwSavedDrag);
    }
    ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, user, nullptr, 0);
    ::SendMessageA(window, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    Pump(100);
    EXPECT_TRUE(::IsZoomed(window));
}

// A double click on the top band of a maximised frame restores it, unless it is on a control.
TEST_F(FrameInput, DoubleClickOnTheTopBand)
{
    HWND window = FrameWindow();
    ::ShowWindow(window, SW_SHOWMAXIMIZED);
    Pump(100);
    ::SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(958 + 0, 60));
    EXPECT_TRUE(::IsZoomed(window));
    ::SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(500, 20));
    Pump(100);
    EXPECT_FALSE(::IsZoomed(window));
}

TEST_F(FrameInput, PanelNotifications)
{
    AnswerWindows answers;
    // The player centre runs modally: its close button ends it.
    answers.ClickInWindowSized(712, 552, POINT{684, 18});
    ClickControl("btnMessage");
    EXPECT_FALSE(HallLog::Has("hall page 10013"));
    CControlUI* icon = FindControl("Icon");
    ASSERT_NE(nullptr, icon);
    const RECT r = icon->GetPos();
    ::SendMessageA(FrameWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, r.top + 5));
    EXPECT_TRUE(HallLog::Has("Halvedorn: HighlightIcon 1"));
    ::SendMessageA(FrameWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(500, 400));
    EXPECT_TRUE(HallLog::Has("Halvedorn: HighlightIcon 0"));

    IGameObject* player = PlayerManager.GetFirst();
    const struct {
        const char* control;
        DWORD_PTR balance;
        const char* page;
    } rows[] = {
        {"Vip", 0x2A6, "http://127.0.0.1:9/vip.htm"},       // low bits of attribute 16 set
        {"Vip", 0x10, "http://127.0.0.1:9/pay.htm"},        // none set: the recharge page
        {"monthcard", 0, "http://127.0.0.1:9/pay.htm"},
        {"star", 0, "http://127.0.0.1:9/vip.htm"},
        {"mobile", 0, "http://127.0.0.1:9/v2/user.htm?url=user.security.htm"},  // 11 characters bound
        {"btnDepositBox", 0, "http://127.0.0.1:9/box.htm"},
        {"btnReCharge", 0, "http://127.0.0.1:9/pay.htm"},
        {"Icon", 0, "http://127.0.0.1:9/icon.htm"},
    };
    for (const auto& row : rows) {
        HallLog::Clear();
        player->SetValue(16, row.balance);
        answers.ClickInWindowSized(712, 552, POINT{684, 18});
        ClickControl(row.control);
        EXPECT_TRUE(HallLog::Has(std::string("hall page 10013: ") + row.page)) << row.control;
    }
    player->SetValue(16, 678);
}

// The web site's address from the settings is a format of the ticket, opened only as an http(s)
// address.
TEST_F(FrameInput, WebSiteButtonOpensOnlyWebAddresses)
{
    Settings.m_strSiteUrl = "file:///c:/windows/%s";
    ClickControl("btnWebSite");
    EXPECT_TRUE(HallLog::Has("hall: the web site's address is not an http(s) address"));
    // The address of the report that started a command: refused too, not cut or opened.
    HallLog::Clear();
    Settings.m_strSiteUrl = "http://x\" & calc.exe & \" ms-settings: shell:startup?t=%s";
    ClickControl("btnWebSite");
    EXPECT_TRUE(HallLog::Has("hall: the web site's address is not an http(s) address the shell may be given: "
                             "the host is not a host name"));
}

// What the settings give as the site, with the ticket put in, reaches the shell only as the
// address rule makes it (the button's own path, in this program's copy of the rule).
TEST(WebSite, AddressesReachTheShellOnlyThroughTheAddressRule)
{
    CShellLaunches launches;
    for (const HostileAddress& row : kHostileAddresses) {
        SCOPED_TRACE(row.label);
        launches.Clear();
        // The row as a format without a ticket: its percent signs doubled.
        std::string format;
        for (const char* p = row.text; *p; ++p) format += *p == '%' ? std::string("%%") : std::string(1, *p);
        EXPECT_EQ(row.opened != nullptr, OpenWebSiteWithTicket(format.c_str(), "T"));
        EXPECT_EQ(row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{}, launches.Opened());
    }
    // The ticket goes in where the format says; a format of two tickets opens nothing.
    launches.Clear();
    EXPECT_TRUE(OpenWebSiteWithTicket("http://site.example/in.php?t=%s", "a%2Bb c"));
    EXPECT_FALSE(OpenWebSiteWithTicket("http://site.example/in.php?t=%s&u=%s", "a"));
    EXPECT_EQ(std::vector<std::string>{"http://site.example/in.php?t=a%2Bb%20c"}, launches.Opened());
}

}  // namespace
