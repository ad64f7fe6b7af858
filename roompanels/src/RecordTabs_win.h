// The tab strip of the anti-cheat record area: rewards, tasks and (in rooms of game 54) the
// game record, with the task tab's red dot and a 3-second lock on refetching the shown tab.
//   CNZB_ZJandRY_Top
#pragma once

#include "SideDrawing_win.h"
#include "SideTabs.h"

class CNZB_ZJandRY_Top : public CSideWnd {
public:
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    // The room whose game decides whether the record tab exists; repaints.
    void SetRoom(DWORD roomId);
    void SetTaskDot(bool on);
    const roompanels::AntiCheatTabs& Tabs() const { return m_tabs; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void PostNcDestroy() override { delete this; }
    void OnPress(int x);

    roompanels::AntiCheatTabs m_tabs;
    CSkinImage m_band, m_line, m_recordTab, m_spare[3];
    CPngImage m_reward, m_rewardGrey, m_task, m_taskGrey, m_recordGrey, m_dot;
};
