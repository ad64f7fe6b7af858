/*
 * Gives a control its basic state and default behaviour: texts, flags, rectangle, attributes and
 * event handling. Setters that change the look end in Invalidate, which passes the rectangle to
 * the manager and does nothing while there is none, so a control can be set up before it is
 * attached. SetManager attaches and detaches it, and Init follows the first attachment. Events not
 * handled here climb the chain of parents.
 */
#include <cstdlib>
#include <cstring>

#include "Port.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"

// Returns the character after the first '&', so "E&xit" gives 'x'. Null, a text without '&' and
// one ending in '&' all give 0.
char ShortcutOf(const char* text)
{
    if (!text) return 0;
    const char* amp = std::strchr(text, '&');
    return amp ? amp[1] : 0;
}

void CControlUI::Notify(TUINotify&) {}

CControlUI::~CControlUI()
{
    // The manager must drop its references before the memory goes. A control that was detached
    // earlier has no manager and needs nothing here.
    if (m_pManager) m_pManager->ForgetControl(this);
}

CStdString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(const char* name) { m_sName = name; }

LPVOID CControlUI::GetInterface(const char* name)
{
    if (name && std::strcmp(name, "Control") == 0) return this;
    return nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }
CControlUI* CControlUI::GetParent() const { return m_pParent; }
CStdString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(const char* text)
{
    m_sText = text;
    Invalidate();
}

CStdString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(const char* text) { m_sToolTip = text; }
char CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(char ch) { m_chShortcut = ch; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR tag) { m_pTag = tag; }

void CControlUI::SetFocus()
{
    if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::IsVisible() const { return m_bVisible; }
bool CControlUI::IsEnabled() const { return m_bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }
bool CControlUI::IsWheelTarget() const { return m_bWheelTarget; }
void CControlUI::SetWheelTarget(bool wheel) { m_bWheelTarget = wheel; }

void CControlUI::SetVisible(bool visible)
{
    // An unchanged state costs no repaint; SetEnabled and SetText have no such check and always
    // invalidate.
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    Invalidate();
}

void CControlUI::SetEnabled(bool enable)
{
    m_bEnabled = enable;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool enable) { m_bMouseEnabled = enable; }

// The flags act as filters before proc is asked; proc decides the match and its result, null
// included, is returned as it is. With UIFIND_HITTEST, data must point to a POINT.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && !CRect(m_rcItem).PtInRect(*static_cast<const POINT*>(data))) return nullptr;
    if ((flags & UIFIND_WHEEL) && !IsWheelTarget()) return nullptr;
    return proc(this, data);
}

CHostManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CHostManagerUI* manager, CControlUI* parent)
{
    // A control leaving its manager (a kept control that its container detaches) becomes the
    // host's, which may delete it: the manager keeps no reference to it and no timer of it.
    if (m_pManager && m_pManager != manager) m_pManager->ForgetControl(this);
    // This must be read before m_pManager is overwritten. Init runs when the control goes from no
    // manager to one, so again after a detach and a new attach, but not on a direct move between
    // two managers.
    const bool first = m_pManager == nullptr;
    m_pManager = manager;
    m_pParent = parent;
    if (first && manager) Init();
}

RECT CControlUI::GetPos() const { return m_rcItem; }

void CControlUI::SetPos(int x, int y, int cx, int cy)
{
    // The last two arguments are a size, not edges: SetPos(10, 20, 100, 30) stores {10, 20, 110,
    // 50}.
    m_rcItem = RECT{x, y, x + cx, y + cy};
    Invalidate();
}

void CControlUI::SetPos(const RECT& rect)
{
    m_rcItem = rect;
    Invalidate();
}

void CControlUI::SetSize(int cx, int cy)
{
    // The size is also kept apart from the rectangle because MoveTo rebuilds the rectangle from
    // it.
    m_size = SIZE{cx, cy};
    m_rcItem.right = m_rcItem.left + cx;
    m_rcItem.bottom = m_rcItem.top + cy;
    Invalidate();
}

void CControlUI::MoveTo(int x, int y)
{
    m_origin = POINT{x, y};
    // Uses the size in m_size, which the SetPos overloads do not update. After SetSize(50, 20),
    // MoveTo(5, 5) gives {5, 5, 55, 25}.
    m_rcItem = RECT{x, y, x + m_size.cx, y + m_size.cy};
    Invalidate();
}

UINT CControlUI::GetControlFlags() const { return 0; }
SIZE CControlUI::GetSparePair() const { return SIZE{m_spareA, m_spareB}; }

void CControlUI::SetSparePair(int a, int b)
{
    m_spareA = a;
    m_spareB = b;
}

int CControlUI::GetFixedWidth() const { return m_cxFixed; }

void CControlUI::SetFixedWidth(int cx)
{
    // A negative width is ignored and the former value stays; 0 is accepted.
    if (cx >= 0) m_cxFixed = cx;
}

int CControlUI::GetFixedHeight() const { return m_cyFixed; }

void CControlUI::SetFixedHeight(int cy)
{
    if (cy >= 0) m_cyFixed = cy;
}

void CControlUI::Init() {}

void CControlUI::Event(TUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        uiport::SetArrowCursor();
        return;
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        return;
    case UIEVENT_TIMER:
        if (m_pManager) m_pManager->SendNotify(this, "timer", event.wParam, event.lParam);
        return;
    default:
        // Each parent in turn may handle the event; at a control without a parent it is dropped.
        if (m_pParent) m_pParent->Event(event);
        return;
    }
}

namespace {

// "pos": four decimal numbers, each followed by one separator character.
bool ParseRect(const char* value, RECT& rect)
{
    // The numbers are edges in RECT order, so "10,20,110,50" is 100 wide and 30 high. They are
    // collected here first, so rect stays untouched when parsing fails.
    LONG parts[4];
    const char* p = value;
    for (LONG& part : parts) {
        char* end = nullptr;
        part = static_cast<LONG>(std::strtol(p, &end, 10));
        // No digits were found: "10,20" fails at the third number.
        if (end == p) return false;
        // Steps over the separator but not over the terminating zero, so the next strtol cannot
        // read past the string.
        p = *end ? end + 1 : end;
    }
    rect = RECT{parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

void CControlUI::SetAttribute(const char* name, const char* value)
{
    // Names not listed below are ignored without a sign to the caller.
    if (!name || !value) return;
    if (std::strcmp(name, "pos") == 0) {
        RECT rect;
        if (ParseRect(value, rect)) SetPos(rect);
    } else if (std::strcmp(name, "name") == 0) {
        SetName(value);
    } else if (std::strcmp(name, "text") == 0) {
        SetText(value);
    } else if (std::strcmp(name, "tooltip") == 0) {
        SetToolTip(value);
    } else if (std::strcmp(name, "enabled") == 0) {
        // Only the exact text "true" enables; "TRUE" or "1" disables, and the same holds for
        // "visible".
        SetEnabled(std::strcmp(value, "true") == 0);
    } else if (std::strcmp(name, "visible") == 0) {
        SetVisible(std::strcmp(value, "true") == 0);
    } else if (std::strcmp(name, "shortcut") == 0) {
        SetShortcut(value[0]);
    }
}

// The argument is ignored: the wish is just the fixed size.
SIZE CControlUI::EstimateSize(SIZE) { return SIZE{m_cxFixed, m_cyFixed}; }

void CControlUI::Invalidate()
{
    if (m_pManager) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::UpdateLayout()
{
    if (m_pManager) m_pManager->UpdateLayout();
}
