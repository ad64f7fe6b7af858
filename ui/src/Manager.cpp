// The paint manager's platform-free part: roots, focus, hover, pressed and key controls,
// events and notifications. The window port and the GDI work are in Manager_win.cpp.
#include <cstdio>
#include <cstring>

#include "Port.h"
#include "platform/Gbk.h"
#include "ui/UIManager.h"

namespace {

// Test used by the tree searches: a control matches when the point lies in its rectangle. The
// right and bottom edges are outside, so a control from 0 to 10 contains 9 but not 10.
CControlUI* UI_CALLBACK FindControlFromPoint(CControlUI* control, LPVOID data)
{
    return CRect(control->GetPos()).PtInRect(*static_cast<const POINT*>(data)) ? control : nullptr;
}

}  // namespace

// The module number is appended to the name: "logo.png" with module 0 gives "logo.png0". Type and
// mask are not part of the key, so the first load under a name decides both.
CStdString ImageCacheKey(const char* name, INT_PTR module)
{
    // The longest 64-bit number takes 20 characters with its sign, so it fits with the terminator.
    char number[32];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(module));
    CStdString key(name ? name : "");
    key += number;
    return key;
}

// Teardown: the roots go first, while every other member still exists, because each dying
// control calls ForgetControl on this manager. The window resources go after them.
CHostManagerUI::~CHostManagerUI()
{
    ReapObjects();
    CControlUI* root = m_pRoot;
    // Cleared before the delete, so a call made by a dying control finds no root instead of one
    // that is half destroyed.
    m_pRoot = nullptr;
    delete root;
    for (const TimerInfo& timer : m_timers) PortKillTimer(timer.windowId);
    m_timers.clear();
    PortReleaseResources();
}

void CHostManagerUI::SetResourcePath(const char* path)
{
    m_sResourcePath = path;
    const int length = m_sResourcePath.GetLength();
    // A folder whose name ends in a double-byte character with the second byte 0x5C still
    // needs its separator.
    if (length > 0 && !platform::EndsWithPathSeparator(m_sResourcePath.GetString(), length)) m_sResourcePath += '\\';
}

void CHostManagerUI::Init(HWND window) { m_hWndPaint = window; }

// Replaces the control tree. The old root is only queued, because this may run inside one of its
// own event handlers and deleting it would destroy an object still in use. Passing null retires
// the old tree too, although the result is then false.
bool CHostManagerUI::AttachDialog(CControlUI* root)
{
    // Done while the old root is still attached, so its focused control gets the kill-focus event
    // and notification.
    SetFocus(nullptr);
    m_pEventKey = nullptr;
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
    if (m_pRoot) {
        m_aOldRoots.Add(m_pRoot);
        PortPostReap();
    }
    m_pRoot = root;
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    if (!root) return false;
    root->SetManager(this, root->GetParent());
    return true;
}

bool CHostManagerUI::AddNotifier(INotifyUI* notifier) { return m_aNotifiers.Add(notifier); }

void CHostManagerUI::SendNotify(CControlUI* control, const char* type, WPARAM wParam, LPARAM lParam)
{
    TUINotify msg;
    msg.sType = type;
    msg.pSender = control;
    msg.dwTimestamp = uiport::TickCount();
    msg.ptMouse = m_ptLastMousePos;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The sender hears of it first, then the notifiers in the order they were added. The count is
    // read again on each pass, so a notifier added by a handler is reached too.
    if (control) control->Notify(msg);
    for (int i = 0; i < m_aNotifiers.GetSize(); ++i) static_cast<INotifyUI*>(m_aNotifiers.GetAt(i))->Notify(msg);
}

void CHostManagerUI::SendEvent(CControlUI* control, int type, CControlUI* sender, POINT point, WORD keyState,
                               WPARAM wParam, LPARAM lParam, BYTE key)
{
    TUIEvent event{};
    event.Type = type;
    event.pSender = sender;
    event.dwTimestamp = uiport::TickCount();
    event.ptMouse = point;
    event.chKey = key;
    event.wKeyState = keyState;
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
}

void CHostManagerUI::SetFocus(CControlUI* control)
{
    if (m_bTakeWin32Focus) PortTakeWin32Focus();
    if (control == m_pFocus) return;
    if (m_pFocus) {
        CControlUI* old = m_pFocus;
        // m_pFocus still names the old control during this event; that is what lets ForgetControl
        // clear it.
        SendEvent(old, UIEVENT_KILLFOCUS, control, m_ptLastMousePos, 0);
        // The kill-focus handler may have destroyed the control (ForgetControl cleared it).
        if (m_pFocus == old) SendNotify(old, "killfocus");
        m_pFocus = nullptr;
    }
    // The old focus is gone by now, so asking for a hidden or disabled control leaves nothing
    // focused.
    if (!control || !IsOwn(control) || !control->IsVisible() || !control->IsEnabled()) return;
    m_pFocus = control;
    SendEvent(control, UIEVENT_SETFOCUS, control, m_ptLastMousePos, 0);
    if (m_pFocus == control) SendNotify(control, "setfocus");
}

CControlUI* CHostManagerUI::FindControl(POINT point) const
{
    if (!m_pRoot) return nullptr;
    return m_pRoot->FindControl(FindControlFromPoint, &point, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_HITTEST);
}

void CHostManagerUI::UpdateLayout()
{
    // The layout itself waits for the next paint, where LayoutIfNeeded runs it, so many calls in a
    // row cost one layout.
    m_bUpdateNeeded = true;
    ++m_invalidateCount;
    PortInvalidate(nullptr);
}

void CHostManagerUI::Invalidate(const RECT& rect)
{
    ++m_invalidateCount;
    PortInvalidate(&rect);
}

// Clears each pointer the manager holds to a dying control. The event methods rely on this: after
// sending an event they compare the member with their local copy, and touch the control again only
// if the two still match.
void CHostManagerUI::ForgetControl(CControlUI* control)
{
    if (m_pFocus == control) m_pFocus = nullptr;
    if (m_pEventHover == control) m_pEventHover = nullptr;
    if (m_pEventClick == control) m_pEventClick = nullptr;
    if (m_pEventKey == control) m_pEventKey = nullptr;
    // Walked from the end, since erasing an entry shifts only those already visited.
    for (size_t i = m_timers.size(); i-- > 0;) {
        if (m_timers[i].control == control) {
            PortKillTimer(m_timers[i].windowId);
            m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool CHostManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse)
{
    if (!control) return false;
    // A second call for the same control and id restarts the existing timer with the new interval
    // instead of adding another.
    for (const TimerInfo& timer : m_timers)
        if (timer.control == control && timer.localId == timerId) return PortSetTimer(timer.windowId, elapse);
    // Controls choose their own ids, so two of them may both use 1. The window needs distinct ids,
    // and the list maps each back to its control and local id.
    const UINT_PTR windowId = m_nextTimerId++;
    if (!PortSetTimer(windowId, elapse)) return false;
    m_timers.push_back(TimerInfo{control, timerId, windowId});
    return true;
}

bool CHostManagerUI::KillTimer(CControlUI* control, UINT timerId)
{
    for (size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i].control == control && m_timers[i].localId == timerId) {
            PortKillTimer(m_timers[i].windowId);
            m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void CHostManagerUI::OnMouseMove(POINT point)
{
    if (!m_pRoot) return;
    // Windows ends tracking once it has delivered the hover or leave message. The handlers of both
    // clear the flag, so the next move arms it again.
    if (!m_bMouseTracking) {
        PortArmTracking();
        m_bMouseTracking = true;
    }
    m_ptLastMousePos = point;
    CControlUI* control = FindControl(point);
    if (control && !IsOwn(control)) return;
    if (control != m_pEventHover && m_pEventHover) {
        CControlUI* old = m_pEventHover;
        // Cleared before the event, so a mouse move raised inside the leave handler does not send
        // a second leave.
        m_pEventHover = nullptr;
        SendEvent(old, UIEVENT_MOUSELEAVE, control, point, 0);
        PortHideToolTip();
        // The leave handler may have changed the tree: find the control under the mouse again.
        control = FindControl(point);
        if (control && !IsOwn(control)) return;
    }
    if (control != m_pEventHover && control) {
        m_pEventHover = control;
        SendEvent(control, UIEVENT_MOUSEENTER, nullptr, point, 0);
    }
    // The enter and leave handlers may have destroyed controls: look both up again.
    if (m_pEventClick) SendEvent(m_pEventClick, UIEVENT_MOUSEMOVE, nullptr, point, 0);
    if (control && control == m_pEventHover) SendEvent(control, UIEVENT_MOUSEMOVE, nullptr, point, 0);
}

void CHostManagerUI::OnButtonDown(POINT point, WPARAM wParam, LPARAM lParam)
{
    if (m_bTakeWin32Focus) PortTakeWin32Focus();
    m_ptLastMousePos = point;
    CControlUI* control = FindControl(point);
    if (!control || !IsOwn(control)) return;
    // Set before the focus moves, so that ForgetControl can clear it if a focus handler destroys
    // the control.
    m_pEventClick = control;
    control->SetFocus();
    if (m_pEventClick != control) return;  // destroyed while taking the focus
    SendEvent(control, UIEVENT_BUTTONDOWN, nullptr, point, LOWORD(wParam), wParam, lParam);
}

void CHostManagerUI::OnButtonUp(POINT point, WPARAM wParam, LPARAM lParam)
{
    m_ptLastMousePos = point;
    // The release goes to the control that took the press, wherever the mouse is now. If that
    // control has died the pointer is null and the release is dropped.
    CControlUI* control = m_pEventClick;
    if (!control) return;
    SendEvent(control, UIEVENT_BUTTONUP, nullptr, point, LOWORD(wParam), wParam, lParam);
    if (m_pEventClick == control) m_pEventClick = nullptr;
}

void CHostManagerUI::OnDoubleClick(POINT point, WPARAM wParam, LPARAM lParam)
{
    m_ptLastMousePos = point;
    CControlUI* control = FindControl(point);
    if (!control || !IsOwn(control)) return;
    // Pressed before its event: a handler that ends the control (a tab closed by a double
    // click on its close button) then leaves no dead pressed control behind.
    m_pEventClick = control;
    SendEvent(control, UIEVENT_DBLCLICK, nullptr, point, LOWORD(wParam), wParam, lParam);
}

void CHostManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    if (!m_pRoot) return;
    // A wheel message carries screen coordinates, so the last known client position is used
    // instead.
    POINT point = m_ptLastMousePos;
    CControlUI* control = m_pRoot->FindControl(FindControlFromPoint, &point,
                                               UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_HITTEST | UIFIND_WHEEL);
    if (!control || !IsOwn(control)) return;
    SendEvent(control, UIEVENT_SCROLLWHEEL, nullptr, point, PortKeyState(), wParam, lParam);
}

void CHostManagerUI::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (!m_pFocus) return;
    CControlUI* control = m_pFocus;
    SendEvent(control, UIEVENT_KEYDOWN, nullptr, m_ptLastMousePos, PortKeyState(), wParam, lParam,
              static_cast<BYTE>(wParam));
    // Remembered so that the key-up goes to the control that got the key-down, even if the focus
    // moves in between. A handler that moves the focus itself leaves the earlier value standing.
    if (m_pFocus == control) m_pEventKey = control;
}

void CHostManagerUI::OnKeyUp(WPARAM wParam, LPARAM lParam)
{
    if (!m_pEventKey) return;
    CControlUI* control = m_pEventKey;
    SendEvent(control, UIEVENT_KEYUP, nullptr, m_ptLastMousePos, PortKeyState(), wParam, lParam,
              static_cast<BYTE>(wParam));
    m_pEventKey = nullptr;
}

void CHostManagerUI::OnChar(WPARAM wParam, LPARAM lParam)
{
    if (!m_pFocus) return;
    SendEvent(m_pFocus, UIEVENT_CHAR, nullptr, m_ptLastMousePos, PortKeyState(), wParam, lParam,
              static_cast<BYTE>(wParam));
}

void CHostManagerUI::OnWindowSize(WPARAM sizeType)
{
    if (m_pFocus) SendEvent(m_pFocus, UIEVENT_WINDOWSIZE, nullptr, m_ptLastMousePos, 0);
    m_bUpdateNeeded = true;
    // A window sized while its dialog is still being made has no root yet.
    const bool skip = m_bLayered && sizeType != 0 /* SIZE_RESTORED */;
    // A layered window repaints its root here only for a restored size; for other size types just
    // the layout flag is set.
    if (m_pRoot && !skip) m_pRoot->Invalidate();
}

// Ends hover, press and focus in that order, so that controls leave those states before the window
// goes. The pressed control gets a button-up although the user released nothing.
void CHostManagerUI::OnWindowClose()
{
    if (m_pEventHover) {
        CControlUI* hover = m_pEventHover;
        SendEvent(hover, UIEVENT_MOUSELEAVE, hover, m_ptLastMousePos, 0);
    }
    if (m_pEventClick) {
        CControlUI* pressed = m_pEventClick;
        SendEvent(pressed, UIEVENT_BUTTONUP, pressed, m_ptLastMousePos, 0);
        // The press ends here: a later release must not end it a second time (an image
        // control would click twice).
        if (m_pEventClick == pressed) m_pEventClick = nullptr;
    }
    SetFocus(nullptr);
}

void CHostManagerUI::OnTimerMessage(UINT_PTR windowTimerId)
{
    for (const TimerInfo& timer : m_timers) {
        if (timer.windowId == windowTimerId) {
            SendEvent(timer.control, UIEVENT_TIMER, nullptr, m_ptLastMousePos, 0, timer.localId, 0);
            // Leave at once: the handler may have set or killed timers, which changes the list
            // this loop walks.
            return;
        }
    }
}

bool CHostManagerUI::LayoutIfNeeded(const RECT& client)
{
    // An empty client area, as in a minimized window, keeps the flag set, so the layout happens
    // once there is room. True means that a layout ran, and the paint code then discards its back
    // buffer.
    if (!m_pRoot || !m_bUpdateNeeded || CRect(client).IsRectEmpty()) return false;
    m_pRoot->SetPos(client);
    // Cleared after SetPos, so layout requests made while placing controls are absorbed. Those
    // made by a "windowinit" handler come later and count for the next paint.
    m_bUpdateNeeded = false;
    if (m_bFirstLayout) {
        m_bFirstLayout = false;
        SendNotify(m_pRoot, "windowinit");
    }
    return true;
}

void CHostManagerUI::ReapObjects()
{
    while (!m_aOldRoots.IsEmpty()) {
        auto* root = static_cast<CControlUI*>(m_aOldRoots.GetAt(0));
        // Taken off the list before the delete, so a nested call cannot delete the same root
        // twice.
        m_aOldRoots.Remove(0);
        delete root;
    }
}
