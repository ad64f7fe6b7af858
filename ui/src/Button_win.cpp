/*
 * Buttons built on one press state: mouse events change the flags in m_uButtonState, and painting
 * picks the sprite cell through StateCell(). Event hands each event to PressEvent first; what that
 * consumes causes a repaint, and what it declines goes on to CControlUI. A completed press ends in
 * Activate, which sends "click" through the manager. CColorLumpButtonUI draws its caption with a
 * label it holds itself, so text, position and manager must be passed on to that label by hand.
 */
#include <cstdlib>
#include <cstring>

#include "ui/UIButton.h"
#include "ui/UIDrawUtil.h"

namespace {

bool Inside(const RECT& rect, POINT point) { return CRect(rect).PtInRect(point); }

// The press logic buttons share: a press is captured between a button-down inside and the
// next button-up; leaving the button cancels it. True when the event was consumed; *click
// tells that a button-up inside completed a press.
bool PressEvent(BYTE& state, const RECT& rect, const TUIEvent& event, bool* click)
{
    *click = false;
    switch (event.Type) {
    // With CS_DBLCLKS, Windows reports the second press of a quick pair as a double click in place
    // of a button-down, so both start a press; otherwise the second click would be lost.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (!Inside(rect, event.ptMouse)) return false;
        state |= UISTATE_CAPTURED | UISTATE_PUSHED;
        return true;
    case UIEVENT_MOUSEMOVE:
        if (!(state & UISTATE_CAPTURED)) return false;
        if (Inside(rect, event.ptMouse)) {
            state |= UISTATE_PUSHED;
        } else {
            // Dragging out lifts the button but keeps the capture, so moving back in pushes it
            // again and a release there still clicks.
            state &= ~UISTATE_PUSHED;
        }
        return true;
    case UIEVENT_BUTTONUP:
        if (!(state & UISTATE_CAPTURED)) return false;
        *click = Inside(rect, event.ptMouse);
        // The hot flag survives the release: 0x98 (captured, pushed, hot) becomes 0x08, and the
        // button shows as hovered again.
        state &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        return true;
    case UIEVENT_MOUSEENTER:
        state |= UISTATE_HOT;
        return true;
    case UIEVENT_MOUSELEAVE:
        state &= ~(UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED);
        return true;
    default:
        return false;
    }
}

void ApplyAlign(UINT& style, const char* value)
{
    if (std::strstr(value, "center")) style |= DT_CENTER;
    if (std::strstr(value, "right")) style |= DT_RIGHT;
}

}  // namespace

void CButtonBaseUI::SetImage(UINT resourceId, const char* type, HINSTANCE module)
{
    // The id becomes a decimal image name, 130 giving "130"; nothing is loaded until DoPaint asks
    // for the image by that name.
    m_sImage.Format("%u", resourceId);
    m_sResType = type;
    m_hModule = module;
}

void CButtonBaseUI::SetWidth(int cx)
{
    m_cxWidth = cx;
    UpdateLayout();
}

bool CButtonBaseUI::Activate()
{
    // The base class can refuse, and then no click is sent.
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, "click");
    return true;
}

UINT CButtonBaseUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

void CButtonBaseUI::SetAttribute(const char* name, const char* value)
{
    if (!name || !value) return;
    if (std::strcmp(name, "width") == 0) {
        SetWidth(std::atoi(value));
    } else if (std::strcmp(name, "align") == 0) {
        ApplyAlign(m_uTextStyle, value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CButtonBaseUI::Event(TUIEvent& event)
{
    // A disabled button drops the event entirely; not even the base class sees it.
    if (!IsEnabled()) return;
    bool click = false;
    if (!PressEvent(m_uButtonState, m_rcItem, event, &click)) {
        CControlUI::Event(event);
        return;
    }
    Invalidate();
    // Last on purpose: the flags are already released and the repaint requested when "click" goes
    // out.
    if (click) Activate();
}

void CButtonUI::SetText(const char* text)
{
    m_chShortcut = ShortcutOf(text);
    m_sText = text;
}

void CButtonUI::SetVisible(bool visible)
{
    // Hiding forgets hover and press, so the button does not reappear hot or pushed.
    m_uButtonState = 0;
    CControlUI::SetVisible(visible);
}

const char* CButtonUI::GetClass() const { return "ButtonUI"; }

SIZE CButtonUI::EstimateSize(SIZE)
{
    // Without a manager the font counts as 0 high. With a 16-pixel font and a vertical padding of
    // 2 the height is 16 + 4 + 12 = 32.
    const int fontHeight = m_pManager ? m_pManager->GetDefaultFontInfo()->tm.tmHeight : 0;
    return SIZE{m_cxWidth + 2 * m_szPadding.cx, fontHeight + 2 * m_szPadding.cy + 12};
}

void CButtonUI::DoPaint(HDC dc, const RECT& paint)
{
    const int cell = StateCell();
    // State cells lie side by side in one image: for cells 80 wide, cell 2 covers x 160 to 240.
    const RECT source{cell * m_size.cx, 0, cell * m_size.cx + m_size.cx, m_size.cy};
    CDrawUtilUI::DrawImage(dc, m_pManager, paint, m_sImage, m_sResType, m_rcItem, source, 0, m_hModule, 255,
                           UIDRAW_NATURAL);
}

CColorLumpButtonUI::CColorLumpButtonUI() { m_label.SetTextColor(0, 0, 0); }

void CColorLumpButtonUI::SetNineGrid(int cellWidth, int cellHeight, int tlWidth, int tlHeight, int trWidth,
                                     int trHeight, int blWidth, int blHeight, int brWidth, int brHeight)
{
    m_grid = TNineGrid{cellWidth, cellHeight, tlWidth, tlHeight, trWidth, trHeight, blWidth, blHeight, brWidth, brHeight};
}

void CColorLumpButtonUI::SetTextColor(BYTE r, BYTE g, BYTE b)
{
    m_label.SetTextColor(r, g, b);
    Invalidate();
}

void CColorLumpButtonUI::SetText(const char* text)
{
    m_chShortcut = ShortcutOf(text);
    m_sText = text;
    m_label.SetText(text);
    Invalidate();
}

void CColorLumpButtonUI::SetPos(int x, int y, int cx, int cy)
{
    CControlUI::SetPos(x, y, cx, cy);
    m_label.SetPos(x, y, cx, cy);
    m_label.SetFont("微软雅黑", 13, false);
    // Not bold: this also lets go of a font the label resolved before (a text set first, in
    // a managed tree, resolves one from the empty description), so the face and size above
    // hold whichever came first, the text or the position.
    m_label.SetBold(false);
    m_label.SetAlign(DT_CENTER | DT_VCENTER);
}

void CColorLumpButtonUI::SetManager(CHostManagerUI* manager, CControlUI* parent)
{
    CControlUI::SetManager(manager, parent);
    m_label.SetManager(manager, parent);
}

const char* CColorLumpButtonUI::GetClass() const { return "ColorLumpButtonUI"; }
SIZE CColorLumpButtonUI::EstimateSize(SIZE) { return SIZE{0, 0}; }

void CColorLumpButtonUI::DoPaint(HDC dc, const RECT& paint)
{
    TNineGridPiece pieces[9];
    const int count = NineGridPieces(m_grid, m_rcItem, StateCell(), false, false, pieces);
    for (int i = 0; i < count; ++i) {
        CDrawUtilUI::DrawImage(dc, m_pManager, paint, m_sImage, m_sResType, pieces[i].destination, pieces[i].source, 0,
                               m_hModule, 255, pieces[i].stretched ? UIDRAW_STRETCH : UIDRAW_NATURAL);
    }
    // Drawn after the frame pieces so that they do not cover the text.
    m_label.DoPaint(dc, paint);
}
