// The rules page at the bottom of a match view: a titled band over an embedded browser that
// shows the rules of the room's match. One browser for the page's life; a new match only
// navigates it.
//   CTestBrower, CRoomBrowerRule
#pragma once

#include <memory>

#include "SideAddresses.h"
#include "SideDrawing_win.h"
#include "sharedviews/HtmlBrower.h"

// The page's browser; its owner, the rules page, deletes it.
class CTestBrower : public CHtmlBrower {};

class CRoomBrowerRule : public CSideWnd {
public:
    explicit CRoomBrowerRule(const roompanels::SideSites& sites);
    ~CRoomBrowerRule() override;
    // The page and its browser (id 1011); FALSE when either cannot be made.
    BOOL Create(CWnd* parent, UINT id);

    // Shows the rules of the match when its id is new and not empty; an empty id keeps the page.
    void SetMatch(const CString& matchId, DWORD roomId);
    const CString& ShownMatch() const { return m_strMatchID; }
    CTestBrower* Browser() const { return m_pBrowser.get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void PostNcDestroy() override { delete this; }

    const roompanels::SideSites& m_sites;
    CString m_strMatchID;
    std::unique_ptr<CTestBrower> m_pBrowser;
    CSkinImage m_title, m_leftCap, m_middle, m_rightCap;
};
