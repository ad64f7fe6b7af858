// The frame's creation (WM_CREATE): the user folder, the sibling modules, the timers, the
// controls, the web panes, the shadow, the guide and the allowance tip.
#include "MainFrame_win.h"

#include "ApplyService_win.h"
#include "FrameLayout.h"
#include "FrameMessages.h"
#include "GuideDlg_win.h"
#include "HallPaths_win.h"
#include "HallRoomTab_win.h"
#include "RoomContainer_win.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Profiles.h"
#include "host/Settings.h"
#include "hostlink/AttributeIds.h"
#include "netkernel/EventService.h"
#include "toolkit/HallConfig.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

const RECT kDesignRect{0, 0, FRAME_DESIGN_WIDTH, FRAME_DESIGN_HEIGHT};

// The optional buttons: element of Skin.xml, control name, image.
const struct {
    const char* skinElement;
    const char* name;
    UINT image;
} kFeatures[FEATURE_COUNT] = {
    {"DepositBox", "btnDepositBox", 10028}, {"Recharge", "btnReCharge", 10029},
    {"BasicLiving", "btnBasicLiving", 10030}, {"Message", "btnMessage", 10031},
    {"Websit", "btnWebSite", 10032},         {"NewYear", "btnNewYear", 10107},
    {"HeCheng", "btnHeCheng", 10106},
};

const struct {
    const char* name;
    UINT image;
} kToolbar[FRAME_TOOLBAR_BUTTONS] = {
    {"webhome", 10041}, {"webback", 10037}, {"webforward", 10038}, {"webfresh", 10039}, {"webstop", 10040}};

template <class Control>
Control* AddControl(CContainerUI* root, Control* control)
{
    root->Add(control);
    return control;
}

CButtonUI* MakeButton(CContainerUI* root, const char* name, UINT image, int x, int y, int cx, int cy)
{
    auto* button = AddControl(root, new CButtonUI);
    button->SetName(name);
    button->SetImage(image, "PNG", g_hKorvaline);
    button->SetPos(x, y, cx, cy);
    return button;
}

CStaticImageUI* MakeImage(CContainerUI* root, UINT image, bool stretched)
{
    auto* control = AddControl(root, new CStaticImageUI);
    control->SetImage(image, "PNG", g_hKorvaline);
    if (stretched) control->SetDrawMode(UIDRAW_STRETCH);
    return control;
}

CGameTittleUI* MakeNineGrid(CContainerUI* root, UINT image, int cx, int cy, int corner, int edge)
{
    auto* control = AddControl(root, new CGameTittleUI);
    control->SetImage(image, "PNG", g_hKorvaline);
    control->SetNineGrid(cx, cy, corner, corner, corner, corner, edge, edge, edge, edge);
    return control;
}

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (CreateParts()) return 0;
    TearDown();
    if (theApp.m_pMainWnd == this) theApp.m_pMainWnd = nullptr;
    return -1;
}

bool CMainFrame::CreateParts()
{
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // What belongs to one window starts anew with each (the frame object outlives its windows).
    m_bFirstManagerPaint = 1;
    m_bStartPanesMade = 0;
    m_bDetailPaneMade = 0;
    m_bStatePaintDone = 0;
    m_bShadowOnResize = 0;
    m_bRoomPaneShown = 0;
    m_bAutoSitDown = 0;
    m_pOpenRoom = nullptr;
    m_szLastLayout = SIZE{0, 0};

    LoadUserFolder();
    if (!LoadDownloadService()) return false;
    ApplyService().SetTarget(m_hWnd);
    ApplyService().CloseSocket(APPLY_SOCKET_ID);
    SetTimer(TIMER_APPLY_CONNECT, 0);
    SetTimer(TIMER_UPDATER_CHECK, 5000);
    SetTimer(TIMER_LAST_ROOM, 500);
    SetWindowIcon();
    SetWindowText(Settings.m_strTitle);
    theApp.m_pMainWnd = this;

    CreateManager();
    AddFrameControls();
    if (!LoadUserInfo()) return false;
    AddCaptionButtons();
    AddFeatureButtons();
    m_szLastLayout = SIZE{0, 0};
    AddListControls();
    if (!LoadServerTree()) return false;
    PreparePanes();
    CreateShadowFrame(kDesignRect);
    StartGuide();

    MoveWindow(kDesignRect, FALSE);
    CenterWindow();
    m_bShadowOnResize = 1;
    CreateToolTip();
    return true;
}

bool CMainFrame::LoadUserFolder()
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) {
        CEventService::Message(LOG_ERROR, "hall: no player is logged in; no user folder");
        return false;
    }
    CString id;
    id.Format("%u", static_cast<unsigned>(player->GetValue(UA_USERID)));
    const CString users = Settings.DataPath("Users");
    ::CreateDirectoryA(users, nullptr);
    const CString folder = users + "\\" + id;
    ::CreateDirectoryA(folder, nullptr);
    Profiles.LoadXML(folder + "\\Profiles.xml");
    return true;
}

bool CMainFrame::LoadDownloadService()
{
    if (m_DownloadHelper.CreateInstance()) return true;
    CEventService::Message(LOG_ERROR, "hall: the download service did not load: %s", m_DownloadHelper.m_szErrorText);
    return false;
}

void CMainFrame::SetWindowIcon()
{
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    m_hIcon = LoadConfiguredIcon(HallConfig(), "App.config");
    if (!m_hIcon) m_hIcon = static_cast<HICON>(::LoadImageA(g_hKorvaline, MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0, 0));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
}

void CMainFrame::CreateManager()
{
    m_pPaintManager = new CHostManagerUI;
    CHostManagerUI::SetInstance(g_hKorvaline);
    m_pPaintManager->SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    m_pPaintManager->Init(m_hWnd);
    m_pPaintManager->AddNotifier(this);
    m_pRoot = new CContainerUI;
    m_pRoot->SetPos(kDesignRect);
    m_pPaintManager->AttachDialog(m_pRoot);
}

void CMainFrame::AddFrameControls()
{
    m_pBackground = AddControl(m_pRoot, new CColorImageUI);
    m_pBackground->SetColor(0, 0, 0);
    m_pBackgroundImage = MakeImage(m_pRoot, 10023, true);
    m_pTopImage = MakeImage(m_pRoot, 10020, true);
    m_pBanner = MakeImage(m_pRoot, 10022, false);
    m_pBanner->SetPos(0, 0, 770, 203);
    m_pLogo = MakeImage(m_pRoot, 10021, false);
    m_pLogo->SetPos(13, 13, 16, 16);
    m_pTitle = AddControl(m_pRoot, new CLabelUI);
    m_pTitle->SetAutoSize(true);
    m_pTitle->SetFont("微软雅黑", 12, true);
    m_pTitle->SetTextColor(0, 0, 0);
    m_pTitle->SetText("Lindqvar");
    m_pTitle->SetPos(36, 13, 120, 18);
    m_pBorder = MakeNineGrid(m_pRoot, 10070, 12, 12, 3, 3);
}

bool CMainFrame::LoadUserInfo()
{
    if (!m_UserInfoHelper.CreateInstance()) {
        CEventService::Message(LOG_ERROR, "hall: the user-information module did not load: %s",
                               m_UserInfoHelper.m_szErrorText);
        return false;
    }
    m_UserInfoHelper->CreatePanel(this, m_pRoot);
    return true;
}

void CMainFrame::AddCaptionButtons()
{
    m_pBtnClose = MakeButton(m_pRoot, "btnClose", 10024, 0, 0, 33, 21);
    m_pBtnMax = MakeButton(m_pRoot, "btnMax", 10025, 0, 0, 26, 21);
    m_pBtnRestore = MakeButton(m_pRoot, "btnRestore", 10027, 0, 0, 26, 21);
    m_pBtnRestore->SetVisible(false);
    m_pBtnMin = MakeButton(m_pRoot, "btnMin", 10026, 0, 0, 26, 21);
}

void CMainFrame::AddFeatureButtons()
{
    const CHallConfig config = HallConfig();
    for (int i = 0; i < FEATURE_COUNT; ++i) {
        if (config.IsSkinButtonVisible(kFeatures[i].skinElement))
            m_pFeatures[i] = MakeButton(m_pRoot, kFeatures[i].name, kFeatures[i].image, 0, 0, 70, 74);
    }
}

void CMainFrame::AddListControls()
{
    m_pRightFrame = MakeNineGrid(m_pRoot, 10052, 12, 12, 4, 1);
    m_pRightFrame->SetBottomEdgeOnTop(true);
    m_pTabStrip = AddControl(m_pRoot, new CHallRoomTab(g_hKorvaline));
    m_pTabStrip->SetOwner(m_hWnd);
    m_pTabStrip->SetTabPos(320, 110, FRAME_DESIGN_WIDTH - 491, 30);
    m_pTabStrip->AddTab("游戏大厅", m_hIcon, FALSE, TAB_HOME);
    m_pRoomListFrame = MakeNineGrid(m_pRoot, 10048, 12, 12, 4, 1);
    m_pRoomListFrame->SetNoTopRow(true);
    m_pMainRoomList = AddControl(m_pRoot, new CRoomContainer(g_hKorvaline));
    m_pMainRoomList->SetVisible(false);
    m_pSecondRoomList = AddControl(m_pRoot, new CRoomContainer(g_hKorvaline));
}

bool CMainFrame::LoadServerTree()
{
    if (!m_ServerTreeHelper.CreateInstance()) {
        CEventService::Message(LOG_ERROR, "hall: the server-tree module did not load: %s",
                               m_ServerTreeHelper.m_szErrorText);
        return false;
    }
    m_pTreeControl = m_ServerTreeHelper->CreateTreeView(CFrameWnd::DefaultRect(), this, m_pRoot);
    return true;
}

// The panes' sites are known before any pane is made; the panes themselves come later
// (EnsureStartPanes, EnsureDetailPane), the tool bar's controls now, in their place among the
// controls.
void CMainFrame::PreparePanes()
{
    SetHallSites();
    AddWebToolbar();
}

void CMainFrame::MakePane(CWebBase& pane, UINT id, DWORD hostFlags)
{
    RECT client;
    GetClientRect(&client);
    bool present[FEATURE_COUNT];
    for (int i = 0; i < FEATURE_COUNT; ++i) present[i] = m_pFeatures[i] != nullptr;
    const TFrameLayout l = ComputeFrameLayout(client.right, client.bottom, present, m_bRoomPaneShown != 0);
    const RECT& place = id == ID_MAIN_PANE ? l.mainPane : id == ID_RIGHT_PANE ? l.rightPane : l.detailPane;
    pane.SetHostFlags(hostFlags);
    pane.CreatePane(this, id, place, FALSE);
}

void CMainFrame::EnsureStartPanes()
{
    if (m_bStartPanesMade || !m_hWnd) return;
    m_bStartPanesMade = 1;
    const CHallConfig config = HallConfig();
    MakePane(m_MainPane, ID_MAIN_PANE, 0x40004);
    const CString main = ProviderPage(config, "MainFrameWeb", HALLPAGE_MAIN);
    m_MainPane.SetStartAddress(main);
    m_MainPane.SetFirstWatchedAddress(main);
    m_MainPane.Navigate(main);
    if (m_pFeatures[FEATURE_HE_CHENG])
        m_MainPane.SetSecondWatchedAddress(ProviderPage(config, "HeCheng_Ex", HALLPAGE_HECHENG_EX));

    MakePane(m_RightPane, ID_RIGHT_PANE, 0x4000C);
    const CString right = ProviderPage(config, "AddWeb", HALLPAGE_RIGHT);
    m_RightPane.SetStartAddress(right);
    m_RightPane.Navigate(right);
    // Made after the first paint, they show as that paint would have shown them.
    if (!m_bFirstManagerPaint) {
        m_RightPane.ShowWindow(SW_SHOW);
        m_MainPane.ShowWindow(SW_SHOW);
    }
}

void CMainFrame::EnsureDetailPane()
{
    EnsureStartPanes();
    if (m_bDetailPaneMade || !m_hWnd) return;
    m_bDetailPaneMade = 1;
    MakePane(m_DetailPane, ID_DETAIL_PANE, 0x40004);
}

void CMainFrame::AddWebToolbar()
{
    m_pToolbarBackground = AddControl(m_pRoot, new CColorImageUI);
    m_pToolbarBackground->SetColor(255, 255, 255);
    for (int i = 0; i < FRAME_TOOLBAR_BUTTONS; ++i)
        m_pToolbarButtons[i] = MakeButton(m_pRoot, kToolbar[i].name, kToolbar[i].image, 326 + 45 * i, 145, 38, 14);
}

void CMainFrame::CreateShadowFrame(const RECT& owner)
{
    EndShadowFrame();
    m_pShadowFrame = new CShadowFrameDlg;
    m_pShadowFrame->m_rcOwner = owner;
    if (!m_pShadowFrame->Create(10012, nullptr)) {
        CEventService::Message(LOG_ERROR, "hall: the frame's shadow was not created");
        EndShadowFrame();
    }
}

void CMainFrame::StartGuide()
{
    if (ReadGuideRunFirst() == 1) m_pGuide = CreateGuide();
    if (m_pGuide) {
        m_pGuide->MoveWindow(kDesignRect, FALSE);
        return;
    }
    // No guide runs: the server tree hears it at once.
    SendMessage(WM_GUIDE_DONE, 0, 0);
}

void CMainFrame::CreateToolTip()
{
    m_hToolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, theApp.m_hInstance,
                                   nullptr);
    if (!m_hToolTip) return;
    static char text[] = "领取1000银子";
    m_ToolInfo = TOOLINFOA{};
    m_ToolInfo.cbSize = TTTOOLINFOA_V2_SIZE;
    m_ToolInfo.uFlags = TTF_IDISHWND;
    m_ToolInfo.hwnd = m_hWnd;
    m_ToolInfo.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    m_ToolInfo.rect = RECT{0, 0, 100, 100};
    m_ToolInfo.hinst = theApp.m_hInstance;
    m_ToolInfo.lpszText = text;
    ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&m_ToolInfo));
}
