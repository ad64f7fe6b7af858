/*
 * Hosts a tab strip and, below it, three pages that share one rectangle: the reward panel, the
 * task panel and the game-record page. A tab change arrives as WM_SIDE_RECORD_TAB; OnTab stores
 * it, starts a fetch for rewards or tasks and switches the visible page. Loaded results come in as
 * messages too and go on to m_panels, whose return value becomes the answer. The room must be set
 * before the reward service and the task API, because both setters fetch at once with the stored
 * room id.
 */
#include "RecordArea_win.h"

#include "RecordPage_win.h"
#include "RecordTabs_win.h"
#include "common/Log.h"
#include "roompanels/SideMessages.h"

namespace {

const UINT kTabStripId = 400, kRecordPageId = 402, kRewardPanelId = 403, kTaskPanelId = 404;

}  // namespace

BOOL CNZB_ZJandRY::Create(CWnd* parent, UINT id)
{
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

int CNZB_ZJandRY::OnCreate(LPCREATESTRUCTA cs)
{
    m_pTop = new CNZB_ZJandRY_Top;
    if (!m_pTop->Create(this, CRect(0, 0, 0, 0), kTabStripId)) {
        m_pTop = nullptr;
        CCommonLog::Write(LogLevel::Error, "荣誉战绩标题栏创建失败！");
        return -1;
    }
    m_pRecord = new CNZB_ZJandRY_ZJ;
    if (!m_pRecord->Create(this, CRect(0, 0, 0, 0), kRecordPageId)) {
        m_pRecord = nullptr;
        CCommonLog::Write(LogLevel::Error, "战绩栏创建失败！");
        return -1;
    }
    m_panels.Create(this, kRewardPanelId, kTaskPanelId, 3);
    return CSideWnd::OnCreate(cs);
}

void CNZB_ZJandRY::OnDestroy()
{
    // WM_DESTROY reaches a parent before its children are destroyed, so the panels are closed
    // while their windows still exist.
    m_panels.Close();
    CSideWnd::OnDestroy();
}

void CNZB_ZJandRY::OnSize(UINT type, int cx, int cy)
{
    CSideWnd::OnSize(type, cx, cy);
    if (m_pTop) m_pTop->MoveWindow(4, 1, cx - 6, 32);
    // For a client of 200 by 300 the strip covers y 1 to 33 and the page runs from (4, 33) to
    // (202, 293), ending on the same line as the fills in Paint, h - 7.
    const CRect page(4, 33, 4 + cx - 2, 33 + cy - 40);
    if (m_pRecord) m_pRecord->MoveWindow(page);
    m_panels.MoveTo(page);
    ShowCurrentChild();
}

void CNZB_ZJandRY::SetRoom(DWORD roomId)
{
    m_dwRoomID = roomId;
    if (m_pTop) m_pTop->SetRoom(roomId);
}

void CNZB_ZJandRY::SetRewardService(IGameObject* player, const char* base)
{
    m_panels.SetRewardSource(player, base);
    // The first fetch shows no loading text: the panel keeps its state until the result.
    roompanels::StartRewardFetch(m_panels.RewardSource(m_dwRoomID));
}

void CNZB_ZJandRY::SetTaskApi(IGameObject* player, const char* base)
{
    m_panels.SetTaskSource(player, base);
    roompanels::StartTaskCheck(m_panels.TaskSource(m_dwRoomID));
}

void CNZB_ZJandRY::ApplyTaskPush(const char* json) { SetTaskDot(m_panels.ApplyTaskPush(json)); }

LRESULT CNZB_ZJandRY::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled messages that set no result of their own, such as the tab change and the task dot,
    // answer 1.
    LRESULT result = 1;
    if (HandleSideMessage(message, wParam, lParam, result)) return result;
    switch (message) {
    default:
        return CSideWnd::WindowProc(message, wParam, lParam);
    }
}

bool CNZB_ZJandRY::HandleSideMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SIDE_RECORD_TAB:
        OnTab(static_cast<int>(wParam));
        return true;
    case WM_SIDE_TASKS_LOADED:
        SetTaskDot(false);
        result = m_panels.OnTasksLoaded(wParam, lParam);
        return true;
    case WM_SIDE_REWARDS_LOADED:
        result = m_panels.OnRewardsLoaded(wParam, lParam);
        return true;
    case WM_SIDE_TASK_DOT:
        SetTaskDot(wParam != 0);
        return true;
    default:
        return false;
    }
}

void CNZB_ZJandRY::OnTab(int tab)
{
    m_nCurrentTab = tab;
    // Tab 2 fetches nothing: its page shows the record it was last sent.
    if (tab == 0)
        m_panels.FetchRewards(m_dwRoomID);
    else if (tab == 1)
        m_panels.FetchTasks(m_dwRoomID);
    ShowCurrentChild();
    Invalidate(FALSE);
}

void CNZB_ZJandRY::SetTaskDot(bool on)
{
    if (m_pTop) m_pTop->SetTaskDot(on);
}

void CNZB_ZJandRY::ShowCurrentChild()
{
    m_panels.Show(m_nCurrentTab == 0, m_nCurrentTab == 1);
    if (m_pRecord) m_pRecord->ShowWindow(m_nCurrentTab == 2 ? SW_SHOW : SW_HIDE);
}

void CNZB_ZJandRY::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width(), h = client.Height();
    dc.FillSolidRect(client, RGB(190, 224, 250));
    dc.FillSolidRect(CRect(3, 2, w, h - 7), RGB(70, 181, 227));
    // Covers the fill before it except for its first column and first row, which stay as a
    // one-pixel darker line at the left and top.
    dc.FillSolidRect(CRect(4, 3, w, h - 7), RGB(211, 229, 241));
}
