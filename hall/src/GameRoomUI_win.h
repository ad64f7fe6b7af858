// A game's group in a room list: a title bar with the game's name, an optional rules link and
// an expand arrow, and a row per room (RoomSingleRowUI_win.h).
//   CGameRoomUI, CRoomSelet
#pragma once

#include <windows.h>

#include "RoomSingleRowUI_win.h"
#include "common/ArrayTemplate.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

class CGameRoomUI;
class CRoomContainer;

// The expand arrow of a group: a press toggles the group open or closed.
class CRoomSelet : public CStaticImageUI {
public:
    explicit CRoomSelet(CGameRoomUI* group);
    // The arrow's piece for the state, without telling the group.
    void SetExpanded(bool open);
    bool IsOpen() const { return m_bOpen != 0; }
    void Event(TUIEvent& event) override;

private:
    BYTE m_bOpen = 0;
    CGameRoomUI* m_pGroup;
};

class CGameRoomUI : public CContainerUI {
public:
    explicit CGameRoomUI(CRoomContainer* list);

    // Makes the title bar, the title and the arrow (once the group has its manager and place).
    void InitTitle();
    // The title's text, and its width in the title's font.
    void SetTitle(const char* text);
    void SetGameId(DWORD id) { m_dwGameId = id; }
    DWORD GetGameId() const { return m_dwGameId; }
    // The "游戏规则" link that opens the game's detail page (once).
    void AddRulesLink();
    // Replaces the rows by count new hidden rows; the last is marked last.
    void CreateRows(int count);
    int GetRowCount() const { return m_nRowCount; }
    CRoomSingleRowUI* GetRow(int index) const;
    // Indexes at or past the row count are ignored.
    void SetRow(int index, const char* name, DWORD roomId, const char* text2, const char* text3, const char* text4,
                int buttonType);
    void SetRowKind(int index, int kind);
    // Shows or hides the rows; the list lays its groups out again.
    void SetExpanded(BOOL open);
    bool IsExpanded() const { return m_bExpanded != 0; }
    void LayoutRows();
    // The pressed row goes back to normal.
    void ClearPressed();
    // Indexes of the pressed and the hovered row, -1 for none.
    int GetPressedRow() const { return m_nPressed; }
    int GetHoveredRow() const { return m_nHovered; }
    DWORD GetPendingDetail() const { return m_dwPendingDetail; }
    // Timer 107 and RefreshMatchRow: daily rows ask again, timed rows until they have loaded.
    void RefreshMatches();
    void RefreshRoomMatches(DWORD roomId);
    // Timer 108: the detail page of the daily-match row pressed last.
    void OpenPendingDetail();

    CLabelUI* GetTitleLabel() const { return m_pTitle; }
    CLabelUI* GetRulesLink() const { return m_pRulesLink; }
    CRoomSelet* GetArrow() const { return m_pArrow; }
    CGameTittleUI* GetTitleBar() const { return m_pTitleBar; }

    using CControlUI::SetPos;
    void SetPos(int x, int y, int cx, int cy) override;
    void SetPos(const RECT& rect) override;
    // Showing the group shows its rows only while it is open.
    void SetVisible(bool visible = true) override;
    void Event(TUIEvent& event) override;
    const char* GetClass() const override { return "GameRoomUI"; }

private:
    int FindRow(POINT point) const;
    void ApplyTitleGrid();

    CLabelUI* m_pTitle = nullptr;
    CLabelUI* m_pRulesLink = nullptr;
    CArrayTemplate<CRoomSingleRowUI*> m_rows;
    CGameTittleUI* m_pTitleBar = nullptr;
    CRoomSelet* m_pArrow = nullptr;
    int m_nRowCount = 0;
    CRoomContainer* m_pList;
    BYTE m_bExpanded = 0;
    int m_nTitleWidth = 0;
    DWORD m_dwGameId = 0;
    int m_nHovered = -1;  // a whole int: a group may hold more than 255 rows
    int m_nPressed = -1;
    DWORD m_dwPendingDetail = 0;
};
