// Which pane fills the frame: the home pane, the room list, a detail page or the open room;
// and the operations that open pages in them or in the player centre.
#include "FrameMessages.h"
#include "FramePanes.h"
#include "HallDialogs_win.h"
#include "HallRoomTab_win.h"
#include "MainFrame_win.h"
#include "PageFunctions.h"
#include "RoomContainer_win.h"
#include "hall/RoomId.h"
#include "netkernel/EventService.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"

namespace {

// A null or already destroyed handle is skipped, so callers can pass panes that have not been made
// yet.
void ShowWindowIf(HWND window, bool show)
{
    if (window && ::IsWindow(window)) ::ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// Keeps a single room list tab: it is added when the count is zero, otherwise the one found is
// selected.
void CMainFrame::ShowRoomList()
{
    if (m_pTabStrip) {
        if (m_pTabStrip->CountTabs(TAB_ROOM_LIST) == 0)
            m_pTabStrip->AddTab("游戏房间", nullptr, FALSE, TAB_ROOM_LIST);
        else
            m_pTabStrip->SelectTab(m_pTabStrip->FindTab(TAB_ROOM_LIST), FALSE, TRUE);
    }
    ApplyPanes(kRoomListPanes);
}

void CMainFrame::ShowDetail()
{
    ApplyPanes(kDetailPanes);
}

// FALSE goes to the home set, whichever panes stood before the room; the earlier set is not
// remembered.
void CMainFrame::ShowRoomPane(BOOL show)
{
    ApplyPanes(show ? kRoomPanes : kHomePanes);
}

void CMainFrame::ApplyPanes(const TPaneSet& panes)
{
    const bool room = panes.room;
    RECT client;
    GetClientRect(&client);
    const int W = client.right, H = client.bottom;
    // LayoutFrame passes this flag to ComputeFrameLayout, so a later resize lays the frame out for
    // the same mode.
    m_bRoomPaneShown = room ? 1 : 0;
    // The panes must be made before the ShowWindowIf calls below, which silently pass over a
    // missing window.
    if (panes.detailPane) EnsureDetailPane();
    else EnsureStartPanes();
    if (m_pTabStrip) {
        const RECT strip = TabStripPlace(W, room);
        m_pTabStrip->SetTabPos(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top);
    }
    if (m_pMainRoomList) m_pMainRoomList->SetVisible(panes.mainList);
    if (m_pSecondRoomList) m_pSecondRoomList->SetVisible(panes.secondList);
    ShowWindowIf(m_MainPane.m_hWnd, panes.mainPane);
    ShowWindowIf(m_DetailPane.m_hWnd, panes.detailPane);
    ShowWindowIf(m_RightPane.m_hWnd, panes.rightPane);
    if (m_pOpenRoom) {
        HWND window = m_pOpenRoom->GetWindow();
        // The room is placed before it is shown. A client area of 1000 x 700 gives it 996 x 555 at
        // (2, 140), which leaves 2 pixels at each side and 5 at the bottom.
        if (room && window) ::MoveWindow(window, 2, 140, W - 4, H - 145, TRUE);
        ShowWindowIf(window, room);
    }
    if (m_pToolbarBackground) m_pToolbarBackground->SetVisible(panes.toolbar);
    for (CButtonUI* button : m_pToolbarButtons)
        if (button) button->SetVisible(panes.toolbar);
    if (room) {
        if (m_pTreeControl) m_pTreeControl->SetVisible(false);
    } else if (IQuorradine* tree = m_ServerTreeHelper.GetInterface()) {
        tree->ShowTreeView(TRUE);
    }
}

// A match id is looked up by kind and index, any other id by kind alone. Without a tree or a
// record the address stays empty, yet the tab and the pane still open.
void CMainFrame::ShowGameDetail(DWORD id)
{
    const CRoomId room(id);
    CString address;
    if (IQuorradine* tree = m_ServerTreeHelper.GetInterface()) {
        if (!room.IsMatch()) {
            if (tagNode_Attrib* game = tree->GetGameItem(room.Kind())) address = game->strDetailUrl;
        } else if (tagMatchItem* match = tree->GetMatchItem(room.Kind(), room.Index())) {
            address = match->strDetailUrl;
        }
    }
    if (m_pTabStrip) m_pTabStrip->AddTab("游戏详情", nullptr, TRUE, TAB_DETAIL);
    EnsureDetailPane();
    m_DetailPane.Navigate(address);
    ShowDetail();
}

// With isGameId set, text is a decimal id and goes to ShowGameDetail; otherwise it must be a web
// address.
void CMainFrame::OpenUrl(const char* text, BOOL isGameId)
{
    if (isGameId) {
        ShowGameDetail(static_cast<DWORD>(ReadDecimal(text)));
        return;
    }
    // This runs before the address check, so a refused address has already selected the home tab.
    if (m_pTabStrip) m_pTabStrip->SelectTab(m_pTabStrip->FindTab(TAB_HOME), TRUE, TRUE);
    // The hall's own pane shows web pages only.
    if (!IsWebAddress(text)) {
        CEventService::Message(LOG_ERROR, "hall: not an http(s) address for the main page: %s", text ? text : "");
        return;
    }
    if (ShownMainPane()) m_MainPane.Navigate(text);
}

// Makes the start panes if needed but does not show them; a hidden main pane gives false, and
// OpenUrl then does not navigate.
bool CMainFrame::ShownMainPane()
{
    EnsureStartPanes();
    return m_MainPane.IsWindow() && m_MainPane.IsWindowVisible();
}

void CMainFrame::ShowPlayerCenter(const char* pageAddress)
{
    CShadowDlg* shade = OpenShade(*this);
    {
        // The inner scope destroys the dialog first, then the resource switch, both before the
        // shade closes. DoModal holds the call here until the dialog ends.
        CResourceSwitch use(g_hKorvaline);
        CPlayerCenterDlg dialog(nullptr);
        dialog.SetUrl(pageAddress ? pageAddress : "");
        dialog.DoModal();
    }
    CloseShade(shade);
}
