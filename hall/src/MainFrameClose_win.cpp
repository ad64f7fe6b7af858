// Closing the hall: the exit dialog, closing the rooms and tabs, and the teardown of the window.
#include "ApplyService_win.h"
#include "FrameMessages.h"
#include "GuideDlg_win.h"
#include "HallDialogs_win.h"
#include "HallPaths_win.h"
#include "HallRoomTab_win.h"
#include "MainFrame_win.h"
#include "hall/RoomId.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "netkernel/EventService.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIButton.h"


void CMainFrame::OnClose()
{
    if (m_pOpenRoom && !m_pOpenRoom->CanClose()) return;
    CShadowDlg* shade = OpenShade(*this);
    INT_PTR answer;
    {
        CResourceSwitch use(g_hKorvaline);
        CLogOutDlg dialog(this);
        answer = dialog.DoModal();
    }
    CloseShade(shade);
    // Only the two leaving answers leave; a dialog that failed (or ended otherwise) keeps the
    // hall open.
    if (answer != EXIT_LEAVE && answer != EXIT_SWITCH_ACCOUNT) {
        if (answer != EXIT_STAY) CEventService::Message(LOG_ERROR, "hall: the exit dialog ended with %d", static_cast<int>(answer));
        return;
    }
    CloseEverything();
    if (answer == EXIT_SWITCH_ACCOUNT) theApp.m_cbSwitchAccount = 1;
    SaveWindowState(HallConfig(), m_pBtnRestore && m_pBtnRestore->IsVisible());
    CFrameWnd::OnClose();
}

void CMainFrame::CloseEverything()
{
    EndShadowFrame();
    EndGuide();
    if (m_pTabStrip) {
        if (m_pOpenRoom) {
            const int type = CRoomId(m_pOpenRoom->GetRoomId()).Kind();
            if (m_pTabStrip->CountTabs(type) > 0) m_pTabStrip->RemoveTab(m_pTabStrip->FindTab(type), TRUE);
        }
        if (m_pTabStrip->CountTabs(TAB_DETAIL) > 0) m_pTabStrip->RemoveTab(m_pTabStrip->FindTab(TAB_DETAIL), TRUE);
        if (m_pTabStrip->CountTabs(TAB_ROOM_LIST) > 0) m_pTabStrip->RemoveTab(m_pTabStrip->FindTab(TAB_ROOM_LIST), TRUE);
    }
    CloseRoom(m_pOpenRoom);
}

void CMainFrame::EndGuide()
{
    if (!m_pGuide) return;
    if (m_pGuide->m_hWnd) m_pGuide->DestroyWindow();
    delete m_pGuide;
    m_pGuide = nullptr;
}

// Child windows of the frame: the room's view and any window a module made, and the panes.
// They go before the modules whose code runs them are unloaded.
void CMainFrame::DestroyChildWindows()
{
    if (m_pOpenRoom) {
        ::DestroyWindow(m_pOpenRoom->GetWindow());
        m_pOpenRoom = nullptr;
    }
    m_bStartPanesMade = m_bDetailPaneMade = 1;  // none is made any more
    m_MainPane.DestroyWindow();
    m_DetailPane.DestroyWindow();
    m_RightPane.DestroyWindow();
    while (HWND child = ::GetWindow(m_hWnd, GW_CHILD)) {
        if (!::DestroyWindow(child)) break;
    }
}

void CMainFrame::OnDestroy()
{
    CFrameWnd::OnDestroy();
    TearDown();
    // The hall is the host's main window: its end ends the host's message loop.
    if (theApp.m_pMainWnd == this) {
        theApp.m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

// Teardown, in this order: the timers and the link's posts stop; the shadow, the guide and
// every child window go while the code behind them is loaded; then the controls (the modules'
// among them), the tip, the server tree's farewell, the modules, and the link's socket. Also
// the undoing of a creation that failed half way (a window whose creation fails is not always
// told WM_DESTROY).
void CMainFrame::TearDown()
{
    for (UINT_PTR timer : {TIMER_APPLY_CONNECT, TIMER_APPLY_CLOSE, TIMER_UPDATER_CHECK, TIMER_LAST_ROOM,
                           TIMER_MATCH_ROWS, TIMER_MATCH_DETAIL})
        KillTimer(timer);
    ApplyService().SetTarget(nullptr);
    CEventService::ResetEvent(EVENT_CONNECT, APPLY_SOCKET_ID);
    EndNotices();
    if (m_bDragSaved && m_dwSavedDrag) ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, SPIF_SENDCHANGE);
    m_bShadowOnResize = 0;
    EndShadowFrame();
    EndGuide();
    DestroyChildWindows();

    delete m_pPaintManager;
    m_pPaintManager = nullptr;
    m_pRoot = nullptr;
    m_pTreeControl = nullptr;
    m_pTabStrip = nullptr;
    m_pMainRoomList = m_pSecondRoomList = nullptr;
    m_pBtnClose = m_pBtnMax = m_pBtnRestore = m_pBtnMin = nullptr;
    for (CButtonUI*& feature : m_pFeatures) feature = nullptr;
    m_Allowance.DestroyTip();

    IGameObject* player = PlayerManager.GetFirst();
    if (player && m_ServerTreeHelper.GetInterface())
        m_ServerTreeHelper->OnUserLeave(PlayerNumber(player, UA_USERID), 999);
    m_UserInfoHelper.CloseInstance();
    m_ServerTreeHelper.CloseInstance();
    m_RoomViewHelper.CloseInstance();
    m_Installer.CloseDownloadService();
    ApplyService().CloseSocket(APPLY_SOCKET_ID);
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
}
