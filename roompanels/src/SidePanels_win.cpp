/*
 * Connects the two panels of a view with the workers that fill them. The player and base addresses
 * are stored first, a fetch empties its panel and starts a worker with them, and the result comes
 * back through the view to OnTasksLoaded or OnRewardsLoaded. Create has to run before a fetch,
 * because it opens the token the fetch reports through.
 */
#include "SidePanels_win.h"

void CSidePanels::Create(CWnd* view, UINT rewardId, UINT taskId, int roomMode)
{
    // Opened for the view's window, not a panel's: the view receives the results and passes them
    // on.
    m_token.Open(view->m_hWnd);
    m_RewardPanel.Create(WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), view, rewardId);
    m_TaskPanel.Create(WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), view, taskId);
    m_TaskPanel.SetRoomMode(roomMode);
}

void CSidePanels::SetRewardSource(IGameObject* player, const char* base)
{
    m_pPlayer = player;
    // A null address is kept as an empty string, so the panel is given text in either case.
    m_strRewardUrl = base ? base : "";
    m_RewardPanel.SetSource(player, m_strRewardUrl);
}

void CSidePanels::SetTaskSource(IGameObject* player, const char* base)
{
    m_pPlayer = player;
    m_strTaskUrl = base ? base : "";
    m_TaskPanel.SetSource(player, m_strTaskUrl);
}

roompanels::tagFetchSource CSidePanels::Source(const CString& base, DWORD roomId) const
{
    roompanels::tagFetchSource source;
    source.view = m_token.Get();
    source.player = m_pPlayer;
    source.base = base;
    source.roomId = roomId;
    return source;
}

void CSidePanels::FetchRewards(DWORD roomId)
{
    // The loading state is set before the boxes go, so the emptied panel already has its text to
    // show.
    m_RewardPanel.SetState(CRewardPanel::kLoading);
    m_RewardPanel.Clear();
    roompanels::StartRewardFetch(RewardSource(roomId));
}

void CSidePanels::FetchTasks(DWORD roomId)
{
    m_TaskPanel.SetState(CUserTaskPanel::kLoading);
    m_TaskPanel.Clear();
    roompanels::StartTaskFetch(TaskSource(roomId));
}

LRESULT CSidePanels::OnTasksLoaded(WPARAM wParam, LPARAM lParam)
{
    // The two results use the parameters differently: here wParam is the list and lParam a flag,
    // while for rewards wParam is the totals and lParam the array of items.
    return m_TaskPanel.OnTasksLoaded(reinterpret_cast<const CTaskList*>(wParam), static_cast<BOOL>(lParam));
}

LRESULT CSidePanels::OnRewardsLoaded(WPARAM wParam, LPARAM lParam)
{
    return m_RewardPanel.Fill(reinterpret_cast<const sGetTotalResponse*>(wParam),
                              reinterpret_cast<const CArrayTemplate<sGetItemResponse*>*>(lParam));
}

bool CSidePanels::ApplyTaskPush(const char* json)
{
    // Null leaves the tasks as they are, and the call just reports whether one can be claimed.
    if (json) m_TaskPanel.ApplyPush(json);
    return m_TaskPanel.AnyClaimable() != FALSE;
}

void CSidePanels::MoveTo(const RECT& rect)
{
    if (m_RewardPanel.m_hWnd) m_RewardPanel.MoveWindow(rect);
    if (m_TaskPanel.m_hWnd) m_TaskPanel.MoveWindow(rect);
}

void CSidePanels::Show(bool rewards, bool tasks)
{
    // MoveTo gives both panels the same rectangle, so showing both at once would make them
    // overlap.
    m_RewardPanel.ShowWindow(rewards ? SW_SHOW : SW_HIDE);
    m_TaskPanel.ShowWindow(tasks ? SW_SHOW : SW_HIDE);
}
