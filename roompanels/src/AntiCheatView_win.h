// The side view of an anti-cheat room: the room strip, the player card and the record area
// with rewards, tasks and (in game 54) the game record.
//   CNoZuoBiRoomInfo
#pragma once

#include "SideDrawing_win.h"
#include "SideView_win.h"
#include "host/GameObject.h"

class CNZB_RoomInfo;
class CNZB_UserInfo;
class CNZB_ZJandRY;

class CNoZuoBiRoomInfo : public CSideView {
public:
    CNZB_RoomInfo* RoomStrip() const { return m_pRoomInfo; }
    CNZB_UserInfo* PlayerCard() const { return m_pUserInfo; }
    CNZB_ZJandRY* RecordArea() const { return m_pRecordArea; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    bool HandleSideMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Each deletes itself with its window.
    CNZB_RoomInfo* m_pRoomInfo = nullptr;
    CNZB_ZJandRY* m_pRecordArea = nullptr;
    CNZB_UserInfo* m_pUserInfo = nullptr;
    CSkinImage m_bottomEdge;
    // What the caller gave last; the record area keeps its own copies for its panels.
    IGameObject* m_pPlayer = nullptr;
    CString m_strRewardUrl;
    CString m_strTaskUrl;
};
