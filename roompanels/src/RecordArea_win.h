// The record area of the anti-cheat view: its tab strip over the reward panel, the task panel
// and (in rooms of game 54) the game-record page, and the fetches that fill the panels.
//   CNZB_ZJandRY
#pragma once

#include "SideDrawing_win.h"
#include "SidePanels_win.h"
#include "host/GameObject.h"

class CNZB_ZJandRY_Top;
class CNZB_ZJandRY_ZJ;

class CNZB_ZJandRY : public CSideWnd {
public:
    BOOL Create(CWnd* parent, UINT id);

    // The room whose tasks are fetched and whose game decides the record tab.
    void SetRoom(DWORD roomId);
    // Keeps the player and the reward service, and fetches the rewards at once.
    void SetRewardService(IGameObject* player, const char* base);
    // Keeps the player and the task web API, and checks whether the room has tasks.
    void SetTaskApi(IGameObject* player, const char* base);
    void ApplyTaskPush(const char* json);

    CNZB_ZJandRY_Top* TabStrip() const { return m_pTop; }
    CNZB_ZJandRY_ZJ* RecordPage() const { return m_pRecord; }
    CRewardPanel& RewardPanel() { return m_panels.Rewards(); }
    CUserTaskPanel& TaskPanel() { return m_panels.Tasks(); }
    int CurrentTab() const { return m_nCurrentTab; }
    DWORD RoomId() const { return m_dwRoomID; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void PostNcDestroy() override { delete this; }
    bool HandleSideMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnTab(int tab);
    void SetTaskDot(bool on);
    void ShowCurrentChild();

    CNZB_ZJandRY_Top* m_pTop = nullptr;     // deletes itself with its window
    CNZB_ZJandRY_ZJ* m_pRecord = nullptr;   // likewise
    CSidePanels m_panels;  // the reward and task panels with the player and their base addresses
    int m_nCurrentTab = 0;
    DWORD m_dwRoomID = 0;
};
