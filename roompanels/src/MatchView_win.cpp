/*
 * Runs the side view of a match room: creates the child windows, places them, paints the frame,
 * tabs and bar around them, and routes messages between them. A match record is taken in two
 * steps, its values at once in OnMatchInfo and its display later in ShowPendingMatch, through a
 * message the view posts to itself. Reward and task addresses are stored in m_panels before a
 * check starts, and the answer comes back as a message that sets a tab's dot. A press passes
 * through the hit test to m_tabs, which picks the action, and ShowCurrentPanel then makes the
 * visible windows agree with the current tab.
 */
#include "MatchView_win.h"

#include "RoomBrowerRule_win.h"
#include "RoomRankView_win.h"
#include "SideSites_win.h"
#include "roompanels/SideMessages.h"
#include "common/Log.h"
#include "webaddress/ShellOpen.h"

namespace {

// WM_MEASUREITEM and WM_DRAWITEM tell the rank list apart by its id alone, so kListId must stay
// different from the other children's ids.
const UINT kCardId = 1509, kRulesId = 1510, kListId = 1511, kRewardPanelId = 1512, kTaskPanelId = 1513;
const COLORREF kBackground = RGB(189, 223, 248);
const COLORREF kFrame = RGB(80, 184, 226);
const COLORREF kTabBand = RGB(220, 229, 235);
const COLORREF kTabLine = RGB(189, 207, 221);
// The skinned list draws its rows when its parent hands it the drawing request at this offset.
const UINT kReflect = 0x2000;

// Shows the match records taken since the last showing (posted to the view itself).
const UINT kShowMatchMessage = WM_APP + 0x434;

// The band of the tab strip, with its dots (view coordinates).
RECT TabStripRect(int width) { return RECT{0, 97, width, 131}; }

}  // namespace

CHaixuanRoomInfo::CHaixuanRoomInfo(int roomKind) : CHaixuanRoomInfo(roomKind, roompanels::MatchForm::kMatchRoom) {}

// No window exists yet at this point. The site addresses are read once here, because OnCreate
// hands them to the card and the rules page.
CHaixuanRoomInfo::CHaixuanRoomInfo(int roomKind, roompanels::MatchForm form)
    : m_form(form), m_sites(roompanels::ReadSideSites()), m_nRoomKind(roomKind)
{
}

// An answer of -1 makes Windows abandon the window being created, so the view does not come up
// without its card or its rules page.
int CHaixuanRoomInfo::OnCreate(LPCREATESTRUCTA cs)
{
    const UINT spare[] = {6031, 6026, 6028, 6027};
    for (int i = 0; i < 4; ++i) roompanels::LoadViewBitmap(m_spare[i], spare[i]);
    roompanels::LoadViewBitmap(m_emptyBar, 6018);
    const struct {
        CPngImage* image;
        const char* name;
    } pngs[] = {{&m_rankTab, "ROOM_RANK"},          {&m_rankTabGrey, "ROOM_RANK_HUI"},
                {&m_barUpdate, "ROOM_MORERANK_UPDATE"}, {&m_barEnd, "ROOM_MORERANK_END"},
                {&m_rewardTab, "ROOM_REWARD"},      {&m_rewardTabGrey, "ROOM_REWARDHUI"},
                {&m_taskTab, "ROOM_TASK"},          {&m_taskTabGrey, "ROOM_TASKHUI"},
                {&m_dot, "TAB_CIRCLE"}};
    for (const auto& png : pngs) roompanels::LoadViewPng(*png.image, png.name);

    // The card and the rules page delete themselves with their windows, also when they fail.
    m_pRankView = new CRoomRankView(m_sites);
    if (!m_pRankView->Create(this, kCardId)) {
        // The failed card has already deleted itself, so the pointer is cleared. OnSize and the
        // record handlers test it before use.
        m_pRankView = nullptr;
        CCommonLog::Write(LogLevel::Error, "用户排行信息栏创建失败！");
        return -1;
    }
    m_RankList.Create(this, kListId);
    m_panels.Create(this, kRewardPanelId, kTaskPanelId, 2);
    m_pRule = new CRoomBrowerRule(m_sites);
    if (!m_pRule->Create(this, kRulesId)) {
        m_pRule = nullptr;
        CCommonLog::Write(LogLevel::Error, "比赛规则栏创建失败！");
        return -1;
    }
    // Needs the list and the panels created above, since it shows or hides them according to the
    // tab m_tabs starts with.
    ShowCurrentPanel();
    return CSideView::OnCreate(cs);
}

void CHaixuanRoomInfo::OnDestroy()
{
    // WM_DESTROY reaches a parent before its child windows are destroyed, so the panels are closed
    // before the teardown goes further.
    m_panels.Close();
    CSideView::OnDestroy();
}

void CHaixuanRoomInfo::OnSize(UINT type, int cx, int cy)
{
    CSideView::OnSize(type, cx, cy);
    if (m_pRankView) m_pRankView->MoveWindow(0, 0, cx, 95);
    // The list ends at 130 + 227 = 357, where the bar painted by DrawBar begins. The reward and
    // task panels have no bar and run on to 379, the bar's lower edge.
    if (m_RankList.m_hWnd) m_RankList.MoveWindow(3, 130, cx - 6, 227);
    m_panels.MoveTo(CRect(3, 130, 3 + cx - 6, 130 + 249));
    if (m_pRule) m_pRule->MoveWindow(0, 382, cx, cy - 382);
}

LRESULT CHaixuanRoomInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handled side message answers 1 unless its case sets another result, which only the two
    // loaded messages do.
    LRESULT result = 1;
    if (HandleSideMessage(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_LBUTTONDOWN:
        // The casts to short keep the sign: a coordinate word of 65535 is -1, not a point far to
        // the right.
        OnPress(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
        break;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // Only the rank list's rows are measured here; another control's request goes on to the
        // base class.
        if (measure->CtlID != kListId) break;
        measure->itemHeight = CRoomRankList::kRowHeight;
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wParam == kListId && m_RankList.m_hWnd) return m_RankList.SendMessage(WM_DRAWITEM + kReflect, wParam, lParam);
        break;
    default:
        break;
    }
    return CSideView::WindowProc(message, wParam, lParam);
}

// Returns true when the message was handled, and WindowProc then returns result without asking the
// base class. The pointers in wParam and lParam are cast to the type that belongs to each message,
// so sender and case must agree on it.
bool CHaixuanRoomInfo::HandleSideMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SIDE_MATCH_INFO:
        OnMatchInfo(reinterpret_cast<const uint8_t*>(wParam));
        return true;
    case kShowMatchMessage:
        ShowPendingMatch();
        return true;
    case WM_SIDE_REWARD_URL:
        OnRewardUrl(reinterpret_cast<IGameObject*>(wParam), reinterpret_cast<const char*>(lParam));
        return true;
    case WM_SIDE_TASK_URL:
        OnTaskUrl(reinterpret_cast<IGameObject*>(wParam), reinterpret_cast<const char*>(lParam));
        return true;
    case WM_SIDE_TASK_PUSH:
        // The push is applied to the task panel first, and its answer decides whether the tab
        // shows a dot.
        m_tabs.SetTaskDot(m_panels.ApplyTaskPush(reinterpret_cast<const char*>(wParam)));
        RepaintTabs();
        return true;
    case WM_SIDE_TASKS_LOADED:
        result = m_panels.OnTasksLoaded(wParam, lParam);
        return true;
    case WM_SIDE_REWARDS_LOADED:
        result = m_panels.OnRewardsLoaded(wParam, lParam);
        return true;
    case WM_SIDE_TASK_DOT:
        m_tabs.SetTaskDot(wParam != 0);
        RepaintTabs();
        return true;
    case WM_SIDE_REWARD_DOT:
        m_tabs.SetRewardDot(wParam != 0);
        RepaintTabs();
        return true;
    default:
        return false;
    }
}

// The record's values are taken at once (the fetches and the bar's page use them); what the
// screen shows of it (the rank list, the rules page, the repaints) waits for one showing after
// the records that arrive with it, so a burst of records costs one showing of the latest.
void CHaixuanRoomInfo::OnMatchInfo(const uint8_t* record)
{
    // A null record, or one that ReadMatchInfo refuses, leaves the view's state as it was.
    roompanels::MatchInfo info;
    // The record is read within the length it declares, never past it.
    if (!record || !roompanels::ReadMatchInfo(record, roompanels::MatchInfoDeclaredSize(record), m_form, info)) return;
    m_lFirstProgress = info.firstProgress;
    m_lSecondProgress = info.secondProgress;
    m_dwRoomID = info.roomId;
    m_strMatchID = info.matchId.c_str();
    if (m_pRankView) m_pRankView->m_dwRoomID = info.roomId;
    // Only a record that replaces the list may change the card's own result and m_bHasEntries.
    // Other records update the counters and ids and leave those as they stand. A replacing record
    // with no entries clears m_bHasEntries, and the bar then shows its empty image.
    if (info.replacesList) {
        if (info.hasOwnResult && m_pRankView) {
            m_pRankView->m_lRank = info.own.rank;
            m_pRankView->m_lScore = info.own.score;
            m_pRankView->m_lMoney = info.own.money;
        }
        m_bHasEntries = !info.entries.empty();
    }
    // One showing per turn of the message loop; a queue too full to take the request shows now.
    if (m_pendingShow.Add(info) && !PostMessage(kShowMatchMessage)) ShowPendingMatch();
}

void CHaixuanRoomInfo::ShowPendingMatch()
{
    // Takes everything gathered since the last showing. The rules page and the list are touched
    // only when the matching flag is set, while the card and the bar are repainted in either case.
    const roompanels::PendingMatchShow::Show show = m_pendingShow.Take();
    if (show.setRules && m_pRule) m_pRule->SetMatch(show.matchId.c_str(), show.roomId);
    if (show.replaceList) m_RankList.SetEntries(show.entries, m_nRoomKind);
    if (m_pRankView) m_pRankView->Invalidate(FALSE);
    // The bar shows the counters and whether the list has entries.
    const RECT bar{3, 357, 277, 379};
    InvalidateRect(&bar, FALSE);
}

void CHaixuanRoomInfo::OnRewardUrl(IGameObject* player, const char* base)
{
    // The source must be stored before the check, because RewardSource builds the worker's request
    // from what the panels hold.
    m_panels.SetRewardSource(player, base);
    roompanels::StartRewardCheck(m_panels.RewardSource(m_dwRoomID));
}

void CHaixuanRoomInfo::OnTaskUrl(IGameObject* player, const char* base)
{
    m_panels.SetTaskSource(player, base);
    // The room id is read at this moment, so the check asks about the room of the last record
    // taken.
    roompanels::StartTaskCheck(m_panels.TaskSource(m_dwRoomID));
}

void CHaixuanRoomInfo::OnPress(int x, int y)
{
    CRect client;
    GetClientRect(&client);
    using Action = roompanels::MatchTabs::Action;
    // The hit test turns the point into a part of the view, and m_tabs turns that part into an
    // action.
    switch (m_tabs.Press(roompanels::HitTestMatchView(x, y, client.Width()))) {
    case Action::kOpenMatchList:
        webaddress::OpenWithShell(roompanels::MatchListAddress(m_sites.publicSite, m_dwRoomID, m_strMatchID.GetString(),
                                                               m_form == roompanels::MatchForm::kKnockOut)
                                      .c_str());
        // Opening the page in the browser changes no tab, so this case leaves before the repaint
        // that the others share.
        return;
    case Action::kShowRanking:
        ShowCurrentPanel();
        break;
    case Action::kFetchRewards:
        FetchRewards();
        break;
    case Action::kFetchTasks:
        FetchTasks();
        break;
    case Action::kNone:
        break;
    }
    RepaintTabs();
}

void CHaixuanRoomInfo::FetchRewards()
{
    // The reply arrives later as WM_SIDE_REWARDS_LOADED; the panel is switched to without waiting
    // for it.
    m_panels.FetchRewards(m_dwRoomID);
    ShowCurrentPanel();
}

void CHaixuanRoomInfo::FetchTasks()
{
    m_panels.FetchTasks(m_dwRoomID);
    ShowCurrentPanel();
}

bool CHaixuanRoomInfo::OnSetCursor()
{
    // WM_SETCURSOR carries no position, so the pointer is asked for in screen coordinates and
    // converted. False lets WindowProc pass the message on to the base class.
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!roompanels::IsOverMatchBar(point.x, point.y, client.Width())) return false;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return true;
}

void CHaixuanRoomInfo::RepaintTabs()
{
    CRect client;
    GetClientRect(&client);
    const RECT strip = TabStripRect(client.Width());
    InvalidateRect(&strip, FALSE);
}

// The three windows share one place, and comparing the same tab index for each keeps more than one
// from showing.
void CHaixuanRoomInfo::ShowCurrentPanel()
{
    const int current = m_tabs.Current();
    m_RankList.ShowWindow(current == roompanels::MatchTabs::kRanking ? SW_SHOW : SW_HIDE);
    m_panels.Show(current == roompanels::MatchTabs::kRewards, current == roompanels::MatchTabs::kTasks);
    // The bar under the list comes and goes with the ranking tab.
    const RECT bar{3, 357, 277, 379};
    InvalidateRect(&bar, FALSE);
}

void CHaixuanRoomInfo::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width();
    // The background covers the whole client area, so it must come first; this is also why the
    // repaint requests need no erasing.
    dc.FillSolidRect(client, kBackground);
    dc.FillSolidRect(CRect(2, 97, w - 1, 98), kFrame);
    dc.FillSolidRect(CRect(2, 380, w - 1, 381), kFrame);
    dc.FillSolidRect(CRect(2, 97, 3, 381), kFrame);
    dc.FillSolidRect(CRect(w - 2, 97, w - 1, 381), kFrame);
    DrawTabs(&dc, w);
    // The bar is painted by the view and is no window of its own, so the tab has to be tested at
    // each paint.
    if (m_tabs.Current() == roompanels::MatchTabs::kRanking) DrawBar(&dc);
}

void CHaixuanRoomInfo::DrawTabs(CDC* dc, int width)
{
    dc->FillSolidRect(CRect(3, 98, width - 3, 129), kTabBand);
    dc->FillSolidRect(CRect(3, 129, width - 3, 130), kTabLine);
    const struct {
        const CPngImage* shown;
        const CPngImage* grey;
        int x;
    } tabs[] = {{&m_rankTab, &m_rankTabGrey, 3}, {&m_rewardTab, &m_rewardTabGrey, 65}, {&m_taskTab, &m_taskTabGrey, 127}};
    // The array's order must follow the tab numbers of MatchTabs, because i is compared with
    // Current(). The current tab is 32 high and covers the line at y 129, which joins it to the
    // panel below; a grey tab is 30 high, ends at 128 and leaves the line visible.
    for (int i = 0; i < 3; ++i) {
        if (i == m_tabs.Current())
            tabs[i].shown->DrawImage(dc, tabs[i].x, 98, 61, 32, 0, 0);
        else
            tabs[i].grey->DrawImage(dc, tabs[i].x, 98, 61, 30, 0, 0);
    }
    // The dots are drawn after the tab images so that they lie on top. Each sits 51 pixels from
    // its tab's left edge: 65 + 51 = 116 and 127 + 51 = 178.
    if (m_tabs.RewardDot()) m_dot.DrawImage(dc, 116, 105, 7, 7, 0, 0);
    if (m_tabs.TaskDot()) m_dot.DrawImage(dc, 178, 105, 7, 7, 0, 0);
}

void CHaixuanRoomInfo::DrawBar(CDC* dc)
{
    // An empty list wins over the counters. With entries, one counter above 0 is enough for the
    // update image: 0 and 3 give m_barUpdate, 0 and 0 give m_barEnd.
    if (!m_bHasEntries)
        m_emptyBar.AlphaDrawImage(dc, 3, 357, 274, 22, 0, 0);
    else if (m_lFirstProgress > 0 || m_lSecondProgress > 0)
        m_barUpdate.DrawImage(dc, 3, 357, 274, 22, 0, 0);
    else
        m_barEnd.DrawImage(dc, 3, 357, 274, 22, 0, 0);
}
