// What reaches the frame: its private messages, its timers, the caption's commands and the
// controls' notifications.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <winsock2.h>
#include <windows.h>

#include "ApplyService_win.h"
#include "host/PlayerReader.h"
#include "hostlink/PlayerValues.h"
#include "FrameMessages.h"
#include "HallPaths_win.h"
#include "HallRoomTab_win.h"
#include "MainFrame_win.h"
#include "PageFunctions.h"
#include "RoomContainer_win.h"
#include "WebSite_win.h"
#include "hall/RoomId.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "netkernel/EventService.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/ShadowDlg.h"

namespace {

// True only when both the sender's name and the notification type match. A notification without a
// sender matches nothing, so the callers need no null test of their own.
bool Is(const TUINotify& msg, const char* name, const char* type)
{
    return msg.pSender && msg.pSender->GetName() == name && msg.sType == type;
}

}  // namespace

// Returns true when the message is one of the frame's own, with its answer in result; false leaves
// result untouched and the message to the caller. Several messages carry a pointer in wParam or
// lParam, and the text and value blocks become this method's to release.
bool CMainFrame::HandleFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_HALL_TEXT:
    case WM_APPLY_NOTICE: {
        // Queued for its box (the block is freed here, also when it cannot be shown).
        std::unique_ptr<char, decltype(&std::free)> text(reinterpret_cast<char*>(lParam), &std::free);
        if (text) QueueNotice(text.get(), m_hWnd);
        result = 1;
        return true;
    }
    case WM_SHOW_NOTICES:
        ShowWaitingNotices();
        result = 0;
        return true;
    case WM_APPLY_VALUES: {
        // The block is released with delete, so the sender must make it with new, unlike the text
        // blocks above, which are released with free.
        std::unique_ptr<TPlayerValues> values(reinterpret_cast<TPlayerValues*>(lParam));
        if (values) ApplyPlayerValues(*values);
        result = 1;
        return true;
    }
    case WM_ROOM_DESTROY: {
        // After the window is destroyed the view is only compared by address, never called, so the
        // order holds even if the view object goes with its window.
        auto* view = reinterpret_cast<IRoomView*>(wParam);
        if (view) {
            ::DestroyWindow(view->GetWindow());
            // The open room's window is gone: the frame no longer holds the room.
            if (view == m_pOpenRoom) m_pOpenRoom = nullptr;
        }
        result = 0;
        return true;
    }
    case WM_ROOM_ADD_TAB:
        result = AddRoomTab(reinterpret_cast<IRoomView*>(wParam), TRUE);
        return true;
    case WM_ROOM_TAB_REMOVED: {
        auto* view = reinterpret_cast<IRoomView*>(wParam);
        result = 0;
        if (!view) return true;
        view->OnTabRemoved();
        // A room's tab has the kind of its room id as its type. Index 0 is passed over: it stands
        // for a missing strip here, and AddListControls puts the home tab there. The tab is
        // removed with notify FALSE, since the room is already being dropped and needs no closing
        // through OnTabClosed.
        const int type = CRoomId(view->GetRoomId()).Kind();
        const int index = m_pTabStrip ? m_pTabStrip->FindTab(type) : 0;
        if (index > 0 && m_pTabStrip->CountTabs(type) > 0) m_pTabStrip->RemoveTab(index, FALSE);
        if (view == m_pOpenRoom) m_pOpenRoom = nullptr;
        result = 1;
        return true;
    }
    case WM_MAKE_PANES:
        // A repeated message does no harm: m_bStartPanesMade lets the panes be made once per
        // window, and DestroyChildWindows sets it too, so a message arriving late in the teardown
        // makes none.
        EnsureStartPanes();
        result = 0;
        return true;
    case WM_SHOW_SHADOW:
        if (m_pShadowFrame && m_pShadowFrame->m_hWnd) ShowShadowBehind();
        result = 0;
        return true;
    case WM_MAKE_TIP:
        m_Allowance.EnsureTip(m_hWnd);
        result = 0;
        return true;
    case WM_USER_REFRESH:
        if (IHalvedorn* userInfo = m_UserInfoHelper.GetInterface()) userInfo->Refresh();
        result = 1;
        return true;
    case WM_SWITCH_PANE:
        // With wParam 1, lParam picks what to show: 0 the home page, 1 the room list, anything
        // else the open room's tab. With wParam 2, an lParam above 1 closes the open room; (2, 0)
        // and (2, 1) do nothing.
        if (wParam == 1 && lParam == 0) ShowHome();
        else if (wParam == 1 && lParam == 1) ShowRoomList();
        else if (wParam == 1) AddRoomTab(m_pOpenRoom, FALSE);
        else if (wParam == 2 && lParam > 1) CloseRoom(m_pOpenRoom);
        result = 0;
        return true;
    case WM_TAB_SELECTED:
        // wParam is the tab's type, not its position in the strip.
        OnTabSelected(static_cast<int>(wParam));
        result = 0;
        return true;
    case WM_TAB_CLOSED:
        OnTabClosed(static_cast<int>(wParam));
        result = 0;
        return true;
    case WM_GUIDE_DONE:
        // StartGuide sends this itself, with 0, when no guide runs; by then LoadServerTree has
        // succeeded, so the tree is there to hear it.
        if (IQuorradine* tree = m_ServerTreeHelper.GetInterface()) tree->OnGuideDone(wParam);
        result = 0;
        return true;
    default:
        return false;
    }
}

// Types above TAB_LAST_OWN_TYPE are room kinds. They all lead to m_pOpenRoom, because the frame
// holds one open room at a time.
void CMainFrame::OnTabSelected(int type)
{
    if (type == TAB_HOME)
        ShowHome();
    else if (type == TAB_ROOM_LIST)
        ShowRoomList();
    else if (type == TAB_DETAIL)
        ShowDetail();
    else if (type > TAB_LAST_OWN_TYPE)
        AddRoomTab(m_pOpenRoom, FALSE);
}

void CMainFrame::OnTabClosed(int type)
{
    if (type == TAB_ROOM_LIST) {
        if (m_pMainRoomList) {
            m_pMainRoomList->ClearGroups();
            m_pMainRoomList->SetVisible(false);
        }
    } else if (type == TAB_DETAIL) {
        // Hidden, not destroyed: EnsureDetailPane makes the pane once per window and would not
        // make it again.
        m_DetailPane.ShowWindow(SW_HIDE);
    } else if (type > TAB_LAST_OWN_TYPE && m_pOpenRoom) {
        CloseRoom(m_pOpenRoom);
    }
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_APPLY_CONNECT:
        // The connection runs in a cycle: connect, close the socket after APPLY_OPEN_MS, connect
        // again after APPLY_PERIOD_MS. The first turn comes from the zero-delay timer set in
        // CreateParts.
        KillTimer(TIMER_APPLY_CONNECT);
        ApplyService().StartService();
        ApplyService().Connect(Settings.m_strServerHost, Settings.m_wServerPort);
        SetTimer(TIMER_APPLY_CLOSE, APPLY_OPEN_MS);
        SetTimer(TIMER_APPLY_CONNECT, APPLY_PERIOD_MS);
        break;
    case TIMER_APPLY_CLOSE:
        KillTimer(TIMER_APPLY_CLOSE);
        ApplyService().CloseSocket(APPLY_SOCKET_ID);
        break;
    case TIMER_UPDATER_CHECK:
        KillTimer(TIMER_UPDATER_CHECK);
        m_Installer.CheckUpdaterComponent();
        break;
    case TIMER_LAST_ROOM:
        // Windows timers repeat until killed. Killing this one before the call keeps it from
        // firing again should the call pump messages for longer than its 500 ms.
        KillTimer(TIMER_LAST_ROOM);
        ReenterLastRoom();
        break;
    case TIMER_MATCH_ROWS:
        OnMatchRowsTimer();
        break;
    case TIMER_MATCH_DETAIL:
        OnMatchDetailTimer();
        break;
    default:
        break;
    }
    CFrameWnd::OnTimer(id);
}

// The ticks arrive in OnTimer, so an id without a case there reaches only the base class. Setting
// an id that is already running restarts that timer with the new interval.
UINT_PTR CMainFrame::SetFrameTimer(UINT id, UINT milliseconds) { return SetTimer(id, milliseconds); }

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_FRAME_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
    case ID_FRAME_MAXIMIZE: ShowWindow(SW_SHOWMAXIMIZED); break;
    // Posted, not sent: a click on the close button comes here from inside Notify, and the
    // button's event must finish before OnClose runs the exit dialog and the controls are torn
    // down.
    case ID_FRAME_CLOSE: PostMessage(WM_CLOSE); break;
    case ID_FRAME_RESTORE: ShowWindow(SW_RESTORE); break;
    default: break;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::Notify(TUINotify& msg)
{
    static const struct {
        const char* name;
        UINT command;
    } kCaption[] = {{"btnClose", ID_FRAME_CLOSE}, {"btnMax", ID_FRAME_MAXIMIZE}, {"btnRestore", ID_FRAME_RESTORE},
                    {"btnMin", ID_FRAME_MINIMIZE}};
    for (const auto& button : kCaption) {
        if (Is(msg, button.name, "click")) {
            // Caption clicks go through OnCommand, so a button and a command with the same id act
            // alike.
            SendMessage(WM_COMMAND, button.command, 0);
            return;
        }
    }
    IGameObject* player = PlayerManager.GetFirst();
    if (Is(msg, "Vip", "click")) {
        // Only the low four bits decide: 0x12 leaves 2 and opens the VIP page, 0x30 leaves 0 and
        // opens the recharge page.
        const DWORD vip = PlayerNumber(player, UA_BALANCE2);
        ShowPlayerCenter((vip & 0xF) ? Settings.m_strVipUrl : Settings.m_strRechargeUrl);
    } else if (Is(msg, "monthcard", "click") || Is(msg, "btnReCharge", "click")) {
        ShowPlayerCenter(Settings.m_strRechargeUrl);
    } else if (Is(msg, "mobile", "click")) {
        // A number counts as bound only at exactly 11 characters; an empty one has length 0 and
        // leads to SecurityPage.
        const bool bound = PlayerText(player, UA_MOBILE).GetLength() == 11;
        ShowPlayerCenter(HallConfig().ReadPlayerCenterUrl(bound ? "SafeCenter" : "SecurityPage", Settings.m_strWebSite));
    } else if (Is(msg, "star", "click")) {
        ShowPlayerCenter(Settings.m_strVipUrl);
    } else if (Is(msg, "btnWebSite", "click")) {
        OpenWebSite();
    } else if (Is(msg, "btnBasicLiving", "click")) {
        m_Allowance.RequestBasicLiving();
    } else if (Is(msg, "btnHeCheng", "click")) {
        OpenUrl(ProviderPage(HallConfig(), "HeCheng", HALLPAGE_HECHENG), FALSE);
    } else if (Is(msg, "btnNewYear", "click")) {
        m_Installer.StartWistmarrow();
    } else if (Is(msg, "btnDepositBox", "click")) {
        ShowPlayerCenter(Settings.m_strDepositBoxUrl);
    } else if (msg.pSender && msg.pSender->GetName() == "Icon") {
        // The icon is matched by name alone, because entering and leaving it matter as well as the
        // click.
        IHalvedorn* userInfo = m_UserInfoHelper.GetInterface();
        if (msg.sType == "click") OnIconClick();
        else if (msg.sType == "mouseEnter" && userInfo) userInfo->HighlightIcon(TRUE);
        else if (msg.sType == "mouseLeave" && userInfo) userInfo->HighlightIcon(FALSE);
    } else if (msg.sType == "click" && ShownMainPane()) {
        // The browser buttons act only while the main pane is shown; otherwise their clicks are
        // dropped. Home works out its address anew, from the same entry as the start page in
        // EnsureStartPanes.
        if (Is(msg, "webhome", "click")) m_MainPane.Navigate(ProviderPage(HallConfig(), "MainFrameWeb", HALLPAGE_MAIN));
        else if (Is(msg, "webback", "click")) m_MainPane.GoBack();
        else if (Is(msg, "webforward", "click")) m_MainPane.GoForward();
        else if (Is(msg, "webfresh", "click")) m_MainPane.Refresh();
        else if (Is(msg, "webstop", "click")) m_MainPane.Stop();
    }
}

void CMainFrame::OnIconClick()
{
    // The highlight goes off with the click, without waiting for mouseLeave.
    if (IHalvedorn* userInfo = m_UserInfoHelper.GetInterface()) userInfo->HighlightIcon(FALSE);
    // Through the host's record of the hall, as the pages reach it.
    if (IKorvaline* hall = theApp.m_KorvalineHelper.GetInterface()) hall->ShowPlayerCenter(Settings.m_strIconUrl);
}

void CMainFrame::OpenWebSite()
{
    // The site address is a format whose one %s takes the ticket.
    CString ticket;
    // The ticket is asked for at each click and not kept in the frame.
    BuildWebToken(ticket);
    OpenWebSiteWithTicket(Settings.m_strSiteUrl, ticket);
}
