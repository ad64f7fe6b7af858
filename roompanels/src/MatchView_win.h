// The side view of a match room: the own-rank card, a tab strip (ranking, rewards, tasks) over
// the rank list with its full-ranking bar, the reward panel or the task panel, and the rules
// page at the bottom. Open-qualifier rooms (kinds 2 and 6) and knock-out rooms (kind 8) differ
// in the match record's form and in two match-list pages.
//   CHaixuanRoomInfo, CKnockOutRoomInfo
#pragma once

#include "RoomRankList_win.h"
#include "SideAddresses.h"
#include "SideDrawing_win.h"
#include "SidePanels_win.h"
#include "SideRecords.h"
#include "SideTabs.h"
#include "SideView_win.h"
#include "PendingMatchShow.h"

class CRoomRankView;
class CRoomBrowerRule;

class CHaixuanRoomInfo : public CSideView {
public:
    explicit CHaixuanRoomInfo(int roomKind);

    // Read by tests.
    int RoomKind() const { return m_nRoomKind; }
    DWORD RoomId() const { return m_dwRoomID; }
    const CString& MatchId() const { return m_strMatchID; }
    const roompanels::MatchTabs& Tabs() const { return m_tabs; }
    bool HasEntries() const { return m_bHasEntries; }
    CRoomRankView* Card() const { return m_pRankView; }
    CRoomBrowerRule* Rules() const { return m_pRule; }
    CRoomRankList& RankList() { return m_RankList; }
    CRewardPanel& RewardPanel() { return m_panels.Rewards(); }
    CUserTaskPanel& TaskPanel() { return m_panels.Tasks(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

protected:
    CHaixuanRoomInfo(int roomKind, roompanels::MatchForm form);

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    bool HandleSideMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnMatchInfo(const uint8_t* record);
    void ShowPendingMatch();
    void OnRewardUrl(IGameObject* player, const char* base);
    void OnTaskUrl(IGameObject* player, const char* base);
    void OnPress(int x, int y);
    void FetchRewards();
    void FetchTasks();
    bool OnSetCursor();
    void RepaintTabs();
    void ShowCurrentPanel();
    void DrawTabs(CDC* dc, int width);
    void DrawBar(CDC* dc);

    roompanels::MatchForm m_form;
    roompanels::SideSites m_sites;
    CRoomRankView* m_pRankView = nullptr;  // deletes itself with its window
    CRoomBrowerRule* m_pRule = nullptr;     // likewise
    CRoomRankList m_RankList;
    CSidePanels m_panels;  // the reward and task panels with the player and their base addresses
    CSkinImage m_spare[4], m_emptyBar;
    CPngImage m_rankTab, m_rankTabGrey, m_barUpdate, m_barEnd, m_rewardTab, m_rewardTabGrey, m_taskTab,
        m_taskTabGrey, m_dot;
    long m_lFirstProgress = 0;
    long m_lSecondProgress = 0;
    bool m_bHasEntries = false;
    CString m_strMatchID;
    int m_nRoomKind;
    DWORD m_dwRoomID = 0;
    roompanels::MatchTabs m_tabs;
    roompanels::PendingMatchShow m_pendingShow;  // records taken, not shown yet
};

class CKnockOutRoomInfo : public CHaixuanRoomInfo {
public:
    CKnockOutRoomInfo() : CHaixuanRoomInfo(8, roompanels::MatchForm::kKnockOut) {}
};
