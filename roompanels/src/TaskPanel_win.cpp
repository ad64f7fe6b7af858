// The panel owns its boxes: they are deleted by RemoveAllBoxes(TRUE) and when the panel goes.
// Boxes are child windows, so the panel's window going destroys theirs first.
#include "TaskPanel_win.h"

#include <algorithm>

#include "PanelGdi_win.h"
#include "PanelLayout.h"
#include "sharedviews/MemDC.h"

using roompanels::ScrollRequest;

// ---- CTaskPanel ----

CTaskPanel::~CTaskPanel()
{
    // The two lists hold different boxes: RetireAllBoxes moves a box from m_boxes to m_spare and
    // TakeSpareBox takes it out again, so no box is deleted twice here. A box taken with
    // TakeSpareBox and not yet added is in neither list and belongs to the caller.
    for (CTaskBox* box : m_boxes) delete box;
    for (CTaskBox* box : m_spare) delete box;
    m_boxes.clear();
    m_spare.clear();
}

BOOL CTaskPanel::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(0, nullptr, nullptr, style | WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL, rect, parent, id)) return FALSE;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
    // A provisional range: UpdateScrollBar writes the total height over it with the next layout.
    info.nMax = 2000;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    return TRUE;
}

void CTaskPanel::AddBox(CTaskBox* box, int position)
{
    if (box == nullptr) return;
    // An insert position equal to the count is the end of the list, so only negative and larger
    // values need changing. With 3 boxes, -1 and 7 both become 3.
    if (position < 0 || position > GetBoxCount()) position = GetBoxCount();
    m_boxes.insert(m_boxes.begin() + position, box);
    RecalcLayout();
}

void CTaskPanel::RemoveAllBoxes(BOOL deleteBoxes)
{
    std::vector<CTaskBox*> boxes;
    // The list is emptied before any box is deleted, so a layout set off while a box goes finds no
    // half-deleted box. Without deleteBoxes the pointers are simply dropped and the boxes are the
    // caller's to delete. The spare boxes stay as they are.
    boxes.swap(m_boxes);
    if (deleteBoxes)
        for (CTaskBox* box : boxes) delete box;
    RecalcLayout();
}

void CTaskPanel::RetireAllBoxes()
{
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(m_boxes.size()));
    // Kept last box first, so the next fill takes them back in the same order (a box keeps its
    // place and often its title).
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it) {
        CTaskBox* box = *it;
        if (box->IsWindow() && box->m_bPlacedShown && moves)
            moves = ::DeferWindowPos(moves, box->m_hWnd, nullptr, 0, 0, 0, 0,
                                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Layout compares against this flag, so a box filled again later counts as hidden and is
        // placed anew, even where its old rectangle would fit.
        box->m_bPlacedShown = false;
        m_spare.push_back(box);
    }
    if (moves) ::EndDeferWindowPos(moves);
    m_boxes.clear();
    RecalcLayout();
}

CTaskBox* CTaskPanel::TakeSpareBox()
{
    if (m_spare.empty()) return nullptr;
    // Taken from the back: boxes A, B, C were retired as C, B, A, so A comes out first. The box
    // leaves the panel's ownership here until AddBox puts it into the list again.
    CTaskBox* box = m_spare.back();
    m_spare.pop_back();
    return box;
}

void CTaskPanel::RecalcLayout()
{
    // Marked before the early return, because the mark is what carries a postponed layout:
    // EndLayoutHold looks at it when the last hold ends, and PaintTo when the window is painted.
    m_bLayout = true;
    if (m_nLayoutHold > 0 || !IsWindow()) return;
    Layout();
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CTaskPanel::EndLayoutHold()
{
    // Holds nest, as when OnTasksLoaded holds around Fill: the count goes 1, 2, 1, 0 and only the
    // step to 0 lays out, and only if something asked for it meanwhile. The first test keeps a
    // surplus call from taking the count below 0.
    if (m_nLayoutHold > 0 && --m_nLayoutHold == 0 && m_bLayout) RecalcLayout();
}

RECT CTaskPanel::InnerRect() const
{
    // Without a window the client rectangle stays empty, and the result is then inside out (4, 4,
    // -4, -4 with a gap of 4). A client of 300 by 200 gives 4, 4, 296, 196.
    RECT client{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    ::InflateRect(&client, -m_nGap, -m_nGap);
    return client;
}

// Adds up the heights, limits the scroll position to them and then moves the windows. It does not
// touch the scroll bar: RecalcLayout and ScrollToPosition set it afterwards from the values stored
// here.
void CTaskPanel::Layout()
{
    std::vector<int> heights;
    for (CTaskBox* box : m_boxes) heights.push_back(box->GetHeight());
    m_nTotalHeight = roompanels::PanelTotalHeight(heights.data(), static_cast<int>(heights.size()));
    RECT client{};
    GetClientRect(&client);
    // Limited again at each layout, since boxes may have shrunk or the client area grown since the
    // position was set. ScrollToPosition relies on this and stores its position unchecked.
    m_nScrollPos = roompanels::ClampScroll(m_nScrollPos, m_nTotalHeight, client.bottom);
    const RECT inner = InnerRect();
    // Boxes are placed in client coordinates, so scrolling moves the windows themselves. With a
    // gap of 4 and a scroll position of 100 the first box starts at -96.
    int top = inner.top - m_nScrollPos;
    // Only the boxes that reach into the client area are placed and shown; the others stay
    // hidden until scrolling brings them in, so a long fill moves few windows.
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(m_boxes.size()));
    for (CTaskBox* box : m_boxes) {
        const RECT place{inner.left, top, inner.right, top + box->GetHeight()};
        // A collapsed box has height 0 but still takes a gap. Two expanded boxes with content
        // height 50 are 51 high each, so unscrolled they start at 4 and 59.
        top += box->GetHeight() + m_nGap;
        // A box counts as shown when any part of it lies between the top and bottom of the client
        // area. The last test leaves out collapsed boxes, whose rectangle is empty.
        const bool shown = BoxesShown() && place.bottom > 0 && place.top < client.bottom && place.bottom > place.top;
        // Nothing to do for a box that stays hidden, wherever its place has moved to, or that is
        // shown and keeps the same rectangle.
        if (!box->IsWindow() || (box->m_bPlacedShown == shown && (!shown || ::EqualRect(&place, &box->m_rcPlaced))))
            continue;
        // Hiding leaves position and size alone, which is why m_rcPlaced is stored only for shown
        // boxes: it holds the rectangle the window was last given.
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        if (moves)
            moves = ::DeferWindowPos(moves, box->m_hWnd, nullptr, place.left, place.top, place.right - place.left,
                                     place.bottom - place.top, flags);
        else
            box->SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top, flags);
        if (shown) box->m_rcPlaced = place;
        box->m_bPlacedShown = shown;
    }
    if (moves) ::EndDeferWindowPos(moves);
    m_bLayout = false;
}

void CTaskPanel::UpdateScrollBar()
{
    RECT client{};
    GetClientRect(&client);
    // The bar stays (disabled while everything fits): a bar that came and went would change the
    // client width, and with it every box and row, at each fill.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMax = m_nTotalHeight;
    // The page sizes the thumb and limits its travel: with a range of 500 and a page of 200,
    // Windows lets the position go no further than 301.
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = m_nScrollPos;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CTaskPanel::ScrollToPosition(int position)
{
    if (position == m_nScrollPos) return;
    // May be out of range here; Layout limits it before UpdateScrollBar hands it to the bar.
    m_nScrollPos = position;
    Layout();
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CTaskPanel::OnVScroll(int request, int thumb)
{
    RECT client{};
    GetClientRect(&client);
    // Using the scroll bar gives the panel the focus, so the keys handled in OnKey work from then
    // on.
    SetFocus();
    // The SB_ codes are cast straight to ScrollRequest, so the values of that enum must stay equal
    // to the Windows ones.
    ScrollToPosition(
        roompanels::ScrollTo(static_cast<ScrollRequest>(request), m_nScrollPos, thumb, m_nTotalHeight, client.bottom));
}

void CTaskPanel::OnWheel(int delta)
{
    RECT client{};
    GetClientRect(&client);
    ScrollToPosition(roompanels::WheelScroll(m_nScrollPos, delta, m_nTotalHeight, client.bottom));
}

// Keys take the scroll bar's path by sending its request codes. The thumb is 0 because none of
// these requests is a drag.
void CTaskPanel::OnKey(UINT key)
{
    switch (key) {
    case VK_SPACE:
    case VK_NEXT: OnVScroll(SB_PAGEDOWN, 0); break;
    case VK_PRIOR: OnVScroll(SB_PAGEUP, 0); break;
    case VK_END: OnVScroll(SB_BOTTOM, 0); break;
    case VK_HOME: OnVScroll(SB_TOP, 0); break;
    case VK_UP: OnVScroll(SB_LINEUP, 0); break;
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0); break;
    default: break;
    }
}

LRESULT CTaskPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL: {
        // The 16-bit thumb of the message is not enough for long panels: ask the bar.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, SB_VERT, &info);
        OnVScroll(LOWORD(wParam), info.nTrackPos);
        return 0;
    }
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_GETDLGCODE:
        // In a dialog, the arrow keys would otherwise move the focus between controls and never
        // arrive as WM_KEYDOWN.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        SetFocus();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // painted whole in OnPaint
    case WM_PRINTCLIENT:
        PaintTo(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CTaskPanel::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A new width changes the rectangle of each box, and a new height changes which boxes are in
    // view and how far the panel can scroll.
    RecalcLayout();
}

// PaintTo ignores the answer: what hides the boxes behind a state text is BoxesShown, read in
// Layout. A derived panel has to override both consistently.
bool CTaskPanel::PaintInsteadOfBoxes(CDC*, const RECT&) { return false; }

void CTaskPanel::PaintTo(HDC target)
{
    CDC screen;
    screen.Attach(target);
    RECT client{};
    GetClientRect(&client);
    {
        // The inner block ends the memory context before the detach below, while the target it was
        // built on is still attached.
        CMemDC dc(&screen, CRect(client));
        dc.FillSolidRect(client, kBackground);
        // Catches up on a layout that was only marked, for example by AddBox before the window
        // existed, so the boxes stand where the painted background expects them.
        if (m_bLayout) Layout();
        PaintInsteadOfBoxes(&dc, InnerRect());
    }
    // The device context belongs to BeginPaint or to the sender of WM_PRINTCLIENT, so it is given
    // back and not released here.
    screen.Detach();
}

void CTaskPanel::OnPaint()
{
    PAINTSTRUCT paint;
    HDC target = ::BeginPaint(m_hWnd, &paint);
    PaintTo(target);
    ::EndPaint(m_hWnd, &paint);
}

// ---- CTaskBox ----

CTaskBox::~CTaskBox() = default;

BOOL CTaskBox::Create(CTaskPanel* panel, int contentHeight, const char* title, int)
{
    if (panel == nullptr || !panel->IsWindow()) return FALSE;
    // Panel and height are stored before CreateEx, so code that runs while the window is being
    // made already finds them.
    m_pPanel = panel;
    m_nContentHeight = contentHeight;
    RECT client{};
    panel->GetClientRect(&client);
    // 4 pixels on each side, the panel's default gap: a client width of 300 gives 292, and one
    // under 8 gives 0. The window starts with height 0; Layout gives it its real place after
    // AddBox.
    const int width = std::max<int>(0, client.right - 2 * 4);
    if (!CreateEx(0, nullptr, title, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(4, 4, 4 + width, 4), panel, 100))
        return FALSE;
    m_bCreated = true;
    return TRUE;
}

void CTaskBox::SetHeight(int contentHeight)
{
    // Besides saving work, this stops a repaint loop: a derived box may call SetHeight while
    // painting, and an unchanged height must not start another layout.
    if (contentHeight == m_nContentHeight) return;
    m_nContentHeight = contentHeight;
    if (m_pPanel) m_pPanel->RecalcLayout();
}

void CTaskBox::SetExpanded(BOOL expanded)
{
    // Compared as truth values, because a BOOL can be any non-zero number: 1 and 5 are both
    // expanded.
    if ((expanded != FALSE) == (m_bExpanded != FALSE)) return;
    m_bExpanded = expanded;
    // The layout comes before OnExpand, so an override sees the box in its new place, unless the
    // panel's layout is held.
    if (m_pPanel) m_pPanel->RecalcLayout();
    OnExpand(expanded);
    if (IsWindow()) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CTaskBox::OnExpand(BOOL) {}

COLORREF CTaskBox::Background() const { return CTaskPanel::kBackground; }

void CTaskBox::DrawCaption(CDC* dc)
{
    // A band of 36 pixels with the title: the caption images, the current ones while expanded.
    RECT client{};
    GetClientRect(&client);
    const char* left = m_bExpanded ? "TASKBOXC_TL" : "TASKBOX_TL";
    const char* middle = m_bExpanded ? "TASKBOXC_TM" : "TASKBOX_TM";
    const char* right = m_bExpanded ? "TASKBOXC_TR" : "TASKBOX_TR";
    const CPngImage& corner = roompanels::PanelImage(left);
    const CPngImage& band = roompanels::PanelImage(middle);
    const CPngImage& end = roompanels::PanelImage(right);
    corner.DrawImage(dc, 0, 0);
    // The middle image is repeated from the left corner to the right end, the last piece narrowed
    // to fit. With a box 300 wide, ends of 10 and a band of 50, pieces start at 10, 60, 110, 160,
    // 210 and 260, the last 30 wide. An image without width would never advance x, hence the test.
    for (int x = corner.GetWidth(); band.GetWidth() > 0 && x < client.right - end.GetWidth(); x += band.GetWidth())
        band.DrawImage(dc, x, 0, std::min<int>(band.GetWidth(), client.right - end.GetWidth() - x), band.GetHeight(), 0, 0);
    end.DrawImage(dc, client.right - end.GetWidth(), 0);
    CString title;
    GetWindowText(title);
    RECT text{10, 0, client.right - 10, 36};
    HGDIOBJ old = dc->SelectObject(roompanels::PanelFonts().bold);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(title, title.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The bold font is shared by the panels, so it must not stay selected in this context.
    dc->SelectObject(old);
}

void CTaskBox::DrawBody(CDC* dc)
{
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(client, Background());
}

void CTaskBox::DrawContent(CDC*, const RECT&) {}

void CTaskBox::PaintTo(HDC target)
{
    CDC screen;
    screen.Attach(target);
    RECT client{};
    GetClientRect(&client);
    // A collapsed box has no height and needs no buffer.
    if (client.bottom > 0 && client.right > 0) {
        CMemDC dc(&screen, CRect(client));
        DrawCaption(&dc);
        DrawBody(&dc);
        DrawContent(&dc, client);
    }
    screen.Detach();
}

void CTaskBox::OnPaint()
{
    PAINTSTRUCT paint;
    HDC target = ::BeginPaint(m_hWnd, &paint);
    PaintTo(target);
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CTaskBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reported as erased because PaintTo covers the whole client area; erasing first would
        // only flicker.
        return 1;
    case WM_PRINTCLIENT:
        PaintTo(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls the panel, whichever box is under the mouse.
        if (m_pPanel) return m_pPanel->SendMessage(message, wParam, lParam);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
