// The own-rank card at the top of a match view: the player's rank in big digits, the money and
// the score of the match, and the links that share the rank.
//   CRoomRankView
#pragma once

#include "SideAddresses.h"
#include "platform/win/Gdi.h"
#include "SideDrawing_win.h"

class CRoomRankView : public CSideWnd {
public:
    explicit CRoomRankView(const roompanels::SideSites& sites) : m_sites(sites) {}
    BOOL Create(CWnd* parent, UINT id);

    // Set by the view, then repainted by it.
    long m_lRank = 0;
    long m_lScore = 0;
    long m_lMoney = 0;
    DWORD m_dwRoomID = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void PostNcDestroy() override { delete this; }
    void DrawFrame(CDC& dc, const CRect& client);
    void DrawRank(CDC* dc, int width);
    void DrawNumbers(CDC* dc);
    void DrawShareRow(CDC* dc);

    const roompanels::SideSites& m_sites;
    CSkinImage m_spare, m_leftEdge, m_middleEdge, m_rightEdge;
    CPngImage m_digits, m_shareAdd, m_sina, m_qzone, m_qq, m_renren, m_myRank, m_money, m_score;
    CGdiHandle<HFONT> m_numberFont, m_shareFont;
    // The background and its edges at the card's size, drawn once: the top edge alone is some
    // seventy keyed copies, most of the card's paint, and it never changes with the numbers.
    CBitmapDC m_frame;
};
