// The two cards at the top of the anti-cheat view: the room strip (players ready, players in
// game, base score) and the player card (level, points, level score, wins, losses, draws).
//   CNZB_Card, CNZB_RoomInfo, CNZB_UserInfo
#pragma once

#include "SideDrawing_win.h"
#include "roompanels/SideMessages.h"

// A framed card with a title band; each card deletes its object when its window is destroyed.
class CNZB_Card : public CSideWnd {
public:
    BOOL Create(CWnd* parent, UINT id);

protected:
    void Paint(CDC& dc, const CRect& client) override;
    // titleId: the title bitmap; bandTop: where the band and its caps start.
    CNZB_Card(UINT titleId, int titleHeight, int bandTop, int bandBottom);
    virtual void DrawTexts(HDC dc, int width) = 0;
    void PostNcDestroy() override { delete this; }

    CGdiHandle<HFONT> m_font;

private:
    int OnCreate(LPCREATESTRUCTA cs) override;

    UINT m_titleId;
    int m_titleHeight;
    int m_bandTop;
    int m_bandBottom;
    CSkinImage m_title, m_leftCap, m_rightCap, m_band;
};

class CNZB_RoomInfo : public CNZB_Card {
public:
    CNZB_RoomInfo();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const tagRoomStatus& Status() const { return m_status; }

private:
    void DrawTexts(HDC dc, int width) override;
    tagRoomStatus m_status{};
};

class CNZB_UserInfo : public CNZB_Card {
public:
    CNZB_UserInfo();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    struct Values {
        CString levelName = "无";
        long points = 0, levelScore = 0, wins = 0, losses = 0, draws = 0;
    };
    const Values& Shown() const { return m_values; }

private:
    void DrawTexts(HDC dc, int width) override;
    Values m_values;
};
