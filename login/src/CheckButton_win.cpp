/*
 * A check box drawn from two image strips, one for each check state. Event keeps the hot, captured
 * and pushed bits in m_uButtonState and flips m_bChecked when a press that began inside is also
 * released inside. DoPaint picks the strip from m_bChecked and the cell within it from those bits,
 * so changes to either are followed by Invalidate.
 */
#include "CheckButton_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/UIDrawUtil.h"
#include "ui/UIManager.h"
#include "ui/UIPixels.h"

namespace {

const BYTE kDisabledBit = 0x04;

bool Inside(const RECT& rect, POINT point)
{
    // The right and bottom edges are outside: a box from 0 to 16 contains 15 but not 16.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

void CCheckButtonUI::SetImages(UINT uncheckedId, UINT checkedId, const char* type, HINSTANCE module)
{
    // The resource ids are kept as decimal text, the form DrawImage is given; 16 characters hold
    // the ten digits of the largest UINT.
    char text[16];
    std::snprintf(text, sizeof text, "%u", uncheckedId);
    m_sUnchecked = text;
    std::snprintf(text, sizeof text, "%u", checkedId);
    m_sChecked = text;
    m_sResType = type;
    m_hModule = module;
    Invalidate();
}

void CCheckButtonUI::SetCheck(BOOL checked)
{
    m_bChecked = checked ? TRUE : FALSE;
    Invalidate();
}

void CCheckButtonUI::Event(TUIEvent& event)
{
    if (!IsEnabled()) return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick pair arrives as a double click, so it must count as a press or
    // that click would be lost.
    case UIEVENT_DBLCLICK:
        if (Inside(m_rcItem, event.ptMouse)) {
            m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
            Invalidate();
        }
        break;
    case UIEVENT_MOUSEMOVE:
        // Dragging out lifts the button but keeps the capture, so dragging back in pushes it
        // again; a release outside changes no check state.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (Inside(m_rcItem, event.ptMouse))
                m_uButtonState |= UISTATE_PUSHED;
            else
                m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        break;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (Inside(m_rcItem, event.ptMouse)) {
                // The notification is sent before the flip, so m_bChecked still holds the old
                // state at that point.
                if (m_pManager) m_pManager->SendNotify(this, "click");
                m_bChecked = !m_bChecked;
            }
            m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
            Invalidate();
        }
        break;
    case UIEVENT_MOUSEENTER:
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
        break;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        break;
    default:
        break;
    }
    CControlUI::Event(event);
}

void CCheckButtonUI::SetAttribute(const char* name, const char* value)
{
    if (std::strcmp(name, "width") == 0) {
        m_cxWidth = std::atoi(value);
    } else if (std::strcmp(name, "align") == 0) {
        // The bits add up, so a value naming both words sets 3; other words change nothing.
        if (std::strstr(value, "center")) m_uTextStyle |= 1;
        if (std::strstr(value, "right")) m_uTextStyle |= 2;
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

SIZE CCheckButtonUI::EstimateSize(SIZE)
{
    int height = 0;
    if (m_pManager) {
        TUIFontInfo* font = m_pManager->GetDefaultFontInfo();
        height = font ? font->tm.tmHeight : 0;
    }
    // A width of 100 and a font height of 16 give 108 by 28. Without a manager or font the height
    // is 12.
    return SIZE{m_cxWidth + 2 * 4, height + 2 * 0 + 12};
}

void CCheckButtonUI::DoPaint(HDC dc, const RECT& paint)
{
    if (!m_pManager) return;
    int cell = 0;
    // The first match wins: disabled hides pushed, and pushed hides hot.
    if (!IsEnabled() || (m_uButtonState & kDisabledBit))
        cell = 3;
    else if (m_uButtonState & UISTATE_PUSHED)
        cell = 2;
    else if (m_uButtonState & UISTATE_HOT)
        cell = 1;
    const int cx = m_rcItem.right - m_rcItem.left;
    const int cy = m_rcItem.bottom - m_rcItem.top;
    // Cells lie side by side, each as wide as the control: at 16 pixels wide, the pushed cell 2
    // spans 32 to 48. The strips therefore have to match the control's size.
    RECT source{cell * cx, 0, cell * cx + cx, cy};
    CDrawUtilUI::DrawImage(dc, m_pManager, paint, m_bChecked ? m_sChecked : m_sUnchecked, m_sResType, m_rcItem, source, 0,
                           m_hModule, 255, UIDRAW_NATURAL);
}
