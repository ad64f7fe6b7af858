// The hall component and its frame's start: the creator and QueryInterface, the controls and
// panes OnCreate makes and where the layout puts them, the modules in their order, and what a
// missing module does.
#include <cstring>

#include "FrameMessages.h"
#include "HallRoomTab_win.h"
#include "HallTestHost_win.h"
#include "RoomContainer_win.h"
#include "host/AttributeIds.h"
#include "toolkit/ShadowDlg.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"

namespace {

typedef void* (*Creator)(const GUID&, DWORD);

bool Same(const RECT& r, int x, int y, int cx, int cy)
{
    return r.left == x && r.top == y && r.right == x + cx && r.bottom == y + cy;
}

class FrameStart : public HallTest {};

TEST_F(FrameStart, CreatorAndQueryInterface)
{
    ASSERT_TRUE(theApp.m_KorvalineHelper.CreateInstance());
    auto create = reinterpret_cast<Creator>(
        reinterpret_cast<void*>(::GetProcAddress(theApp.m_KorvalineHelper.m_hDllInstance, KORVALINE_CREATOR)));
    ASSERT_NE(nullptr, create);
    IKorvaline* hall = Hall();
    void* frame = static_cast<IKorvaline*>(hall);
    const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const struct {
        const GUID* id;
        DWORD version;
        bool found;
    } rows[] = {
        {&IID_IKorvaline, 0x08010100, true},  {&IID_IKorvaline, 0x08010000, true},
        {&IID_IKorvaline, 0x08010200, false}, {&IID_IKorvaline, 0x08020100, false},
        {&IID_IKorvaline, 0x07010100, false}, {&IID_IHallMethod, 0x08010100, true},
        {&IID_IUnknownEx, 0x08010100, true},  {&unknown, 0x08010100, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.found, create(*row.id, row.version) != nullptr) << std::hex << row.version;
        EXPECT_EQ(row.found, hall->QueryInterface(*row.id, row.version) != nullptr) << std::hex << row.version;
    }
    // IUnknownEx is the frame's IKorvaline; the single object answers every call.
    EXPECT_EQ(frame, create(IID_IUnknownEx, 0x08010100));
    EXPECT_EQ(frame, create(IID_IKorvaline, 0x08010100));
    // The modules' interfaces only while the frame holds them.
    for (const GUID* id : {&IID_IQuorradine, &IID_IHalvedorn, &IID_IPloverstane})
        EXPECT_EQ(nullptr, hall->QueryInterface(*id, 0x08010100));
    ASSERT_EQ(1, StartHall());
    EXPECT_NE(nullptr, hall->QueryInterface(IID_IQuorradine, 0x08010100));
    EXPECT_NE(nullptr, hall->QueryInterface(IID_IHalvedorn, 0x08010100));
    EXPECT_EQ(nullptr, hall->QueryInterface(IID_IPloverstane, 0x08010100));  // loaded with the first room
    EXPECT_EQ(nullptr, hall->QueryInterface(IID_IQuorradine, 0x08020100));
    ::DestroyWindow(FrameWindow());
    EXPECT_EQ(nullptr, hall->QueryInterface(IID_IQuorradine, 0x08010100));
}

TEST_F(FrameStart, WindowControlsAndPlaces)
{
    ASSERT_EQ(1, StartHall());
    HWND window = FrameWindow();
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    EXPECT_STREQ("GamePlatform", name);
    ::GetWindowTextA(window, name, sizeof name);
    EXPECT_STREQ("Lindqvar 游戏大厅", name);  // the settings' title replaces "Lindqvar"
    EXPECT_EQ(0x960B0000u, static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)) & 0xFFFF0000u);
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(1024, client.right);
    EXPECT_EQ(728, client.bottom);
    EXPECT_EQ(theApp.m_pMainWnd, static_cast<CWnd*>(Frame()));

    const int W = 1024, H = 728;
    const struct {
        const char* name;
        int x, y, cx, cy;
        bool visible;
    } rows[] = {
        {"btnClose", W - 35, 1, 33, 21, true},     {"btnMax", W - 61, 1, 26, 21, true},
        {"btnRestore", W - 61, 1, 26, 21, false},  {"btnMin", W - 87, 1, 26, 21, true},
        {"btnDepositBox", W - 101, 30, 70, 74, true}, {"btnReCharge", W - 172, 30, 70, 74, true},
        {"btnBasicLiving", W - 243, 30, 70, 74, true}, {"btnMessage", W - 314, 30, 70, 74, true},
        {"btnWebSite", W - 385, 30, 70, 74, true}, {"webhome", 326, 145, 38, 14, true},
        {"webback", 371, 145, 38, 14, true},       {"webforward", 416, 145, 38, 14, true},
        {"webfresh", 461, 145, 38, 14, true},      {"webstop", 506, 145, 38, 14, true},
    };
    for (const auto& row : rows) {
        CControlUI* control = FindControl(row.name);
        ASSERT_NE(nullptr, control) << row.name;
        EXPECT_TRUE(Same(control->GetPos(), row.x, row.y, row.cx, row.cy)) << row.name;
        EXPECT_EQ(row.visible, control->IsVisible()) << row.name;
    }
    // Skin.xml shows no festival or HeCheng button.
    EXPECT_EQ(nullptr, FindControl("btnNewYear"));
    EXPECT_EQ(nullptr, FindControl("btnHeCheng"));

    CMainFrame* frame = Frame();
    EXPECT_TRUE(Same(frame->m_pBorder->GetPos(), 0, 0, W - 1, H - 1));
    EXPECT_TRUE(Same(frame->m_pRightFrame->GetPos(), W - 168, 110, 164, H - 120));
    EXPECT_TRUE(Same(frame->m_pTabStrip->GetPos(), 320, 110, W - 491, 30));
    EXPECT_FALSE(frame->m_pMainRoomList->IsVisible());
    EXPECT_TRUE(frame->m_pSecondRoomList->IsVisible());
    // The home tab, first and alone, with the frame's icon and no close button.
    ASSERT_EQ(1, frame->m_pTabStrip->GetTabCount());
    CRoomTabSingle* home = frame->m_pTabStrip->GetTab(0);
    EXPECT_EQ(TAB_HOME, home->GetType());
    EXPECT_STREQ("游戏大厅", home->GetLabel()->GetText().GetString());
    EXPECT_NE(nullptr, home->GetIcon());
    EXPECT_EQ(nullptr, home->GetCloseButton());
    EXPECT_EQ(0, frame->m_pTabStrip->GetSelected());

    // The panes: ids, places, start pages; the main and right panes shown after the first paint
    // of the manager, the detail pane made hidden at its first show and then shown.
    EXPECT_FALSE(frame->m_DetailPane.IsWindow());
    Hall()->ShowGameDetail(12000);
    const struct {
        CWebBase* pane;
        UINT id;
        int x, y, cx, cy;
        const char* address;
        bool visible;
    } panes[] = {
        {&frame->m_MainPane, ID_MAIN_PANE, 322, 165, W - 496, H - 275, "http://127.0.0.1:9/index/index-new.htm", false},
        {&frame->m_RightPane, ID_RIGHT_PANE, W - 167, 111, 162, H - 122, "http://127.0.0.1:9/index/index-right.htm", true},
        {&frame->m_DetailPane, ID_DETAIL_PANE, 322, 140, W - 496, H - 160, "http://127.0.0.1:9/game/12.htm", true},
    };
    for (const auto& pane : panes) {
        ASSERT_TRUE(pane.pane->IsWindow()) << pane.id;
        EXPECT_EQ(static_cast<int>(pane.id), ::GetDlgCtrlID(pane.pane->m_hWnd));
        RECT r;
        ::GetWindowRect(pane.pane->m_hWnd, &r);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(Same(r, pane.x, pane.y, pane.cx, pane.cy)) << pane.id;
        EXPECT_STREQ(pane.address, pane.pane->GetLocation().GetString()) << pane.id;
        EXPECT_EQ(pane.visible, ::IsWindowVisible(pane.pane->m_hWnd) != FALSE) << pane.id;
    }
    EXPECT_EQ(0, frame->m_bFirstManagerPaint);
    EXPECT_NE(nullptr, frame->m_pShadowFrame);
    EXPECT_TRUE(::IsWindowVisible(frame->m_pShadowFrame->m_hWnd));
    EXPECT_NE(nullptr, frame->Allowance().TipWindow());
}

// The web panes come after the first paint: the frame is on the screen first, the main and the
// right pane are made next (the main pane's page first) and shown; a page opened in between
// still opens in the main pane. A pane made after a change of size is made in its place. The
// allowance tip's window is made after the first paint too.
TEST_F(FrameStart, PanesComeAfterTheFirstPaint)
{
    ASSERT_TRUE(theApp.m_KorvalineHelper.CreateInstance());
    ASSERT_EQ(1, theApp.m_KorvalineHelper->CreateFrame());
    CMainFrame* frame = Frame();
    EXPECT_FALSE(frame->m_MainPane.IsWindow());
    ASSERT_TRUE(WaitFor([&] { return frame->m_bFirstManagerPaint == 0; }, 10000));
    EXPECT_FALSE(frame->m_MainPane.IsWindow());
    EXPECT_FALSE(frame->m_RightPane.IsWindow());
    EXPECT_EQ(nullptr, frame->Allowance().TipWindow());
    Hall()->OpenUrl("http://127.0.0.1:9/news.htm", FALSE);
    EXPECT_STREQ("http://127.0.0.1:9/news.htm", frame->m_MainPane.GetLocation().GetString());
    EXPECT_TRUE(::IsWindowVisible(frame->m_MainPane.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(frame->m_RightPane.m_hWnd));
    const int main = HallLog::Find("hall page 1033: http://127.0.0.1:9/index/index-new.htm");
    const int right = HallLog::Find("hall page 2002: http://127.0.0.1:9/index/index-right.htm");
    ASSERT_GE(main, 0);
    EXPECT_LT(main, right);
    EXPECT_LT(right, HallLog::Find("hall page 1033: http://127.0.0.1:9/news.htm"));
    Pump(100);
    EXPECT_EQ(1, HallLog::Count("hall page 2002:"));  // made once
    ASSERT_NE(nullptr, frame->m_pShadowFrame);
    EXPECT_TRUE(::IsWindowVisible(frame->m_pShadowFrame->m_hWnd));
    EXPECT_NE(nullptr, frame->Allowance().TipWindow());

    ::SetWindowPos(FrameWindow(), nullptr, 0, 0, 1200, 800, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Hall()->ShowGameDetail(12000);
    RECT r;
    ::GetWindowRect(frame->m_DetailPane.m_hWnd, &r);
    ::MapWindowPoints(nullptr, FrameWindow(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(Same(r, 322, 140, 1200 - 496, 800 - 160));
    EXPECT_TRUE(::IsWindowVisible(frame->m_DetailPane.m_hWnd));
}

// The modules load in their order: the download service, the user panel, the server tree; no
// guide runs, so the server tree hears 1216 with 0 at once.
TEST_F(FrameStart, ModulesInOrder)
{
    ASSERT_EQ(1, StartHall());
    const int download = HallLog::Find("Ebbrathine: loaded");
    const int user = HallLog::Find("Halvedorn: loaded");
    const int panel = HallLog::Find("Halvedorn: CreatePanel");
    const int tree = HallLog::Find("Quorradine: loaded");
    const int view = HallLog::Find("Quorradine: CreateTreeView");
    const int guide = HallLog::Find("Quorradine: OnGuideDone 0");
    const int layout = HallLog::Find("Quorradine: MoveTreeView 0 110 320 608");
    ASSERT_GE(download, 0);
    EXPECT_LT(download, user);
    EXPECT_LT(user, panel);
    EXPECT_LT(panel, tree);
    EXPECT_LT(tree, view);
    EXPECT_LT(view, guide);
    EXPECT_GE(layout, 0);
    EXPECT_FALSE(HallLog::Has("Ploverstane: loaded"));
    // A bound mobile number (11 characters): no allowance tip at the start.
    EXPECT_FALSE(::IsWindowVisible(Frame()->Allowance().TipWindow()));
    // The user folder and its profile.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((InstallDir() + "\\Data\\Users\\10001").c_str()));
}

// A player without a bound mobile number gets the allowance tip at the first paint, over the
// frame's top left; with a bound number its window is made after that paint, and a module that
// asks for the tip before gets it at once.
TEST_F(FrameStart, TheTipAtTheFirstPaintWithoutABoundMobile)
{
    IGameObject* player = PlayerManager.GetFirst();
    player->SetValue(UA_MOBILE, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(nullptr, "1380000")));
    ASSERT_EQ(1, StartHall());
    HWND tip = Frame()->Allowance().TipWindow();
    ASSERT_NE(nullptr, tip);
    EXPECT_TRUE(::IsWindowVisible(tip));
    RECT frame, shown;
    ::GetWindowRect(FrameWindow(), &frame);
    ::GetWindowRect(tip, &shown);
    EXPECT_EQ(frame.left + 80, shown.left);
    EXPECT_EQ(frame.top + 94, shown.top);
    StopHall();

    player->SetValue(UA_MOBILE, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(nullptr, "13800000000")));
    ASSERT_TRUE(theApp.m_KorvalineHelper.CreateInstance());
    ASSERT_EQ(1, theApp.m_KorvalineHelper->CreateFrame());
    EXPECT_EQ(nullptr, Frame()->Allowance().TipWindow());
    Hall()->ShowBasicLivingTip(TRUE);
    ASSERT_NE(nullptr, Frame()->Allowance().TipWindow());
    EXPECT_TRUE(::IsWindowVisible(Frame()->Allowance().TipWindow()));
}

// A module that cannot be loaded: the frame is not created, CreateFrame says so (0) and the
// log says which; what was loaded before it is unloaded again.
TEST_F(FrameStart, AMissingModuleFailsTheFrame)
{
    const struct {
        const char* file;
        const char* logged;
    } rows[] = {
        {"Ebbrathine.dll", "hall: the download service did not load"},
        {"Halvedorn.dll", "hall: the user-information module did not load"},
        {"Quorradine.dll", "hall: the server-tree module did not load"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        HallLog::Clear();
        {
            HiddenModule hidden(row.file);
            EXPECT_EQ(0, StartHall());
        }
        EXPECT_TRUE(HallLog::Has(row.logged));
        EXPECT_TRUE(HallLog::Has("hall: the frame window was not created"));
        EXPECT_EQ(nullptr, ::FindWindowA("GamePlatform", nullptr));
        EXPECT_EQ(HallLog::Count(": loaded"), HallLog::Count(": unloaded"));
        StopHall();
    }
}

// The room-view module is loaded with the first room: without it the hall stands, and a room
// cannot be made (the player is told).
TEST_F(FrameStart, WithoutTheRoomViewModuleTheHallStands)
{
    HiddenModule hidden("Ploverstane.dll");
    ASSERT_EQ(1, StartHall());
    AnswerWindows answers;
    IRoomView* view = reinterpret_cast<IRoomView*>(1);
    EXPECT_FALSE(Hall()->CreateRoom(&view, 12001));
    EXPECT_EQ(nullptr, view);
    EXPECT_TRUE(HallLog::Has("hall: the room-view module did not load"));
    EXPECT_TRUE(HallLog::Has("hall message: 游戏房间创建失败"));
    EXPECT_TRUE(::IsWindow(FrameWindow()));
}

TEST_F(FrameStart, LayoutFollowsTheSizeOnlyWhenItChanges)
{
    ASSERT_EQ(1, StartHall());
    HWND window = FrameWindow();
    CMainFrame* frame = Frame();
    ::SetWindowPos(window, nullptr, 0, 0, 1200, 800, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(50);
    EXPECT_TRUE(Same(FindControl("btnClose")->GetPos(), 1200 - 35, 1, 33, 21));
    EXPECT_TRUE(Same(frame->m_pTabStrip->GetPos(), 320, 110, 1200 - 491, 30));
    EXPECT_EQ(1200, frame->m_szLastLayout.cx);
    const int moves = HallLog::Count("Quorradine: MoveTreeView");
    // The same size again, and a minimise, lay nothing out.
    ::SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1200, 800));
    ::SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(moves, HallLog::Count("Quorradine: MoveTreeView"));
    // The smallest size is the design size.
    MINMAXINFO info{};
    ::SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(1024, info.ptMinTrackSize.x);
    EXPECT_EQ(728, info.ptMinTrackSize.y);
}

}  // namespace
