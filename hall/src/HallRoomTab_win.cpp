/*
 * Draws the row of room tabs and turns presses into selecting or closing them. The order and the
 * selection are kept by m_strip, while m_tabs holds the matching controls at the same indexes, so
 * both must change together. A press on a tab's label or close button is passed up to the tab,
 * which decides by the mouse position what was meant and calls the strip. A removed tab is first
 * parked in m_removed and deleted by a timer, because its own Event may still be running. The
 * owner window hears of selections and closings by message.
 */
#include "HallRoomTab_win.h"

#include "FrameMessages.h"
#include "TextMeasure_win.h"

namespace {

const char kTabFont[] = "微软雅黑";
constexpr int kTabFontSize = 13;
constexpr int kTabWidth = 110;
constexpr int kTabHeight = 30;
constexpr UINT kReapTimer = 1;

// A tab's label: when the text was cut it is enabled for its tooltip, and its presses still
// select or close the tab.
class CTabLabelUI : public CLabelUI {
public:
    void Event(TUIEvent& event) override
    {
        if ((event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) && m_pParent) {
            // The event goes on unchanged, so the tab tests the same mouse point against its close
            // button.
            m_pParent->Event(event);
            return;
        }
        CLabelUI::Event(event);
    }
};

// The close button shows its hover state; its press is the tab's.
class CTabCloseButtonUI : public CButtonUI {
public:
    void Event(TUIEvent& event) override
    {
        if ((event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) && m_pParent) {
            m_pParent->Event(event);
            return;
        }
        CButtonUI::Event(event);
    }
};

// Right and bottom edges are outside, so neighbouring tabs never both claim a point: with tabs 110
// wide, x = 110 belongs to the second.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Makes the tab's children once, after the type is set, since the type picks the mark. The places
// given here are provisional; SetTabPos sets the final ones from the measured text width.
void CRoomTabSingle::SetContent(const char* text, HICON icon, bool ownIcon, BOOL closable)
{
    const RECT tab = GetPos();
    auto* label = new CTabLabelUI;
    m_pText = label;
    Add(label);
    label->SetFont(kTabFont, kTabFontSize);
    label->SetTextColor(0, 0, 0);
    // DT_NOPREFIX keeps an ampersand in a room's name as a character instead of an underline mark.
    label->SetAlign(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    label->SetPos(RECT{tab.left + 20, tab.top - 2, tab.right, tab.bottom});
    bool cut = false;
    const std::string shown = MakeTabCaption(text, cut);
    label->SetText(shown.c_str());
    if (cut) {
        // Only a cut caption needs the tooltip with the full text. The pushed and hot colours are
        // set to the normal black, so the enabled label does not change colour under the mouse.
        label->SetEnabled(true);
        label->SetToolTip(text);
        label->SetPushedTextColor(0, 0, 0);
        label->SetHotTextColor(0, 0, 0);
    }
    // Measures the caption as shown, not the full text, because SetTabPos centres and sizes the
    // label by it.
    m_nTextWidth = MeasureTextWidth(m_pManager, kTabFont, kTabFontSize, false, shown.c_str());

    // A tab has either the caller's icon or a built-in mark, never both; SetTabPos relies on this
    // when it makes room for one of them.
    if (icon) {
        m_pIcon = new CIconImageUI;
        Add(m_pIcon);
        m_pIcon->SetIcon(icon, ownIcon);
        m_pIcon->SetPos(tab.left + 5, tab.top, 15, 15);
    } else {
        m_pMark = new CStaticImageUI;
        Add(m_pMark);
        const bool home = m_nType == TAB_HOME;
        m_pMark->SetImage(home ? 10021 : 10054, "PNG", m_hModule);
        m_pMark->SetPos(tab.left, tab.top, home ? 16 : 13, home ? 16 : 15);
    }
    if (closable) {
        m_pClose = new CTabCloseButtonUI;
        Add(m_pClose);
        m_pClose->SetName("CloseRoomView");
        m_pClose->SetImage(10042, "PNG", m_hModule);
        m_pClose->SetPos(tab.right - 21, tab.top, 16, 16);
    }
    m_nWidth = kTabWidth;
}

void CRoomTabSingle::SetSelected(BOOL selected)
{
    if (m_pText) m_pText->SetBold(selected != FALSE);
    Invalidate();
}

void CRoomTabSingle::SetTabPos(int x, int y, int width, int height)
{
    // The tab starts 5 pixels below y while its bottom stays at y + height; the label's r.top - 5
    // brings the text back up to y.
    SetPos(RECT{x, y + 5, x + width, y + height});
    const RECT r = GetPos();
    const int labelWidth = m_nTextWidth + 5;
    // A closable tab is laid out from the left, with the close button at its right end; a tab
    // without one has its picture and text centred.
    if (m_pClose) {
        if (m_pText) m_pText->SetPos(r.left + 23, r.top - 5, labelWidth, 25);
        if (m_pIcon) m_pIcon->SetPos(r.left + 5, r.top, 15, 15);
        if (m_pMark) m_pMark->MoveTo(r.left + 6, r.top + 1);
        m_pClose->SetPos(r.right - 21, r.top, 16, 16);
        return;
    }
    // With a width of 110 and a text of 60, c starts at 25 from the left; a mark moves it to 12,
    // and the text then begins at 30.
    int c = r.left + (width - m_nTextWidth) / 2;
    if (m_pIcon) c -= 12;
    if (m_pMark) c -= 13;
    if (m_pText) m_pText->SetPos(c + 18, r.top - 5, labelWidth, 25);
    if (m_pIcon) m_pIcon->SetPos(c, r.top + 1, 15, 15);
    if (m_pMark) m_pMark->MoveTo(c, r.top + 1);
}

void CRoomTabSingle::Event(TUIEvent& event)
{
    if ((event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) && IsEnabled() &&
        Inside(GetPos(), event.ptMouse)) {
        // The strip may remove this tab now; nothing of it is used afterwards.
        CHallRoomTab* strip = m_pStrip;
        const int index = m_nIndex;
        // The close button is tested first, as it lies inside the tab and its points would
        // otherwise count as a selection.
        if (m_pClose && Inside(m_pClose->GetPos(), event.ptMouse))
            strip->RemoveTab(index, TRUE);
        else
            strip->SelectTab(index, TRUE, TRUE);
        return;
    }
    CContainerUI::Event(event);
}

// Clearing the keep flag lets the container delete the tabs still standing. Those already removed
// are no longer its children and are deleted here, even if the timer has not fired.
CHallRoomTab::~CHallRoomTab()
{
    // The standing tabs go with the container's children.
    for (int i = 0; i < m_tabs.GetCount(); ++i) m_tabs.ElementAt(i)->m_bKeepOnRemove = false;
    DeleteRemovedTabs();
}

void CHallRoomTab::Init()
{
    CContainerUI::Init();
    // A second call must not add the three background pieces again.
    if (m_pBackground) return;
    // The pieces are added before any tab, so the tabs are drawn on top of them.
    m_pBackground = new CGameTittleUI;
    Add(m_pBackground);
    m_pBackground->SetImage(10048, "PNG", m_hModule);
    m_pBackground->SetNineGrid(12, 11, 4, 4, 4, 4, 1, 1, 1, 1);
    m_pTopStrip = new CGameTittleUI;
    Add(m_pTopStrip);
    m_pTopStrip->SetImage(10049, "PNG", m_hModule);
    m_pTopStrip->SetNineGrid(12, 46, 4, 4, 4, 4, 1, 1, 1, 1);
    m_pHighlight = new CGameTittleUI;
    Add(m_pHighlight);
    m_pHighlight->SetImage(10050, "PNG", m_hModule);
    m_pHighlight->SetNineGrid(12, 28, 5, 5, 5, 5, 2, 2, 2, 2);
    m_pHighlight->SetPos(0, 0, kTabWidth, kTabHeight);
    m_pHighlight->SetVisible(false);
}

void CHallRoomTab::AddTab(const char* text, HICON icon, BOOL closable, int type, bool ownIcon)
{
    // OnTabAdded gets only an index, so the tab's content waits here for it and is cleared
    // straight after the call.
    m_pending = {text, icon, ownIcon, closable};
    const bool added = m_strip.AddTab(type);
    m_pending = {};
    // A tab of this type stands already: an owned icon handed in for it is not needed.
    if (!added && icon && ownIcon) ::DestroyIcon(icon);
}

void CHallRoomTab::OnTabAdded(int index)
{
    auto* tab = new CRoomTabSingle(this, m_hModule);
    tab->m_bKeepOnRemove = true;  // removed tabs are deleted by the strip's timer
    Add(tab);
    tab->SetPos(0, 0, kTabWidth, kTabHeight);
    // Must come before SetContent, which reads the type to choose the mark's image and size.
    tab->SetType(m_strip.GetType(index));
    tab->SetContent(m_pending.text, m_pending.icon, m_pending.ownIcon, m_pending.closable);
    // Inserted at the index given, not appended, to keep the controls in step with m_strip.
    m_tabs.InsertAt(index, tab, 1);
}

void CHallRoomTab::OnTabRemoved(int index)
{
    if (index < 0 || index >= m_tabs.GetCount()) return;
    CRoomTabSingle* tab = m_tabs.ElementAt(index);
    m_tabs.RemoveAt(index, 1);
    // The keep flag set in OnTabAdded makes this a detach without a delete; from here m_removed
    // owns the tab.
    Remove(tab);
    m_removed.Add(tab);
    // Waits 10 ms so that the press that closed the tab can finish first. Tabs removed before it
    // fires are deleted together.
    if (m_pManager) m_pManager->SetTimer(this, kReapTimer, 10);
    Invalidate();
}

void CHallRoomTab::LayOutTabs()
{
    const RECT r = GetPos();
    for (int i = 0; i < m_tabs.GetCount(); ++i) {
        CRoomTabSingle* tab = m_tabs.ElementAt(i);
        // Indexes shift when a tab is added or removed, and a press uses the stored one, so each
        // is numbered again here.
        tab->SetIndex(i);
        tab->SetTabPos(r.left + kTabWidth * i, r.top + 3, kTabWidth, kTabHeight);
    }
    Invalidate();
}

void CHallRoomTab::SetTabSelected(int index, bool selected)
{
    if (CRoomTabSingle* tab = GetTab(index)) tab->SetSelected(selected);
}

void CHallRoomTab::MoveHighlight(int index)
{
    if (!m_pHighlight) return;
    const RECT r = GetPos();
    // Tabs have equal widths, so the place follows from the index: index 2 lies 220 pixels from
    // the strip's left edge.
    m_pHighlight->SetPos(r.left + kTabWidth * index, r.top, kTabWidth, kTabHeight);
    m_pHighlight->SetVisible(true);
    Invalidate();
}

void CHallRoomTab::SendSelected(int type, int indexInType)
{
    // SendMessage returns only after the owner has dealt with the message; without an owner window
    // nothing is sent.
    if (m_hOwner) ::SendMessageA(m_hOwner, WM_TAB_SELECTED, static_cast<WPARAM>(type), indexInType);
}

void CHallRoomTab::SendClosed(int type, int indexInType)
{
    if (m_hOwner) ::SendMessageA(m_hOwner, WM_TAB_CLOSED, static_cast<WPARAM>(type), indexInType);
}

void CHallRoomTab::SetTabPos(int x, int y, int width, int height)
{
    SetPos(RECT{x, y, x + width, y + height});
    if (m_pBackground) m_pBackground->SetPos(x, y, width, height);
    if (m_pTopStrip) m_pTopStrip->SetPos(x, y, width, 46);
    LayOutTabs();
    // The highlight is placed by absolute position, so the current tab is selected again after a
    // move; a negative index means there is none.
    if (m_strip.GetSelected() >= 0) m_strip.SelectTab(m_strip.GetSelected(), false, true);
}

CRoomTabSingle* CHallRoomTab::GetTab(int index) const
{
    return index >= 0 && index < m_tabs.GetCount() ? m_tabs.ElementAt(index) : nullptr;
}

void CHallRoomTab::Event(TUIEvent& event)
{
    if (event.Type == UIEVENT_TIMER && event.wParam == kReapTimer) {
        // The timer would repeat, so it is stopped before the parked tabs are deleted; the next
        // removal starts it again.
        if (m_pManager) m_pManager->KillTimer(this, kReapTimer);
        DeleteRemovedTabs();
        return;
    }
    CContainerUI::Event(event);
}

void CHallRoomTab::DeleteRemovedTabs()
{
    for (int i = 0; i < m_removed.GetCount(); ++i) delete m_removed.ElementAt(i);
    // Emptied after the deletes, so that a later call cannot delete the same tabs twice.
    m_removed.RemoveAll();
}
