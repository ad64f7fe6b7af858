/*
 * Fills a report list of three columns and paints its rows itself. Create loads the header's
 * images, makes the control and adds the columns; SetEntries then replaces the rows. The class
 * stores no entries of its own: DrawItem reads the texts back from the control, cell by cell.
 */
#include "RoomRankList_win.h"

#include "RoomKinds.h"
#include "SideDrawing_win.h"

namespace {

const COLORREF kText = RGB(10, 10, 10);
const COLORREF kBackground = RGB(211, 229, 241);
const COLORREF kTextBackground = RGB(230, 249, 255);
const COLORREF kFocusRow = RGB(10, 36, 106);

}  // namespace

BOOL CRoomRankList::Create(CWnd* parent, UINT id)
{
    // Without WS_VISIBLE the list starts hidden and has to be shown by its user.
    // LVS_OWNERDRAWFIXED is what leaves the rows to DrawItem.
    const DWORD style = WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED |
                        LVS_SHAREIMAGELISTS | LVS_ALIGNLEFT | WS_TABSTOP;
    // The header skin is one record of this library, shared by its lists.
    tagHeaderAttribute& header = CSkinHeaderCtrl::GetSkinAttribute();
    header.nFirstSetting = 0;
    roompanels::LoadViewBitmap(header.m_ImageHead, 6033);
    roompanels::LoadViewBitmap(header.m_ImageSplit, 6034);
    if (!CSkinListCtrl::Create(style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    InsertColumn(0, "名次", LVCFMT_CENTER, 45);
    InsertColumn(1, "用户名", LVCFMT_CENTER, 140);
    InsertColumn(2, "成绩", LVCFMT_CENTER, 70);
    // A list made with an empty rectangle gets its header only with its first column.
    if (!GetHeadCtrl().m_hWnd) GetHeadCtrl().Attach(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
    SetTextColor(kText);
    // DrawItem reads this colour back for the rows without the focus.
    SetBkColor(kBackground);
    SetTextBkColor(kTextBackground);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
    return TRUE;
}

void CRoomRankList::SetEntries(const std::vector<roompanels::MatchRankEntry>& entries, int roomKind)
{
    ++m_nRewrites;
    // Drawn once when done, not after every change of a row (a fifth of the time of a rewrite).
    SendMessage(WM_SETREDRAW, FALSE);
    // With no entries the list simply stays empty after this.
    DeleteAllItems();
    CString text;
    for (size_t row = 0; row < entries.size(); ++row) {
        text.Format("%i", roompanels::RankOfRow(static_cast<int>(row), roomKind));
        const int item = InsertItem(static_cast<int>(row), text);
        SetItemText(item, 1, entries[row].name.c_str());
        // Format cannot convert its arguments, so the cast makes the score match %i.
        text.Format("%i", static_cast<int>(entries[row].score));
        SetItemText(item, 2, text);
    }
    // Turning redraw on again does not repaint what changed meanwhile; the Invalidate after it
    // does.
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

void CRoomRankList::DrawItem(LPDRAWITEMSTRUCT item)
{
    // The highlight follows the focus, not the selection: a selected row without the focus is
    // drawn plain.
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    // The count comes from the header, so a column added in Create is painted without a change
    // here.
    const int columns = static_cast<int>(::SendMessageA(GetHeadCtrl().m_hWnd, HDM_GETITEMCOUNT, 0, 0));
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, focused ? RGB(255, 255, 255) : RGB(0, 0, 0));
    int x = item->rcItem.left;
    for (int column = 0; column < columns; ++column) {
        const int width = GetColumnWidth(column);
        RECT cell{x, item->rcItem.top, x + width, item->rcItem.bottom};
        CGdiHandle<HBRUSH> back(::CreateSolidBrush(focused ? kFocusRow : GetBkColor()));
        ::FillRect(item->hDC, &cell, back);
        // The box is moved, not shrunk: a cell from 0 to 45 gives 2 to 47, so centred text sits 2
        // pixels right of the middle. DT_SINGLELINE without DT_VCENTER keeps the text at the box's
        // top, hence the 3 pixels down. The overhang at the right is covered when the next cell is
        // filled, which needs the order from left to right.
        RECT textBox{cell.left + 2, cell.top + 3, cell.right + 2, cell.bottom + 3};
        const CString text = GetItemText(static_cast<int>(item->itemID), column);
        ::DrawTextA(item->hDC, text, -1, &textBox, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        x += width;
    }
}
