/*
 * Builds and drives one collapsible group of the room list: a title bar, a title, an arrow, an
 * optional rules link and rows. A press on the arrow reaches the group's SetExpanded, which has
 * the list lay its groups out again; each new rectangle comes back through SetPos to LayoutRows,
 * which places the parts. Mouse events are matched to rows by rectangle, and the hovered and
 * pressed rows are kept as indexes into m_rows, -1 for none. InitTitle has to run before SetTitle,
 * and CreateRows before the rows are filled.
 */
#include "GameRoomUI_win.h"

#include <cstdio>

#include "FrameMessages.h"
#include "RoomContainer_win.h"
#include "RoomListLayout.h"
#include "RoomRows.h"
#include "TextMeasure_win.h"
#include "hall/RoomId.h"

namespace {

const char kFont[] = "微软雅黑";
constexpr int kTitleFontSize = 13;
// How long a pressed daily-match row waits before its detail opens, which leaves time for a double
// click to cancel it.
constexpr UINT kDetailDelayMs = 500;

// Right and bottom edges are outside, so a point on the border of two stacked rows belongs to the
// lower one only.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsPress(const TUIEvent& event) { return event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK; }

// The rules link: a label whose presses are the group's.
class CRulesLinkUI : public CLabelUI {
public:
    void Event(TUIEvent& event) override
    {
        // Handed over without the label's own handling; the group then compares the point with the
        // link's rectangle. Without a parent the label handles the press itself.
        if (IsPress(event) && m_pParent) {
            m_pParent->Event(event);
            return;
        }
        CLabelUI::Event(event);
    }
};

}  // namespace

// Enabled here because Event ignores presses on a disabled arrow.
CRoomSelet::CRoomSelet(CGameRoomUI* group) : m_pGroup(group) { SetEnabled(true); }

void CRoomSelet::SetExpanded(bool open)
{
    m_bOpen = open ? 1 : 0;
    // The image holds two 10 by 5 pieces side by side: open at x = 0, closed at x = 10.
    SetSourceRect(open ? 0 : 10, 0, 10, 5);
}

void CRoomSelet::Event(TUIEvent& event)
{
    if (IsPress(event) && IsEnabled() && Inside(GetPos(), event.ptMouse)) {
        const bool open = !m_bOpen;
        SetExpanded(open);
        // The group calls this arrow's SetExpanded again with the same value. That ends there,
        // since the arrow's SetExpanded only sets state and never calls the group. The arrow must
        // outlive this call, as the base handler runs on it afterwards.
        if (m_pGroup) m_pGroup->SetExpanded(open);
    }
    CStaticImageUI::Event(event);
}

CGameRoomUI::CGameRoomUI(CRoomContainer* list) : m_pList(list) {}

void CGameRoomUI::InitTitle()
{
    if (m_pTitleBar) return;
    const HINSTANCE module = m_pList ? m_pList->Module() : nullptr;
    // The places given below are provisional; LayoutRows sets them again from the group's
    // rectangle.
    const RECT r = GetPos();
    m_pTitleBar = new CGameTittleUI;
    Add(m_pTitleBar);
    m_pTitleBar->SetImage(10045, "PNG", module);
    m_pTitleBar->SetNineGrid(12, 29, 4, 3, 4, 3, 4, 3, 4, 3);
    m_pTitleBar->SetPos(r.left + 10, r.top, (r.right - r.left) - 20, 29);
    m_pTitle = new CLabelUI;
    Add(m_pTitle);
    m_pTitle->SetFont(kFont, kTitleFontSize, true);
    m_pTitle->SetTextColor(0, 0, 0);
    m_pTitle->SetAlign(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    m_pTitle->SetText("关闭会话");
    m_pTitle->SetPos(r.left + 15, r.top, (r.right - r.left) - 15, 29);
    m_pArrow = new CRoomSelet(this);
    Add(m_pArrow);
    m_pArrow->SetImage(10047, "PNG", module);
    m_pArrow->SetExpanded(false);
    m_pArrow->SetPos(r.right - 20, r.top, 10, 5);
}

void CGameRoomUI::SetTitle(const char* text)
{
    // Before InitTitle there is no label, and the text is dropped rather than kept for later.
    if (!m_pTitle) return;
    m_pTitle->SetText(text ? text : "");
    // A group made apart from its list measures with the list's manager.
    CHostManagerUI* manager = m_pManager ? m_pManager : m_pList ? m_pList->GetManager() : nullptr;
    // Only stored here; LayoutRows uses it the next time the group is laid out.
    m_nTitleWidth = MeasureTextWidth(manager, kFont, kTitleFontSize, true, text ? text : "");
}

void CGameRoomUI::AddRulesLink()
{
    if (m_pRulesLink) return;
    const RECT r = GetPos();
    m_pRulesLink = new CRulesLinkUI;
    Add(m_pRulesLink);
    m_pRulesLink->SetFont(kFont, 12);
    m_pRulesLink->SetTextColor(0, 0, 0);
    m_pRulesLink->SetPushedTextColor(0, 0, 0);
    m_pRulesLink->SetHotTextColor(0, 0, 0);
    m_pRulesLink->SetAlign(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    m_pRulesLink->SetText("游戏规则");
    m_pRulesLink->SetEnabled(true);
    m_pRulesLink->SetPos(r.left + 15, r.top, (r.right - r.left) - 15, 29);
}

void CGameRoomUI::CreateRows(int count)
{
    // The children are removed from the container while the array still names them; emptying the
    // array first would leave the old rows in the group.
    for (int i = 0; i < m_rows.GetCount(); ++i) Remove(m_rows.ElementAt(i));
    m_rows.RemoveAll();
    // Both are indexes into the old rows and would otherwise point at unrelated new ones.
    m_nHovered = m_nPressed = -1;
    const RECT r = GetPos();
    const int width = r.right - r.left;
    for (int i = 0; i < count; ++i) {
        auto* row = new CRoomSingleRowUI(this, m_pList);
        Add(row);
        // Rows stack below the 29-high title: row 2 starts at r.top + 29 + 58 = r.top + 87.
        row->SetPos(r.left, r.top + 29 + 29 * i, width, 29);
        row->InitRow();
        row->SetVisible(false);
        m_rows.Add(row);
    }
    // A negative count makes no rows and is stored as 0.
    m_nRowCount = count > 0 ? count : 0;
    for (int i = 0; i < m_nRowCount; ++i) m_rows.ElementAt(i)->SetLast(i == m_nRowCount - 1);
}

CRoomSingleRowUI* CGameRoomUI::GetRow(int index) const
{
    // Null for any index out of range, -1 included, so callers can pass m_nHovered or m_nPressed
    // without testing them first.
    return index >= 0 && index < m_rows.GetCount() ? m_rows.ElementAt(index) : nullptr;
}

void CGameRoomUI::SetRow(int index, const char* name, DWORD roomId, const char* text2, const char* text3,
                         const char* text4, int buttonType)
{
    if (CRoomSingleRowUI* row = GetRow(index)) row->SetRow(name, roomId, text2, text3, text4, buttonType);
}

void CGameRoomUI::SetRowKind(int index, int kind)
{
    if (CRoomSingleRowUI* row = GetRow(index)) row->SetKind(kind);
}

void CGameRoomUI::ApplyTitleGrid()
{
    if (!m_pTitleBar) return;
    if (m_bExpanded)
        m_pTitleBar->SetNineGrid(12, 25, 4, 3, 4, 3, 0, 0, 0, 0);
    else
        m_pTitleBar->SetNineGrid(12, 29, 4, 3, 4, 3, 4, 3, 4, 3);
    m_pTitleBar->Invalidate();
}

void CGameRoomUI::SetExpanded(BOOL open)
{
    // Set before the calls below, because ApplyTitleGrid and LayoutRows both read it.
    m_bExpanded = open ? 1 : 0;
    ApplyTitleGrid();
    for (int i = 0; i < m_rows.GetCount(); ++i) m_rows.ElementAt(i)->SetVisible(open != FALSE);
    if (m_pArrow) m_pArrow->SetExpanded(open != FALSE);
    // A group still being made is laid out by the list that makes it.
    if (m_pList && m_pManager) m_pList->LayoutGroups();
    Invalidate();
}

void CGameRoomUI::LayoutRows()
{
    const TGroupParts parts = LayOutGroupParts(GetPos(), m_bExpanded != 0, m_nTitleWidth, m_rows.GetCount());
    if (m_pTitleBar) m_pTitleBar->SetPos(parts.titleBar);
    ApplyTitleGrid();
    if (m_pTitle) m_pTitle->SetPos(parts.title);
    if (m_pRulesLink) m_pRulesLink->SetPos(parts.rulesLink);
    if (m_pArrow) {
        // Placed by its piece's size (a group made apart from the manager has not measured its
        // image).
        m_pArrow->SetSourceRect(parts.arrowSourceX, 0, 10, 5);
        m_pArrow->SetPos(parts.arrow.x, parts.arrow.y, 10, 5);
    }
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        CRoomSingleRowUI* row = m_rows.ElementAt(i);
        // The parts were computed for m_rows.GetCount() rows, so the same index serves both.
        const TRowPlace& place = parts.rows[static_cast<size_t>(i)];
        if (!place.visible) {
            // The hidden row keeps its old rectangle; FindRow skips it because it tests visibility
            // first.
            row->SetVisible(false);
            continue;
        }
        row->SetLast(place.last);
        row->SetVisible(true);
        row->SetPos(place.rect);
    }
}

void CGameRoomUI::SetPos(int x, int y, int cx, int cy) { SetPos(RECT{x, y, x + cx, y + cy}); }

void CGameRoomUI::SetPos(const RECT& rect)
{
    // The base goes first: LayoutRows works from GetPos, which has to give the new rectangle by
    // then.
    CContainerUI::SetPos(rect);
    LayoutRows();
}

void CGameRoomUI::SetVisible(bool visible)
{
    CContainerUI::SetVisible(visible);
    // Layout comes after the base call so that each row's visibility is decided again by whether
    // the group is open.
    if (visible) LayoutRows();
}

void CGameRoomUI::ClearPressed()
{
    if (CRoomSingleRowUI* row = GetRow(m_nPressed)) row->SetState(CRoomSingleRowUI::STATE_RELEASED);
    m_nPressed = -1;
}

int CGameRoomUI::FindRow(POINT point) const
{
    if (!IsEnabled()) return -1;
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        CRoomSingleRowUI* row = m_rows.ElementAt(i);
        if (row->IsVisible() && Inside(row->GetPos(), point)) return i;
    }
    return -1;
}

void CGameRoomUI::Event(TUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN: {
        // The rules link is tested before the rows and leaves the pressed row as it was.
        if (Inside(GetPos(), event.ptMouse) && IsEnabled() && m_pRulesLink &&
            Inside(m_pRulesLink->GetPos(), event.ptMouse)) {
            if (IKorvaline* hall = m_pList ? m_pList->Hall() : nullptr)
                hall->ShowGameDetail(CRoomId::Of(m_dwGameId, 0).Value());
            return;
        }
        const int index = FindRow(event.ptMouse);
        if (index < 0) return;
        // Has to precede the new press: a group's ClearPressed releases its row and resets
        // m_nPressed to -1, which would undo the lines below.
        if (m_pList) m_pList->ClearPressed();
        CRoomSingleRowUI* row = m_rows.ElementAt(index);
        m_nPressed = index;
        row->SetState(CRoomSingleRowUI::STATE_PRESSED);
        if (row->GetKind() == ROW_DAILY_MATCH) {
            // Kept as a room id, not a row index, so it still means the same room if CreateRows
            // runs before the timer ends.
            m_dwPendingDetail = row->GetRoomId();
            if (IKorvaline* hall = m_pList ? m_pList->Hall() : nullptr)
                hall->SetFrameTimer(static_cast<UINT>(TIMER_MATCH_DETAIL), kDetailDelayMs);
        }
        return;
    }
    case UIEVENT_DBLCLICK: {
        const int index = FindRow(event.ptMouse);
        if (index < 0) return;
        // The timer from the first press is not stopped; with the id at 0, OpenPendingDetail finds
        // nothing to open. This has to happen before Click.
        m_dwPendingDetail = 0;
        // The click may end this group: nothing of it is used after.
        m_rows.ElementAt(index)->Click();
        return;
    }
    case UIEVENT_MOUSEMOVE: {
        const int index = FindRow(event.ptMouse);
        if (index < 0) return;
        // The old hover ends before the new one starts, so a move within the same row still leaves
        // it hovered.
        if (CRoomSingleRowUI* hovered = GetRow(m_nHovered)) hovered->SetState(CRoomSingleRowUI::STATE_HOVER_END);
        m_nHovered = index;
        m_rows.ElementAt(index)->SetState(CRoomSingleRowUI::STATE_HOVER);
        return;
    }
    case UIEVENT_MOUSELEAVE:
        if (CRoomSingleRowUI* hovered = GetRow(m_nHovered)) hovered->SetState(CRoomSingleRowUI::STATE_HOVER_END);
        m_nHovered = -1;
        return;
    default:
        CContainerUI::Event(event);
        return;
    }
}

// The rows ask again a few at a time (the list's reply port queues them).
void CGameRoomUI::RefreshMatches()
{
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        CRoomSingleRowUI* row = m_rows.ElementAt(i);
        // Daily rows are asked for on every call, timed rows only until they have loaded.
        const bool daily = row->GetKind() == ROW_DAILY_MATCH;
        if ((daily || (row->GetKind() == ROW_TIMED_MATCH && !row->IsLoaded())) && m_pList)
            m_pList->ReplyPort().QueueRefresh(row->GetRowId(), false);
    }
}

void CGameRoomUI::RefreshRoomMatches(DWORD roomId)
{
    for (int i = 0; i < m_rows.GetCount(); ++i) {
        CRoomSingleRowUI* row = m_rows.ElementAt(i);
        // The loop does not stop at the first match: every daily row of this room is queued.
        if (row->GetRoomId() == roomId && row->GetKind() == ROW_DAILY_MATCH && m_pList)
            m_pList->ReplyPort().QueueRefresh(row->GetRowId(), true);
    }
}

void CGameRoomUI::OpenPendingDetail()
{
    if (m_dwPendingDetail > 0) {
        // Room for a sign, ten digits and the terminator of a 32-bit number.
        char id[16];
        std::snprintf(id, sizeof id, "%ld", static_cast<long>(m_dwPendingDetail));
        // Cleared before the page opens, so one press opens it at most once; without a hall the
        // request is simply dropped.
        m_dwPendingDetail = 0;
        if (IKorvaline* hall = m_pList ? m_pList->Hall() : nullptr) hall->OpenUrl(id, TRUE);
        return;
    }
    m_dwPendingDetail = 0;
}
