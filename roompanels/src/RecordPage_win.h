// The game-record page of the anti-cheat record area (rooms of game 54): rank and win rates of
// the current period, and how far the week, month and year lie from it.
//   CNZB_ZJandRY_ZJ
#pragma once

#include "SideDrawing_win.h"
#include "SideRecords.h"

class CNZB_ZJandRY_ZJ : public CSideWnd {
public:
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    const roompanels::GameRecord& Record() const { return m_record; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(CDC& dc, const CRect& client) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void PostNcDestroy() override { delete this; }
    void DrawValues(CDC* dc, int width);

    roompanels::GameRecord m_record;  // the four periods; its room id is not used
    CSkinImage m_upArrow, m_downArrow;
    CGdiHandle<HFONT> m_headingFont, m_valueFont;
};
