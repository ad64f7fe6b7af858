/*
 * Draws a line of text that can also behave as a button and a link. EnsureFont finds the font
 * through the manager when it is first needed and keeps the pointer, which measuring and painting
 * share. Event turns presses, moves and releases into bits of m_uButtonState, and DoPaint picks
 * the text colour from those bits. A release inside the label goes through Activate, which sends
 * "click", and then opens the link if there is one.
 */
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/Gbk.h"
#include "platform/win/Gdi.h"
#include "ui/UIDrawUtil.h"
#include "ui/UILabel.h"
#include "ui/UIPixels.h"
#include "webaddress/ShellOpen.h"

namespace {

bool Inside(const RECT& rect, POINT point) { return CRect(rect).PtInRect(point); }

}  // namespace

CLabelUI::CLabelUI()
    : m_uTextStyle(DT_CENTER), m_textColor(RGB(255, 255, 255)), m_pushedColor(RGB(255, 255, 255)),
      m_hotColor(RGB(255, 255, 255))
{
    m_bEnabled = false;
}

void CLabelUI::SetFont(const char* face, int size, bool bold, bool underline, bool italic)
{
    const char* name = face ? face : "";
    const int length = static_cast<int>(std::strlen(name));
    // The limit is one less than the buffer, which leaves room for the terminator written below.
    const int kept = platform::SafeCut(name, length, static_cast<int>(sizeof m_szFace) - 1);
    std::memcpy(m_szFace, name, static_cast<size_t>(kept));
    m_szFace[kept] = '\0';
    m_iFontSize = size;
    m_bBold = bold;
    m_bUnderline = underline;
    m_bItalic = italic;
}

void CLabelUI::SetBold(bool bold)
{
    m_bBold = bold;
    // The cached font has the old weight; a null pointer makes EnsureFont look it up again.
    m_pFont = nullptr;
    Invalidate();
}

void CLabelUI::SetTextColor(BYTE r, BYTE g, BYTE b) { m_textColor = RGB(r, g, b); }
void CLabelUI::SetPushedTextColor(BYTE r, BYTE g, BYTE b) { m_pushedColor = RGB(r, g, b); }
void CLabelUI::SetHotTextColor(BYTE r, BYTE g, BYTE b) { m_hotColor = RGB(r, g, b); }

void CLabelUI::SetAlign(UINT flags)
{
    m_uTextStyle = flags;
    Invalidate();
}

void CLabelUI::SetWidth(int cx)
{
    m_cxWidth = cx;
    UpdateLayout();
}

void CLabelUI::SetAutoSize(bool autoSize) { m_bAutoSize = autoSize; }

void CLabelUI::SetLinkUrl(const char* url)
{
    m_sLink = url;
    SetEnabled(true);
}

TUIFontInfo* CLabelUI::EnsureFont()
{
    if (m_pFont || !m_pManager) return m_pFont;
    // AddFont does not look for duplicates, so an equal font is searched for first. The manager
    // owns the result and labels may share it, so a label must not delete it.
    m_pFont = m_pManager->FindFont(m_szFace, m_iFontSize, m_bBold, m_bUnderline, m_bItalic);
    if (!m_pFont) m_pFont = m_pManager->AddFont(m_szFace, m_iFontSize, m_bBold, m_bUnderline, m_bItalic);
    return m_pFont;
}

void CLabelUI::SetText(const char* text)
{
    m_chShortcut = ShortcutOf(text);
    m_sText = text;
    // An auto-sized label that shrinks must also repaint where its old text was.
    const RECT before = m_rcItem;
    // Called for its side effect: an auto-sized label gets its new extent written into m_rcItem.
    // The returned size is not needed.
    EstimateSize(SIZE{0, 0});
    if (m_pManager) m_pManager->Invalidate(before);
    Invalidate();
}

void CLabelUI::SetManager(CHostManagerUI* manager, CControlUI* parent)
{
    // The resolved font lives in the manager that made it (and dies with it).
    if (manager != m_pManager) m_pFont = nullptr;
    CControlUI::SetManager(manager, parent);
}

bool CLabelUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, "click");
    return true;
}

// The manager sends UIEVENT_SETCURSOR only to a control with UIFLAG_SETCURSOR, so a disabled label
// shows no hand.
UINT CLabelUI::GetControlFlags() const { return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : UIFLAG_TABSTOP; }

void CLabelUI::SetAttribute(const char* name, const char* value)
{
    if (!name || !value) return;
    if (std::strcmp(name, "align") == 0) {
        if (std::strstr(value, "center")) m_uTextStyle |= DT_CENTER;
        if (std::strstr(value, "right")) m_uTextStyle |= DT_RIGHT;
    } else if (std::strcmp(name, "width") == 0) {
        SetWidth(std::atoi(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

const char* CLabelUI::GetClass() const { return "LabelUI"; }

SIZE CLabelUI::EstimateSize(SIZE)
{
    TUIFontInfo* font = EnsureFont();
    // A font here implies a manager, because SetManager drops the pointer whenever the manager
    // changes. That is why m_pManager is used below without a test.
    if (!font) return SIZE{0, 0};
    if (m_bAutoSize) {
        // Measuring on the screen DC works before the label's window has a DC of its own.
        // DT_CALCRECT only fills the rectangle and draws nothing.
        HDC screen = ::GetDC(nullptr);
        RECT measured{0, 0, 0, 0};
        {
            // The inner block ends this selection before the DC is released.
            CSelectObject selected(screen, font->hFont);
            ::DrawTextA(screen, m_sText, -1, &measured, m_uTextStyle | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        }
        ::ReleaseDC(nullptr, screen);
        m_rcItem.right = m_rcItem.left + measured.right - measured.left;
        m_rcItem.bottom = m_rcItem.top + measured.bottom - measured.top;
    }
    // A font may have been added before a DC was there to measure it; this lookup fills in the
    // metrics when it can. A height of 13 gives 17.
    const TUIFontInfo* metrics = m_pManager->GetFontInfo(font->hFont);
    return SIZE{m_cxWidth, metrics->tm.tmHeight + 4};
}

void CLabelUI::Event(TUIEvent& event)
{
    if (!IsEnabled()) return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (!Inside(m_rcItem, event.ptMouse)) break;
        // Captured means the press began here and lasts until the release; pushed only says that
        // the mouse is over the label at the moment.
        m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        if (!(m_uButtonState & UISTATE_CAPTURED)) break;
        if (Inside(m_rcItem, event.ptMouse)) {
            m_uButtonState |= UISTATE_PUSHED;
        } else {
            // Captured stays set, so dragging back inside shows the label as pushed again.
            m_uButtonState &= ~UISTATE_PUSHED;
        }
        Invalidate();
        return;
    case UIEVENT_BUTTONUP:
        if (!(m_uButtonState & UISTATE_CAPTURED)) break;
        // The state is cleared before Activate, since the label may no longer exist after it.
        m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        Invalidate();
        if (Inside(m_rcItem, event.ptMouse)) {
            // The click may end the label (a host removing it): nothing of it is used after.
            const CStdString link = m_sLink;
            Activate();
            // Links come from servers and message texts: only what the address rule accepts opens.
            if (!link.IsEmpty()) webaddress::OpenWithShell(link, SW_SHOWNORMAL);
        }
        return;
    case UIEVENT_MOUSEENTER:
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return;
    default:
        break;
    }
    CControlUI::Event(event);
}

void CLabelUI::DoPaint(HDC dc, const RECT&)
{
    if (!m_pManager) return;
    TUIFontInfo* font = EnsureFont();
    if (!font) return;
    COLORREF colour = m_textColor;
    // Pushed is tested first because a label under a pressed mouse is usually hot as well.
    if (m_uButtonState & UISTATE_PUSHED) {
        colour = m_pushedColor;
    } else if (m_uButtonState & UISTATE_HOT) {
        colour = m_hotColor;
    }
    RECT rect = m_rcItem;
    CDrawUtilUI::DrawText(dc, m_pManager, font, colour, rect, m_sText, m_uTextStyle | DT_SINGLELINE, m_bAutoSize);
    // DrawText worked on a copy; only an auto-sized label takes the rectangle back as its own.
    if (m_bAutoSize) m_rcItem = rect;
}
