// CMainFrame: the hall's main window and the library's single object behind IKorvaline and
// IHallMethod. Its parts live in several files:
//   Korvaline_win.cpp          the library's entry points (DllMain, CreateKorvaline)
//   MainFrame_win.cpp          the frame object, CreateFrame, QueryInterface, the window class
//   MainFrameCreate_win.cpp    OnCreate: controls, modules, panes, shadow, guide
//   MainFrameLayout_win.cpp    the layout, the first paint, the window procedure and the
//                              non-client handling (hit test, cursor, dragging, sizes)
//   MainFrameInput_win.cpp     private messages, timers, commands, notifications
//   MainFrameClose_win.cpp     closing (the exit dialog), teardown
//   MainFramePanes_win.cpp     pane switching, OpenUrl, ShowGameDetail, the player centre
//   MainFrameRooms_win.cpp     the open room: CreateRoom, AddRoomTab, CloseRoom
//   MainFrameRoomList_win.cpp  the room lists: the server tree's game events, timers 107 and 108
//   MainFrameRoomEntry_win.cpp entering a room, and the last room entered again
//   MainFrameDialogs_win.cpp   the allowance tip's forward, the web ticket and the first-run
//                              guide's start
//   MainFrameNotices_win.cpp   the texts for the player, shown one box at a time
// What needs no window of its own lives in classes the frame owns: the installer of games and
// hall components CGameInstaller (GameInstaller_win.h) and the allowance CBasicLiving
// (BasicLiving_win.h), to which CheckGameInstall and ShowBasicLivingTip hand on. The apply-service
// link (ApplyService_win.h) sends its requests itself.
// Everything runs on the user-interface thread, except what the apply-service link calls from
// the networking kernel's threads (QueueNotice), which touches no window.
#pragma once

#include <windows.h>

#include "BasicLiving_win.h"
#include "FrameLayout.h"
#include "GameInstaller_win.h"
#include "HallModule_win.h"
#include "ModuleHelpers_win.h"
#include "NoticeQueue.h"
#include "RoomEntry.h"
#include "hall/Korvaline.h"
#include "platform/win/FrameWnd.h"
#include "ui/UIManager.h"
#include "WebBase_win.h"

class CButtonUI;
class CColorImageUI;
class CContainerUI;
class CGameTittleUI;
class CHallRoomTab;
class CLabelUI;
class CRoomContainer;
class CShadowFrameDlg;
class CStaticImageUI;
class CGuideDlg;
struct TPaneSet;
struct TPlayerValues;

class CMainFrame : public CFrameWnd, public IKorvaline, public IHallMethod, public INotifyUI {
public:
    CMainFrame();
    ~CMainFrame() override;

    // IUnknownEx of both interfaces.
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override;

    // IKorvaline.
    int CreateFrame() override;
    BOOL CreateRoom(IRoomView** view, DWORD serverId) override;
    void OpenUrl(const char* text, BOOL isGameId) override;
    void ShowPlayerCenter(const char* pageAddress) override;
    int AddRoomTab(IRoomView* view, BOOL unused) override;
    BOOL CloseRoom(IRoomView* view) override;
    bool SetAutoSitDown(BOOL armed) override;
    void OnServerListEvent(int type, tagNode_Attrib* game) override;
    int ShowFirstListedGame() override;
    void EnterRoom(DWORD roomId) override;
    void ShowGameDetail(DWORD id) override;
    void RefreshMatchRow(DWORD roomId) override;
    int CheckGameInstall(tagNode_Attrib* game) override;
    UINT_PTR SetFrameTimer(UINT id, UINT milliseconds) override;
    void ShowBasicLivingTip(BOOL show) override;

    // IHallMethod.
    BOOL ConnectApplyService(DWORD parameter) override;

    // INotifyUI: the controls' notifications, dispatched by name.
    void Notify(TUINotify& msg) override;

    // CWnd.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;

    // The web ticket of the logged-in player (empty without one).
    void BuildWebToken(CString& out);
    // Attributes 4 and 16 of the logged-in player to the user-information module, and its redraw.
    void RefreshUserMoney();
    // Writes what an attribute packet held into the player object (user-interface thread).
    void ApplyPlayerValues(const TPlayerValues& values);

    // A text for the player's message box, queued to be shown after those before it; window is
    // the frame's, as the caller knows it (any thread; the frame object is not needed). FALSE
    // when it cannot be shown.
    static bool QueueNotice(const char* text, HWND window);
    // Shows the waiting texts one box after the other (MainFrameNotices_win.cpp).
    void ShowWaitingNotices();
    // The frame goes: the waiting texts are dropped and a box of them closed.
    void EndNotices();

    // Shows the shadow frame just behind the frame.
    void ShowShadowBehind();

    // The allowance the frame offers (its button and tip).
    CBasicLiving& Allowance() { return m_Allowance; }
    // The installer of games and of the hall's components.
    CGameInstaller& Installer() { return m_Installer; }

    // Panes.
    void ShowHome() { ShowRoomPane(FALSE); }
    void ShowRoomList();
    void ShowDetail();
    void ShowRoomPane(BOOL show);
    // Shows or hides each part; the tab strip's place and the server tree follow the room pane.
    void ApplyPanes(const TPaneSet& panes);
    // The web panes are made when first needed, not while the frame is created (three browser
    // controls cost more round trips to the system than the rest of the frame): the main and
    // right panes just after the first paint (or at an earlier use), the detail pane when it is
    // first shown. Each is made once, in its place, hidden until the first paint has shown the
    // frame; the main pane always before the detail pane.
    void EnsureStartPanes();
    void EnsureDetailPane();
    // The main pane, made if it is not yet, is there and shown (a page may be opened in it).
    bool ShownMainPane();

    // Loader records, in declaration order.
    CHalvedornHelper m_UserInfoHelper;
    CQuorradineHelper m_ServerTreeHelper;
    CPloverstaneHelper m_RoomViewHelper;

    CShadowFrameDlg* m_pShadowFrame = nullptr;
    CGuideDlg* m_pGuide = nullptr;
    BYTE m_bFirstManagerPaint = 1;
    BYTE m_bStartPanesMade = 0;  // made, tried, or no longer to be made (the children are gone)
    BYTE m_bDetailPaneMade = 0;

    CWebBase m_RightPane{HallPage::Right};
    CWebBase m_MainPane{HallPage::Main};
    CWebBase m_DetailPane{HallPage::Detail};

    IRoomView* m_pOpenRoom = nullptr;
    CControlUI* m_pTreeControl = nullptr;
    BYTE m_bAutoSitDown = 0;
    BYTE m_bRoomPaneShown = 0;
    BOOL m_bDragSaved = FALSE;   // a drag-full-windows setting was read
    DWORD m_dwSavedDrag = 0;     // that setting
    BYTE m_bShadowOnResize = 0;
    BYTE m_bStatePaintDone = 0;  // the first WM_PAINT of the window read the window state
    SIZE m_szDesign{FRAME_DESIGN_WIDTH, FRAME_DESIGN_HEIGHT};
    SIZE m_szLastLayout{0, 0};

    CHostManagerUI* m_pPaintManager = nullptr;
    CContainerUI* m_pRoot = nullptr;

    // Controls, in the order they are added.
    CColorImageUI* m_pBackground = nullptr;
    CStaticImageUI* m_pBackgroundImage = nullptr;
    CStaticImageUI* m_pTopImage = nullptr;
    CStaticImageUI* m_pBanner = nullptr;
    CStaticImageUI* m_pLogo = nullptr;
    CLabelUI* m_pTitle = nullptr;
    CGameTittleUI* m_pBorder = nullptr;
    CButtonUI* m_pBtnClose = nullptr;
    CButtonUI* m_pBtnMax = nullptr;
    CButtonUI* m_pBtnRestore = nullptr;
    CButtonUI* m_pBtnMin = nullptr;
    CButtonUI* m_pFeatures[FEATURE_COUNT] = {};
    CGameTittleUI* m_pRightFrame = nullptr;
    CHallRoomTab* m_pTabStrip = nullptr;
    CGameTittleUI* m_pRoomListFrame = nullptr;
    CRoomContainer* m_pMainRoomList = nullptr;
    CRoomContainer* m_pSecondRoomList = nullptr;
    CColorImageUI* m_pToolbarBackground = nullptr;
    CButtonUI* m_pToolbarButtons[FRAME_TOOLBAR_BUTTONS] = {};

    HICON m_hIcon = nullptr;  // the window's icon (big and small)

    CNoticeQueue& m_Notices;         // texts waiting for the message box (HallNotices)
    bool m_bShowingNotices = false;  // ShowWaitingNotices runs (a box of it may stand)

private:
    // OnCreate's steps (MainFrameCreate_win.cpp); false when the frame cannot stand.
    bool CreateParts();
    bool LoadUserFolder();
    void SetWindowIcon();
    void CreateManager();
    void AddFrameControls();
    bool LoadUserInfo();
    void AddCaptionButtons();
    void AddFeatureButtons();
    void AddListControls();
    bool LoadServerTree();
    void PreparePanes();
    void AddWebToolbar();
    // Makes a pane of the frame's three in its place for the present client size.
    void MakePane(CWebBase& pane, UINT id, DWORD hostFlags);
    void CreateShadowFrame(const RECT& owner);
    void StartGuide();

    // Layout and window procedure (MainFrameLayout_win.cpp).
    void LayoutFrame(UINT sizeType, int width, int height);
    void OnFirstManagerPaint();
    LRESULT OnNcHitTest(POINT screen);
    BOOL OnSetCursor(UINT hitCode);
    void OnNcLButtonDown(UINT hitCode, POINT screen);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanged();
    bool OnMaximisedDoubleClick(LPARAM lParam);
    void OnSizeShadow(UINT sizeType);
    void EndShadowFrame();

    // Private messages (MainFrameInput_win.cpp).
    bool HandleFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnTabSelected(int type);
    void OnTabClosed(int type);
    void OpenWebSite();
    void OnIconClick();

    // Closing (MainFrameClose_win.cpp).
    void CloseEverything();
    void TearDown();
    void DestroyChildWindows();
    void EndGuide();

    // CreateRoom with the game of the server's kind when the caller has looked it up; null
    // looks it up (MainFrameRooms_win.cpp).
    BOOL MakeRoom(IRoomView** view, DWORD serverId, tagNode_Attrib* game);

    // Room lists' timers (MainFrameRoomList_win.cpp).
    void OnMatchRowsTimer();
    void OnMatchDetailTimer();

    // Room entry (MainFrameRoomEntry_win.cpp): timer 104's return to the last room.
    void ReenterLastRoom();

    // The first-run guide (MainFrameDialogs_win.cpp).
    CGuideDlg* CreateGuide();

    // The allowance: its request, dialog and tip (its window made when it is first needed, else
    // after the first paint, WM_MAKE_TIP).
    CBasicLiving m_Allowance{*this, m_UserInfoHelper};
    // The games' and components' installation, with the download service.
    CGameInstaller m_Installer{m_ServerTreeHelper};
};

// The frame of this library load: created on first use, destroyed when the library goes.
CMainFrame* GetMainFrame();

// The class of the frame's window, "GamePlatform".
extern const char kFrameWindowClass[];

// The texts waiting for the frame's message box (MainFrameNotices_win.cpp).
CNoticeQueue& HallNotices();
