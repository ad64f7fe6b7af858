/*
 * Implements four picture controls: an image that can report mouse events, a frame built from nine
 * pieces, a colour fill and an icon. The two image controls store a resource name, type and module
 * rather than a bitmap; drawing passes these to CDrawUtilUI with the manager. The image, frame and
 * colour controls start disabled, and the image reports nothing until EnableNotify is called. The
 * icon control holds a handle and destroys it only when told that it owns it.
 */
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"

CStaticImageUI::CStaticImageUI() { m_bEnabled = false; }

void CStaticImageUI::SetImage(UINT resourceId, const char* type, HINSTANCE module)
{
    // Images are looked up by name, so the number becomes decimal text: 120 gives "120".
    m_sImage.Format("%u", resourceId);
    m_sResType = type;
    m_hModule = module;
    UpdateImage();
}

void CStaticImageUI::UpdateImage()
{
    // Without a manager there is nowhere to look the image up, so the size stays as it was. A
    // failed load leaves it alone as well.
    if (!m_pManager) return;
    TUIImageInfo* image = m_pManager->GetImage(m_sImage, m_sResType, 0, m_hModule);
    if (image) SetSize(image->nX, image->nY);
}

void CStaticImageUI::SetSourceRect(int x, int y, int cx, int cy)
{
    // Right and bottom are exclusive: (10, 0, 32, 16) stores {10, 0, 42, 16} and makes the control
    // 32 by 16 with its top left corner unmoved.
    m_rcSource = RECT{x, y, x + cx, y + cy};
    m_rcItem.right = m_rcItem.left + cx;
    m_rcItem.bottom = m_rcItem.top + cy;
}

void CStaticImageUI::SetDrawMode(BYTE mode) { m_drawMode = mode; }

void CStaticImageUI::EnableNotify(bool notify)
{
    m_bNotify = notify;
    // Event drops everything but focus changes for a disabled control, and the constructor
    // disabled it. Passing false stops the notifications but leaves the control enabled.
    if (notify) SetEnabled(true);
}

const char* CStaticImageUI::GetClass() const { return "StaticImageUI"; }

SIZE CStaticImageUI::EstimateSize(SIZE)
{
    const int fontHeight = m_pManager ? m_pManager->GetDefaultFontInfo()->tm.tmHeight : 0;
    return SIZE{m_cxWidth, fontHeight + 4};
}

// An image control never hands events on. A button-up reaches the control that was pressed
// wherever the mouse is, so "click" does not ask for the release to be inside.
void CStaticImageUI::Event(TUIEvent& event)
{
    // Handled before the enabled test, so a control disabled while focused still clears its flag.
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        return;
    }
    if (!IsEnabled() || !m_bNotify || !m_pManager || !IsVisible()) return;
    switch (event.Type) {
    case UIEVENT_BUTTONUP:
        m_pManager->SendNotify(this, "click");
        break;
    case UIEVENT_MOUSEENTER:
        m_pManager->SendNotify(this, "mouseEnter");
        break;
    case UIEVENT_MOUSELEAVE:
        m_pManager->SendNotify(this, "mouseLeave");
        break;
    default:
        break;
    }
}

void CStaticImageUI::DoPaint(HDC dc, const RECT& paint)
{
    CDrawUtilUI::DrawImage(dc, m_pManager, paint, m_sImage, m_sResType, m_rcItem, m_rcSource, 0, m_hModule, 255,
                           m_drawMode);
}

CGameTittleUI::CGameTittleUI() { m_bEnabled = false; }

void CGameTittleUI::SetImage(UINT resourceId, const char* type, HINSTANCE module)
{
    m_sImage.Format("%u", resourceId);
    m_sResType = type;
    m_hModule = module;
}

void CGameTittleUI::SetNineGrid(int cellWidth, int cellHeight, int tlWidth, int tlHeight, int trWidth, int trHeight,
                                int blWidth, int blHeight, int brWidth, int brHeight)
{
    m_grid = TNineGrid{cellWidth, cellHeight, tlWidth, tlHeight, trWidth, trHeight, blWidth, blHeight, brWidth, brHeight};
}

void CGameTittleUI::SetNoTopRow(bool noTopRow) { m_bNoTopRow = noTopRow; }

void CGameTittleUI::SetBottomEdgeOnTop(bool onTop)
{
    m_bBottomEdgeOnTop = onTop;
    // The two flags move together: passing false brings the top row back even after
    // SetNoTopRow(true).
    m_bNoTopRow = onTop;
}

UINT CGameTittleUI::GetControlFlags() const { return UIFLAG_TABSTOP; }
const char* CGameTittleUI::GetClass() const { return "CGameTittleUI"; }
SIZE CGameTittleUI::EstimateSize(SIZE) { return SIZE{0, 0}; }

void CGameTittleUI::DoPaint(HDC dc, const RECT& paint)
{
    TNineGridPiece pieces[9];
    const int count = NineGridPieces(m_grid, m_rcItem, 0, m_bNoTopRow, m_bBottomEdgeOnTop, pieces);
    // Only the first count entries were filled in; the rest of the array must not be read.
    for (int i = 0; i < count; ++i) {
        CDrawUtilUI::DrawImage(dc, m_pManager, paint, m_sImage, m_sResType, pieces[i].destination, pieces[i].source, 0,
                               m_hModule, 255, pieces[i].stretched ? UIDRAW_STRETCH : UIDRAW_NATURAL);
    }
}

CColorImageUI::CColorImageUI() { m_bEnabled = false; }
void CColorImageUI::SetColor(BYTE r, BYTE g, BYTE b) { m_color = RGB(r, g, b); }
const char* CColorImageUI::GetClass() const { return "ColorImageUI"; }
void CColorImageUI::DoPaint(HDC dc, const RECT& paint) { CDrawUtilUI::DrawColor(dc, paint, m_rcItem, m_color); }

CIconImageUI::~CIconImageUI()
{
    if (m_hIcon && m_bOwned) ::DestroyIcon(m_hIcon);
}

void CIconImageUI::SetIcon(HICON icon, bool owned)
{
    // Setting the same handle again must not destroy it, since it is stored and drawn afterwards.
    if (m_hIcon && m_bOwned && m_hIcon != icon) ::DestroyIcon(m_hIcon);
    m_hIcon = icon;
    m_bOwned = owned;
    Invalidate();
}

const char* CIconImageUI::GetClass() const { return "IconImageUI"; }

void CIconImageUI::DoPaint(HDC dc, const RECT&)
{
    if (m_pManager && m_hIcon) CDrawUtilUI::DrawIcon(dc, m_hIcon, m_rcItem);
}
