/*
 * Gives push buttons their skinned look in two ways. CSkinButton leaves the drawing to the system
 * and hands it a bitmap, which the object owns until it is replaced or destroyed. CRgnButton is
 * made owner-drawn by Bind and then paints itself in DrawItem whenever the parent passes on a
 * WM_DRAWITEM.
 */
#include "zephyrlocket/SkinButton.h"

#include "platform/win/Gdi.h"

CSkinButton::~CSkinButton()
{
    if (m_image) ::DeleteObject(m_image);
}

BOOL CSkinButton::SetButtonImage(UINT bitmapId, HINSTANCE module)
{
    if (!m_hWnd) return FALSE;
    auto* image = static_cast<HBITMAP>(::LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0));
    if (!image) return FALSE;
    ModifyStyle(0, BS_BITMAP);
    SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
    // The old bitmap goes after the button has received the new one, so the control isn't left
    // with a deleted handle.
    if (m_image) ::DeleteObject(m_image);
    m_image = image;
    Invalidate();
    return TRUE;
}

BOOL CRgnButton::Bind(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent)) return FALSE;
    // The button type is a value within BS_TYPEMASK, not a bit of its own, so the old type is
    // cleared first.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    RECT rect;
    GetClientRect(&rect);
    // The region leaves out its right and bottom edges, hence the + 1: a button of 80 by 24 passes
    // 81 and 25. The system owns the region once it is set, so it isn't deleted here.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, rect.right + 1, rect.bottom + 1, 6, 6), TRUE);
    return TRUE;
}

void CRgnButton::DrawItem(const DRAWITEMSTRUCT* item)
{
    const bool pushed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    // Disabled wins over pushed.
    const COLORREF face = disabled ? RGB(170, 178, 190) : pushed ? RGB(20, 80, 160) : RGB(50, 130, 215);
    CGdiHandle<HBRUSH> brush(::CreateSolidBrush(face));
    CGdiHandle<HPEN> pen(::CreatePen(PS_SOLID, 1, RGB(20, 70, 140)));
    const HGDIOBJ oldBrush = ::SelectObject(item->hDC, brush);
    const HGDIOBJ oldPen = ::SelectObject(item->hDC, pen);
    const RECT& r = item->rcItem;
    ::RoundRect(item->hDC, r.left, r.top, r.right, r.bottom, 6, 6);
    ::SelectObject(item->hDC, oldPen);
    ::SelectObject(item->hDC, oldBrush);

    CString caption;
    GetWindowText(caption);
    RECT text = r;
    if (pushed) ::OffsetRect(&text, 1, 1);
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, RGB(255, 255, 255));
    const HGDIOBJ oldFont = ::SelectObject(item->hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    ::DrawTextA(item->hDC, caption, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(item->hDC, oldFont);
}
