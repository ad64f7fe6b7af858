/*
 * Runs a dialog painted and coloured by the skin. WindowProc sends colour requests to OnCtlColor
 * and WM_DRAWITEM to the C++ object bound to the control; whatever it doesn't answer goes on to
 * CDialog. Derived dialogs bind those objects in DoDataExchange, which runs before the base class
 * initialises.
 */
#include "zephyrlocket/SkinDialog.h"

#include "platform/win/Gdi.h"
#include "zephyrlocket/SkinButton.h"
#include "zephyrlocket/SkinListCtrl.h"

BOOL CSkinDialog::OnInitDialog()
{
    DoDataExchange();
    return CDialog::OnInitDialog();
}

HBRUSH CSkinDialog::OnCtlColor(HDC dc, HWND, UINT kind)
{
    switch (kind) {
    case CTLCOLOR_EDIT:
        // Made on first use and kept, as the system doesn't free a brush returned for a colour
        // message; OnDestroy deletes it.
        if (!m_editBrush) m_editBrush = ::CreateSolidBrush(RGB(255, 255, 255));
        ::SetBkColor(dc, RGB(255, 255, 255));
        return m_editBrush;
    // Read-only and disabled edits ask with this kind too, so they get the skin's background
    // instead of white.
    case CTLCOLOR_STATIC:
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, m_SkinAttribute.crControlText);
        return GetBackBrush();
    default:
        return GetBackBrush();
    }
}

LRESULT CSkinDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PRINTCLIENT:
        DrawSkinView(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        // For example, WM_CTLCOLOREDIT 0x133 less 0x132 gives 1, which is CTLCOLOR_EDIT.
        const UINT kind = message - WM_CTLCOLORMSGBOX;  // CTLCOLOR_* follow the message order
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), kind));
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        CWnd* control = CWnd::FromHandlePermanent(item->hwndItem);
        // A null pointer or another class fails both casts, and the message goes on to CDialog.
        if (auto* button = dynamic_cast<CRgnButton*>(control)) {
            button->DrawItem(item);
            return TRUE;
        }
        if (auto* list = dynamic_cast<CSkinListCtrl*>(control)) {
            list->DrawItem(item);
            return TRUE;
        }
        break;
    }
    case WM_NCHITTEST: {
        // Screen coordinates are negative on a monitor left of or above the primary one; the cast
        // to short turns 0xFFF6 into -10, not 65526.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(&point);
        const RECT caption = GetCaptionRect();
        // Reporting a title bar makes the system move the dialog when this band is dragged.
        if (CRect(caption).PtInRect(point)) return HTCAPTION;
        break;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CSkinDialog::OnPaint()
{
    CPaintDC dc(m_hWnd);
    DrawSkinView(dc);
}

void CSkinDialog::OnDestroy()
{
    if (m_editBrush) ::DeleteObject(m_editBrush);
    m_editBrush = nullptr;
    CDialog::OnDestroy();
}
