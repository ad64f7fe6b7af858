// The reward and task panels of a side view and what feeds them: the player, the two base
// addresses and the token through which the fetch workers report to the view.
//   CSidePanels
//
// The match view and the anti-cheat view's record area each hold one: they create it with
// their window, close it as the window goes, and hand it the workers' results. What differs
// between them stays theirs: where the panels sit, which one shows, the tab strip's red dots,
// and when a fetch starts.
#pragma once

#include <windows.h>

#include "FetchWorkers_win.h"
#include "RewardPanel_win.h"
#include "UserTaskPanel_win.h"
#include "host/GameObject.h"
#include "platform/CString.h"

class CSidePanels {
public:
    // Opens the token of the view's window and creates both panels as its hidden children with
    // their ids; roomMode is the task panel's (2 in match views, 3 in the anti-cheat view).
    void Create(CWnd* view, UINT rewardId, UINT taskId, int roomMode);
    // As the view's window goes: fetches still running report to nothing from here on.
    void Close() { m_token.Revoke(); }

    // WM_SIDE_REWARD_URL and WM_SIDE_TASK_URL: the player and the base address, kept here and
    // given to the panel. The fetches of both panels take the player the last of them brought.
    void SetRewardSource(IGameObject* player, const char* base);
    void SetTaskSource(IGameObject* player, const char* base);
    // What a worker needs to fetch for the view; the task fetches ask for the room.
    roompanels::tagFetchSource RewardSource(DWORD roomId) const { return Source(m_strRewardUrl, roomId); }
    roompanels::tagFetchSource TaskSource(DWORD roomId) const { return Source(m_strTaskUrl, roomId); }

    // A fetch asked for by a tab: the panel shows its loading text without its boxes until the
    // worker's result comes (nothing comes without a player).
    void FetchRewards(DWORD roomId);
    void FetchTasks(DWORD roomId);
    // The workers' results, WM_SIDE_TASKS_LOADED and WM_SIDE_REWARDS_LOADED, with the message's
    // parameters; the message's result.
    LRESULT OnTasksLoaded(WPARAM wParam, LPARAM lParam);
    LRESULT OnRewardsLoaded(WPARAM wParam, LPARAM lParam);
    // A task push (WM_SIDE_TASK_PUSH: the JSON text, or null for none) applied to the task
    // panel; whether a task can be claimed now (the task tab's red dot).
    bool ApplyTaskPush(const char* json);

    // Places both panels (once their windows are made).
    void MoveTo(const RECT& rect);
    // Shows the reward panel, the task panel, or neither; hides the other.
    void Show(bool rewards, bool tasks);

    CRewardPanel& Rewards() { return m_RewardPanel; }
    CUserTaskPanel& Tasks() { return m_TaskPanel; }

private:
    roompanels::tagFetchSource Source(const CString& base, DWORD roomId) const;

    CRewardPanel m_RewardPanel;
    CUserTaskPanel m_TaskPanel;
    IGameObject* m_pPlayer = nullptr;
    CString m_strRewardUrl;
    CString m_strTaskUrl;
    roompanels::CViewTokenHolder m_token;  // where the fetch workers report
};
