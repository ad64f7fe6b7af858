/*
 * Holds a list of child controls and passes attachment, visibility, searches and painting down to
 * them, while events a child does not handle come up through its parent pointer. SetManager links
 * the whole subtree to one manager, and FindControl and DoPaint walk the same list in index order.
 * Children leave through ReleaseChild, which deletes or detaches them, so a child has to be out of
 * the list first. The scroll methods do nothing and report zero positions.
 */
#include <cstdlib>
#include <cstring>

#include "Port.h"
#include "ui/UIContainer.h"
#include "ui/UIManager.h"

CContainerUI::~CContainerUI()
{
    // Each child leaves the list before it dies, so nothing can reach a dead child meanwhile.
    while (!m_items.IsEmpty()) {
        auto* child = static_cast<CControlUI*>(m_items.GetAt(m_items.GetSize() - 1));
        m_items.Remove(m_items.GetSize() - 1);
        ReleaseChild(child);
    }
}

// Ends the container's hold on a child that the caller has already taken out of m_items. With
// m_bKeepOnRemove set the child lives on without manager or parent; otherwise the pointer is dead
// after this call.
void CContainerUI::ReleaseChild(CControlUI* control)
{
    if (control->m_bKeepOnRemove) {
        control->SetManager(nullptr, nullptr);
    } else {
        delete control;
    }
}

CControlUI* CContainerUI::GetItemAt(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }
int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::Add(CControlUI* control)
{
    if (!control) return false;
    // Without a manager the child gets no parent pointer yet either; SetManager later sets both
    // for the children in the list.
    if (m_pManager) {
        control->SetManager(m_pManager, this);
        m_pManager->UpdateLayout();
    }
    return m_items.Add(control);
}

bool CContainerUI::Remove(CControlUI* control)
{
    // With auto-destroy off nothing is removed, and the caller gets false just as for a control
    // that is not a child.
    if (!m_bAutoDestroy) return false;
    const int index = m_items.Find(control);
    if (index < 0) return false;
    // The area must be marked while the control still has its manager, because ReleaseChild
    // deletes or detaches it.
    if (control->IsVisible()) control->Invalidate();
    m_items.Remove(index);
    if (m_pScrollFocus == control) m_pScrollFocus = nullptr;
    ReleaseChild(control);
    return true;
}

void CContainerUI::RemoveAll()
{
    // With auto-destroy off the list is emptied, but the children are neither deleted nor
    // detached.
    if (m_bAutoDestroy) {
        while (!m_items.IsEmpty()) {
            auto* child = static_cast<CControlUI*>(m_items.GetAt(m_items.GetSize() - 1));
            m_items.Remove(m_items.GetSize() - 1);
            ReleaseChild(child);
        }
    }
    m_items.Empty();
    m_pScrollFocus = nullptr;
    if (m_pManager) m_pManager->UpdateLayout();
}

void CContainerUI::SetInset(const RECT& inset) { m_rcInset = inset; }
// cx goes to left and right, cy to top and bottom: SetInset(4, 2) stores {4, 2, 4, 2}.
void CContainerUI::SetInset(int cx, int cy) { m_rcInset = RECT{cx, cy, cx, cy}; }
void CContainerUI::SetChildPadding(int padding) { m_iChildPadding = padding; }
void CContainerUI::SetWidth(int cx) { m_cxFixed = cx; }
void CContainerUI::SetHeight(int cy) { m_cyFixed = cy; }
void CContainerUI::SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }

// Returns the nearest visible, enabled child that answers to "ListItem", starting with index
// itself, or -1 if there is none. The index is clamped first: with 5 children, 9 starts at 4 and
// -3 starts at 0.
int CContainerUI::FindSelectable(int index, bool forward) const
{
    const int count = GetCount();
    if (count == 0) return -1;
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    auto selectable = [this](int i) {
        CControlUI* child = GetItemAt(i);
        return child->GetInterface("ListItem") != nullptr && child->IsVisible() && child->IsEnabled();
    };
    if (forward) {
        for (int i = index; i < count; ++i)
            if (selectable(i)) return i;
        return -1;
    }
    for (int i = index; i >= 0; --i)
        if (selectable(i)) return i;
    // Nothing matched from index down to 0, so the search turns round: from 2, with only child 3
    // selectable, it returns 3. The forward branch does not recurse, so this happens once at most.
    return FindSelectable(0, true);
}

// No scroll-bar control exists in this framework and no host attaches one: without bars the
// positions stay (0, 0) and nothing moves.
void CContainerUI::LineUp() {}
void CContainerUI::LineDown() {}
void CContainerUI::PageUp() {}
void CContainerUI::PageDown() {}
void CContainerUI::HomeUp() {}
void CContainerUI::EndDown() {}
void CContainerUI::LineLeft() {}
void CContainerUI::LineRight() {}
void CContainerUI::PageLeft() {}
void CContainerUI::PageRight() {}
void CContainerUI::HomeLeft() {}
void CContainerUI::EndRight() {}
SIZE CContainerUI::GetScrollPos() const { return SIZE{0, 0}; }
int CContainerUI::GetScrollStep() const { return 40; }
SIZE CContainerUI::GetScrollRange() const { return SIZE{0, 0}; }
void CContainerUI::SetScrollPos(int, int) {}
void CContainerUI::ProcessScrollbar(const RECT&, int, int) {}

void CContainerUI::EnableScrollBar(bool enable)
{
    if (m_bScrollBarsEnabled != enable) m_pScrollFocus = nullptr;
    m_bScrollBarsEnabled = enable;
}

LPVOID CContainerUI::GetInterface(const char* name)
{
    // The cast comes before the conversion to LPVOID because a base-class pointer may differ from
    // this; callers must cast the result back to IContainerUI*.
    if (name && std::strcmp(name, "Container") == 0) return static_cast<IContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

void CContainerUI::SetVisible(bool visible)
{
    // Each child's own flag is overwritten, so showing the container also shows children that were
    // hidden one by one.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(visible);
    CControlUI::SetVisible(visible);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags)
{
    // Failing one of these tests rules out the whole subtree. UIFIND_WHEEL is not tested here, so
    // the children of a container that is no wheel target are still searched.
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && !CRect(m_rcItem).PtInRect(*static_cast<const POINT*>(data))) return nullptr;
    if (flags & UIFIND_ME_FIRST) {
        CControlUI* self = CControlUI::FindControl(proc, data, flags);
        if (self) return self;
    }
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* found = GetItemAt(i)->FindControl(proc, data, flags);
        if (found) return found;
    }
    // The container comes after its children, so a hit test yields the innermost match.
    return CControlUI::FindControl(proc, data, flags);
}

void CContainerUI::SetManager(CHostManagerUI* manager, CControlUI* parent)
{
    // Children are linked first, so on a first attachment their Init runs before the container's
    // own.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetManager(manager, this);
    CControlUI::SetManager(manager, parent);
}

void CContainerUI::SetPos(const RECT& rect) { CControlUI::SetPos(rect); }

void CContainerUI::Event(TUIEvent& event)
{
    // With the mouse disabled the container is transparent to mouse events: the parent handles
    // them as if they were its own.
    if (!m_bMouseEnabled && IsMouseEvent(event.Type)) {
        if (m_pParent) {
            m_pParent->Event(event);
        } else {
            CControlUI::Event(event);
        }
        return;
    }
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    // Scroll keys and the wheel go to scroll bars; none are ever attached (see above).
    CControlUI::Event(event);
}

void CContainerUI::SetAttribute(const char* name, const char* value)
{
    if (!name || !value) return;
    if (std::strcmp(name, "inset") == 0) {
        const int n = std::atoi(value);
        // One number serves all four sides; atoi turns text that is not a number into 0.
        SetInset(n, n);
    } else if (std::strcmp(name, "padding") == 0) {
        SetChildPadding(std::atoi(value));
    } else if (std::strcmp(name, "width") == 0) {
        SetWidth(std::atoi(value));
    } else if (std::strcmp(name, "height") == 0) {
        SetHeight(std::atoi(value));
    } else if (std::strcmp(name, "scrollbar") == 0) {
        EnableScrollBar(std::strcmp(value, "true") == 0);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

const char* CContainerUI::GetClass() const { return "ContainerUI"; }

void CContainerUI::DoPaint(HDC dc, const RECT& paint)
{
    if (!RectsMeet(paint, m_rcItem)) return;
    void* clip = uiport::BeginClip(dc, m_rcItem);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible()) continue;
        const RECT pos = child->GetPos();
        // A child is painted only if it meets both the area being repainted and the container's
        // own rectangle. Later children are drawn over earlier ones.
        if (!RectsMeet(paint, pos) || !RectsMeet(m_rcItem, pos)) continue;
        child->DoPaint(dc, paint);
    }
    uiport::EndClip(clip);
}
