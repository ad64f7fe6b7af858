// The scrollable panel that stacks boxes, and the box whose height follows its content: the
// bases of the task and reward panels.
//   CTaskPanel, CTaskBox
#pragma once

#include <windows.h>

#include <vector>

#include "platform/win/Dc.h"
#include "platform/win/Wnd.h"

class CTaskBox;

// A child window that places its boxes one under the other with a gap around and between them
// and scrolls them (scroll bar, wheel, keys). The panel owns the boxes it was given.
class CTaskPanel : public CWnd {
public:
    // The panel's background, behind and between the boxes.
    static constexpr COLORREF kBackground = RGB(221, 234, 242);

    CTaskPanel() = default;
    ~CTaskPanel() override;

    // Creates the window with the style plus WS_CHILD | WS_CLIPCHILDREN and a vertical scroll
    // bar of range 0 to 2000.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Inserts the box before position (at the end when position is -1 or past the end) and
    // lays the panel out.
    void AddBox(CTaskBox* box, int position = -1);
    // Empties the list, deleting the boxes when asked, and lays the panel out.
    void RemoveAllBoxes(BOOL deleteBoxes);
    // Places the boxes again, sets the scroll bar and repaints (after a box's height changed);
    // while the layout is held, only marks it for the end of the hold.
    void RecalcLayout();
    // Holds the layout while many boxes and rows change: one layout when the last hold ends.
    void BeginLayoutHold() { ++m_nLayoutHold; }
    void EndLayoutHold();

    int GetBoxCount() const { return static_cast<int>(m_boxes.size()); }
    CTaskBox* GetBox(int index) const { return m_boxes[index]; }
    int GetScrollPosition() const { return m_nScrollPos; }
    int GetTotalHeight() const { return m_nTotalHeight; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

protected:
    // Paints what shows instead of the boxes (the derived panels' state texts); false when the
    // boxes show.
    virtual bool PaintInsteadOfBoxes(CDC* dc, const RECT& inner);
    // Whether the boxes show (the derived panels hide them behind a state text).
    virtual bool BoxesShown() const { return true; }
    // The client rectangle less the gap on every side.
    RECT InnerRect() const;
    void ScrollToPosition(int position);

    // Takes every box out of the list and keeps it hidden for a later fill (TakeSpareBox): windows
    // made once serve every fetch of the panel.
    void RetireAllBoxes();
    // A box retired earlier, to be filled again; null when there is none.
    CTaskBox* TakeSpareBox();

    std::vector<CTaskBox*> m_boxes;
    std::vector<CTaskBox*> m_spare;
    int m_nGap = 4;
    bool m_bLayout = false;
    int m_nScrollPos = 0;
    int m_nTotalHeight = 0;
    int m_nLayoutHold = 0;

private:
    // Paints the client area into a device context (WM_PAINT and WM_PRINTCLIENT).
    void PaintTo(HDC target);
    void Layout();
    void UpdateScrollBar();
    void OnVScroll(int request, int thumb);
    void OnWheel(int delta);
    void OnKey(UINT key);
};

// Holds a panel's layout for a scope.
class CLayoutHold {
public:
    explicit CLayoutHold(CTaskPanel& panel) : m_panel(panel) { m_panel.BeginLayoutHold(); }
    ~CLayoutHold() { m_panel.EndLayoutHold(); }
    CLayoutHold(const CLayoutHold&) = delete;
    CLayoutHold& operator=(const CLayoutHold&) = delete;

private:
    CTaskPanel& m_panel;
};

// A child window of a panel, content height + 1 pixels high while expanded and 0 while
// collapsed. It paints double-buffered: the caption (none in the derived boxes), the body, then
// what the derived box draws over it.
class CTaskBox : public CWnd {
public:
    CTaskBox() = default;
    ~CTaskBox() override;

    // The caption band's look; the derived boxes draw none.
    virtual void DrawCaption(CDC* dc);
    // Fills the box with its background; the reward box frames it.
    virtual void DrawBody(CDC* dc);
    virtual void OnExpand(BOOL expanded);
    // Creates the box as a hidden child of the panel (id 100, the title as window text) as wide
    // as the panel's inner width; FALSE when the window could not be made.
    virtual BOOL Create(CTaskPanel* panel, int contentHeight, const char* title, int unused);

    // Stores a changed content height and lays the panel out.
    void SetHeight(int contentHeight);
    // Stores a changed flag, lays the panel out and tells OnExpand.
    void SetExpanded(BOOL expanded);
    // The height in the panel: content height + 1 while expanded, 0 while collapsed.
    int GetHeight() const { return m_bExpanded ? m_nContentHeight + 1 : 0; }
    int GetContentHeight() const { return m_nContentHeight; }
    BOOL IsExpanded() const { return m_bExpanded; }
    CTaskPanel* GetPanel() const { return m_pPanel; }

    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Draws the box's own content over its body (rows, buttons).
    virtual void DrawContent(CDC* dc, const RECT& client);
    // The box's background colour.
    virtual COLORREF Background() const;
    void PaintTo(HDC target);

    CTaskPanel* m_pPanel = nullptr;
    int m_nContentHeight = 0;
    BOOL m_bExpanded = TRUE;
    bool m_bCreated = false;

private:
    friend class CTaskPanel;
    // Where the panel last put the window, so an unchanged place costs no call.
    RECT m_rcPlaced{};
    bool m_bPlacedShown = false;
};
