/*
 * Keeps the tab types and the selected index, and drives the view to match. AddTab and RemoveTab
 * change m_types first, then tell the view, lay the tabs out and end in SelectTab, so the view is
 * called with indexes that are already valid.
 */
#include "TabStrip.h"

#include <cstring>

#include "platform/Gbk.h"

int CTabStrip::GetType(int index) const
{
    return index >= 0 && index < GetCount() ? m_types[index] : 0;
}

int CTabStrip::CountTabs(int type) const
{
    int count = 0;
    for (int t : m_types)
        if (t == type) ++count;
    return count;
}

int CTabStrip::FindTab(int type) const
{
    // A missing type and the first tab both give 0, so AddTab asks CountTabs first.
    for (int i = 0; i < GetCount(); ++i)
        if (m_types[i] == type) return i;
    return 0;
}

int CTabStrip::IndexInType(int index) const
{
    int count = 0;
    // With types 1, 2, 11, 12, 11, index 4 gives 1.
    for (int i = 0; i < index && i < GetCount(); ++i)
        if (m_types[i] == GetType(index)) ++count;
    return count;
}

bool CTabStrip::AddTab(int type)
{
    if (CountTabs(type) > 0) {
        SelectTab(FindTab(type), true, true);
        return false;
    }
    m_types.push_back(type);
    m_view.OnTabAdded(GetCount() - 1);
    m_view.LayOutTabs();
    SelectTab(GetCount() - 1, false, true);
    return true;
}

void CTabStrip::SelectTab(int index, bool notify, bool skip)
{
    if (index < 0 || index >= GetCount()) return;
    // Without skip, the selected tab still gets its highlight moved and its notice sent.
    if (notify && skip && index == m_selected) return;
    if (index != m_selected) {
        if (m_selected >= 0 && m_selected < GetCount()) m_view.SetTabSelected(m_selected, false);
        m_view.SetTabSelected(index, true);
    }
    m_selected = index;
    m_view.MoveHighlight(index);
    if (notify) m_view.SendSelected(m_types[index], IndexInType(index));
}

void CTabStrip::RemoveTab(int index, bool notify)
{
    if (index <= 0 || index >= GetCount()) return;
    const int type = m_types[index];
    const int indexInType = IndexInType(index);
    if (type > TAB_LAST_OWN_TYPE && notify) {
        m_view.SendClosed(type, indexInType);
        return;
    }
    const bool wasSelected = index == m_selected;
    // Read before the erase, which shifts indexes: with types 1, 2, 11, 12 and tab 3 selected,
    // removing tab 2 leaves type 12 at index 2.
    const int selectedType = GetType(m_selected);
    m_types.erase(m_types.begin() + index);
    m_view.OnTabRemoved(index);
    m_view.LayOutTabs();
    // The selection is taken again by index after the removal, so the highlight and the bold
    // label stay on the tab that is selected, and the owner shows its pane.
    if (wasSelected) {
        // The old index now means another tab or none; -1 keeps SelectTab from unselecting it.
        m_selected = -1;
        SelectTab(FindTab(TAB_ROOM_LIST), true, false);
    } else if (m_selected >= 0) {
        m_selected = FindTab(selectedType);
        SelectTab(m_selected, true, false);
    }
    if (notify) m_view.SendClosed(type, indexInType);
}

std::string MakeTabCaption(const char* text, bool& cut)
{
    const char* source = text ? text : "";
    const int length = static_cast<int>(std::strlen(source));
    cut = length > 8;
    if (!cut) return source;
    return std::string(source, platform::SafeCut(source, length, 8)) + "..";
}
