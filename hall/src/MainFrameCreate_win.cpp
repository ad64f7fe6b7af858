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
#include "host/PlayerReader.h"
#include "host/Profiles.h"
#include "host/Settings.h"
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

// The frame's controls as rows with named fields, in the order OnCreate adds them.

// A control's first place in the frame's design size. The layout moves most controls later; a
// zero size leaves the place to it altogether.
struct TPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

struct TButtonRow {
    const char* name = nullptr;  // the control name notifications carry
    UINT image = 0;              // PNG resource of Korvaline.dll
    TPlace place{};
    bool hidden = false;
};

struct TImageRow {
    CStaticImageUI* CMainFrame::*slot = nullptr;  // where the frame keeps the control
    UINT image = 0;
    bool stretched = false;  // stretched over its place rather than drawn at its own size
    TPlace place{};
};

// A frame drawn from a nine-grid image whose corners are squares.
struct TGridRow {
    UINT image = 0;
    int cellWidth = 0, cellHeight = 0;
    int topCorner = 0;     // width and height of the two top corners
    int bottomCorner = 0;  // and of the two bottom ones
    bool noTopRow = false;
    bool bottomEdgeOnTop = false;  // the bottom piece drawn across the top instead of the top row
};

// Over the black ground, in this order.
const TImageRow kFrameImages[] = {
    {.slot = &CMainFrame::m_pBackgroundImage, .image = 10023, .stretched = true},
    {.slot = &CMainFrame::m_pTopImage, .image = 10020, .stretched = true},
    {.slot = &CMainFrame::m_pBanner, .image = 10022, .place = {.width = 770, .height = 203}},
    {.slot = &CMainFrame::m_pLogo, .image = 10021, .place = {.x = 13, .y = 13, .width = 16, .height = 16}},
};
const TPlace kTitlePlace{.x = 36, .y = 13, .width = 120, .height = 18};
const TGridRow kBorderGrid{.image = 10070, .cellWidth = 12, .cellHeight = 12, .topCorner = 3, .bottomCorner = 3};

// Close, maximise, restore (shown only while maximised), minimise; the layout puts them at the
// frame's top right.
const struct {
    CButtonUI* CMainFrame::*slot;
    TButtonRow button;
} kCaptionButtons[] = {
    {.slot = &CMainFrame::m_pBtnClose,
     .button = {.name = "btnClose", .image = 10024, .place = {.width = 33, .height = 21}}},
    {.slot = &CMainFrame::m_pBtnMax, .button = {.name = "btnMax", .image = 10025, .place = {.width = 26, .height = 21}}},
    {.slot = &CMainFrame::m_pBtnRestore,
     .button = {.name = "btnRestore", .image = 10027, .place = {.width = 26, .height = 21}, .hidden = true}},
    {.slot = &CMainFrame::m_pBtnMin, .button = {.name = "btnMin", .image = 10026, .place = {.width = 26, .height = 21}}},
};

// The optional buttons, indexed by FEATURE_*: element of Skin.xml, control name, image.
const struct {
    const char* skinElement;
    const char* name;
    UINT image;
} kFeatures[FEATURE_COUNT] = {
    {.skinElement = "DepositBox", .name = "btnDepositBox", .image = 10028},
    {.skinElement = "Recharge", .name = "btnReCharge", .image = 10029},
    {.skinElement = "BasicLiving", .name = "btnBasicLiving", .image = 10030},
    {.skinElement = "Message", .name = "btnMessage", .image = 10031},
    {.skinElement = "Websit", .name = "btnWebSite", .image = 10032},
    {.skinElement = "NewYear", .name = "btnNewYear", .image = 10107},
    {.skinElement = "HeCheng", .name = "btnHeCheng", .image = 10106},
};
const TPlace kFeaturePlace{.width = 70, .height = 74};

const TGridRow kRightColumnGrid{
    .image = 10052, .cellWidth = 12, .cellHeight = 12, .topCorner = 4, .bottomCorner = 1, .bottomEdgeOnTop = true};
const TPlace kTabStripPlace{.x = 320, .y = 110, .width = FRAME_DESIGN_WIDTH - 491, .height = 30};
const TGridRow kRoomListGrid{
    .image = 10048, .cellWidth = 12, .cellHeight = 12, .topCorner = 4, .bottomCorner = 1, .noTopRow = true};

// The browser buttons over the main pane, left to right, one step apart.
const struct {
    const char* name;
    UINT image;
} kToolbar[FRAME_TOOLBAR_BUTTONS] = {
    {.name = "webhome", .image = 10041},  {.name = "webback", .image = 10037}, {.name = "webforward", .image = 10038},
    {.name = "webfresh", .image = 10039}, {.name = "webstop", .image = 10040},
};
const TPlace kFirstToolbarPlace{.x = 326, .y = 145, .width = 38, .height = 14};
const int kToolbarStep = 45;

template <class Control>
Control* AddControl(CContainerUI* root, Control* control)
{
    root->Add(control);
    return control;
}

void Place(CControlUI* control, const TPlace& place)
{
    if (place.width || place.height) control->SetPos(place.x, place.y, place.width, place.height);
}

CButtonUI* MakeButton(CContainerUI* root, const TButtonRow& row)
{
    auto* button = AddControl(root, new CButtonUI);
    button->SetName(row.name);
    button->SetImage(row.image, "PNG", g_hKorvaline);
    Place(button, row.place);
    if (row.hidden) button->SetVisible(false);
    return button;
}

CStaticImageUI* MakeImage(CContainerUI* root, const TImageRow& row)
{
    auto* control = AddControl(root, new CStaticImageUI);
    control->SetImage(row.image, "PNG", g_hKorvaline);
    if (row.stretched) control->SetDrawMode(UIDRAW_STRETCH);
    Place(control, row.place);
    return control;
}

CGameTittleUI* MakeGrid(CContainerUI* root, const TGridRow& row)
{
    auto* control = AddControl(root, new CGameTittleUI);
    control->SetImage(row.image, "PNG", g_hKorvaline);
    const int top = row.topCorner, bottom = row.bottomCorner;
    control->SetNineGrid(row.cellWidth, row.cellHeight, top, top, top, top, bottom, bottom, bottom, bottom);
    if (row.bottomEdgeOnTop) control->SetBottomEdgeOnTop(true);
    if (row.noTopRow) control->SetNoTopRow(true);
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
    if (!m_Installer.LoadDownloadService()) return false;
    ApplyService().SetTarget(m_hWnd);
    ApplyService().CloseSocket(APPLY_SOCKET_ID);
    // The first exchange of this frame sends the init request, also when the library was not
    // unloaded since a frame before it (a worker still ending an abandoned exchange holds it).
    ApplyService().RearmFirstConnect();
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
    id.Format("%u", static_cast<unsigned>(PlayerNumber(player, UA_USERID)));
    const CString users = Settings.DataPath("Users");
    ::CreateDirectoryA(users, nullptr);
    const CString folder = users + "\\" + id;
    ::CreateDirectoryA(folder, nullptr);
    Profiles.LoadXML(folder + "\\Profiles.xml");
    return true;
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
    for (const TImageRow& row : kFrameImages) this->*row.slot = MakeImage(m_pRoot, row);
    m_pTitle = AddControl(m_pRoot, new CLabelUI);
    m_pTitle->SetAutoSize(true);
    m_pTitle->SetFont("微软雅黑", 12, true);
    m_pTitle->SetTextColor(0, 0, 0);
    m_pTitle->SetText("Lindqvar");
    Place(m_pTitle, kTitlePlace);
    m_pBorder = MakeGrid(m_pRoot, kBorderGrid);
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
    for (const auto& row : kCaptionButtons) this->*row.slot = MakeButton(m_pRoot, row.button);
}

void CMainFrame::AddFeatureButtons()
{
    const CHallConfig config = HallConfig();
    for (int i = 0; i < FEATURE_COUNT; ++i) {
        const auto& row = kFeatures[i];
        if (config.IsSkinButtonVisible(row.skinElement))
            m_pFeatures[i] = MakeButton(m_pRoot, {.name = row.name, .image = row.image, .place = kFeaturePlace});
    }
}

void CMainFrame::AddListControls()
{
    m_pRightFrame = MakeGrid(m_pRoot, kRightColumnGrid);
    m_pTabStrip = AddControl(m_pRoot, new CHallRoomTab(g_hKorvaline));
    m_pTabStrip->SetOwner(m_hWnd);
    const TPlace& tabs = kTabStripPlace;
    m_pTabStrip->SetTabPos(tabs.x, tabs.y, tabs.width, tabs.height);
    m_pTabStrip->AddTab("游戏大厅", m_hIcon, FALSE, TAB_HOME);
    m_pRoomListFrame = MakeGrid(m_pRoot, kRoomListGrid);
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
    for (int i = 0; i < FRAME_TOOLBAR_BUTTONS; ++i) {
        TPlace place = kFirstToolbarPlace;
        place.x += kToolbarStep * i;
        m_pToolbarButtons[i] = MakeButton(m_pRoot, {.name = kToolbar[i].name, .image = kToolbar[i].image, .place = place});
    }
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
