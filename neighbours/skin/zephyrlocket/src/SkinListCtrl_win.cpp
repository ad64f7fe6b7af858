/*
 * Draws a report list's rows and header in place of the system. Header painting arrives in the
 * list's WindowProc as custom-draw notifications and goes through OnHeaderCustomDraw to
 * CSkinHeaderCtrl::DrawItem, which takes images and text colour from one shared record. Rows
 * arrive as owner-draw requests and end in the virtual DrawItem. Create and SubclassDlgItem both
 * finish by binding the header, which header drawing and the rows' column count depend on.
 */
#include "zephyrlocket/SkinListCtrl.h"

#include <algorithm>

#include "platform/win/Gdi.h"

namespace {

// Notifications and owner drawing reflected back to the control by its parent (the control
// framework's manager and the skinned dialog reflect them at this offset).
const UINT kReflect = 0x2000;

}  // namespace

tagHeaderAttribute& CSkinHeaderCtrl::GetSkinAttribute()
{
    // Built on the first call and then shared by all headers, so a change shows in each list at
    // its next paint.
    static tagHeaderAttribute attribute;
    return attribute;
}

BOOL CSkinHeaderCtrl::DrawItem(HDC dc, int index, const RECT& rect)
{
    tagHeaderAttribute& skin = GetSkinAttribute();
    // Decided before anything is drawn, so after FALSE the system can still draw the whole item.
    if (skin.nFirstSetting != 0 || skin.m_ImageHead.IsNull()) return FALSE;
    CDC target;
    target.Attach(dc);
    const CSkinImage& head = skin.m_ImageHead;
    // The background is stretched over the item from its whole image.
    HDC source = ::CreateCompatibleDC(dc);
    const HGDIOBJ old = ::SelectObject(source, head.GetHandle());
    ::StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0,
                 head.GetWidth(), head.GetHeight(), SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    const CSkinImage& split = skin.m_ImageSplit;
    if (!split.IsNull()) {
        // The divider is right-aligned and cut to the item's height: 2 wide in an item from 100 to
        // 180 it starts at 178, and 30 high in an item of 24 it shows its top 24 rows.
        split.AlphaDrawImage(&target, rect.right - split.GetWidth(), rect.top, split.GetWidth(),
                             std::min<int>(split.GetHeight(), rect.bottom - rect.top), 0, 0);
    }
    // Room for 127 characters and the closing zero; a longer heading is cut.
    char text[128] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(m_hWnd, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    RECT box = rect;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, skin.crText);
    const HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
    ::DrawTextA(dc, text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(dc, oldFont);
    // The DC belongs to the header's own painting, so it is detached before target goes out of
    // scope.
    target.Detach();
    return TRUE;
}

BOOL CSkinListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&init);
    style |= WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED;
    // The header is a child made by the list itself, so it can be bound just after the window
    // exists.
    if (!CreateEx(0, WC_LISTVIEWA, "", style, rect, parent, id)) return FALSE;
    return BindHeader();
}

BOOL CSkinListCtrl::SubclassDlgItem(UINT id, CWnd* parent)
{
    // No styles are added here: the rows reach DrawItem when the list already has
    // LVS_OWNERDRAWFIXED.
    return CWnd::SubclassDlgItem(id, parent) && BindHeader();
}

BOOL CSkinListCtrl::BindHeader()
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // A list without a header counts as success; m_header then stays unbound.
    return header ? m_header.Attach(header) : TRUE;
}

int CSkinListCtrl::InsertColumn(int index, const char* heading, int format, int width)
{
    LVCOLUMNA column{};
    // A negative width, the default, leaves LVCF_WIDTH out, so the control ignores cx and uses its
    // own width.
    column.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0);
    column.fmt = format;
    column.cx = width;
    // The structure wants a writable pointer, but the control just reads the text on insertion.
    // Null becomes an empty heading.
    column.pszText = const_cast<char*>(heading ? heading : "");
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int CSkinListCtrl::InsertItem(int index, const char* text)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(text ? text : "");
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CSkinListCtrl::SetItemText(int item, int subItem, const char* text)
{
    LVITEMA value{};
    // The row travels in wParam and the column in the structure; column 0 is the item's own text.
    value.iSubItem = subItem;
    value.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&value)));
}

CString CSkinListCtrl::GetItemText(int item, int subItem) const
{
    char text[512] = {};
    LVITEMA value{};
    value.iSubItem = subItem;
    value.pszText = text;
    value.cchTextMax = sizeof text;
    // The reply is the number of characters copied, at most 511 here, and becomes the string's
    // length.
    const LRESULT length = ::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&value));
    return CString(text, static_cast<int>(length));
}

int CSkinListCtrl::GetColumnWidth(int column) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    CGdiHandle<HBRUSH> back(::CreateSolidBrush(selected ? RGB(10, 36, 106) : GetBkColor()));
    ::FillRect(item->hDC, &item->rcItem, back);
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, selected ? RGB(255, 255, 255) : GetTextColor());
    // An unbound header answers 0, and the row is then filled without text.
    const int columns = static_cast<int>(::SendMessageA(m_header.m_hWnd, HDM_GETITEMCOUNT, 0, 0));
    int x = item->rcItem.left;
    for (int column = 0; column < columns; ++column) {
        const int width = GetColumnWidth(column);
        // Leaves 2 pixels free on both sides: a column 100 wide starting at 0 has its text between
        // 2 and 98, and the next one starts at 100.
        RECT cell{x + 2, item->rcItem.top, x + width - 2, item->rcItem.bottom};
        const CString text = GetItemText(static_cast<int>(item->itemID), column);
        ::DrawTextA(item->hDC, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += width;
    }
}

LRESULT CSkinListCtrl::OnHeaderCustomDraw(LPNMCUSTOMDRAW draw)
{
    switch (draw->dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the header sends no item stages, and the case below is not reached.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        // CDRF_SKIPDEFAULT keeps the system from drawing over what the skin has just painted.
        return m_header.DrawItem(draw->hdc, static_cast<int>(draw->dwItemSpec), draw->rc) ? CDRF_SKIPDEFAULT
                                                                                           : CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

LRESULT CSkinListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<LPNMHDR>(lParam);
        // The header notifies its parent, which is the list. Its other notifications, such as
        // column resizing, have to go on to the base class so that the list can follow them.
        // NMCUSTOMDRAW begins with an NMHDR, which allows the cast.
        if (header->hwndFrom == m_header.m_hWnd && header->code == NM_CUSTOMDRAW)
            return OnHeaderCustomDraw(reinterpret_cast<LPNMCUSTOMDRAW>(lParam));
        break;
    }
    case WM_DRAWITEM + kReflect:
        // Serves parents that send the request back to the control; CSkinDialog calls DrawItem
        // directly. Both ways end in the same virtual, so a derived list needs a single override.
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
