// The bookkeeping of the hall's tab strip: the tabs' types from left to right, the selection,
// and what the strip tells its owner. The control that draws the strip (CHallRoomTab) carries
// the effects out through ITabStripView.
//   ITabStripView, CTabStrip, MakeTabCaption
#pragma once

#include <string>
#include <vector>

// Tab types: the strip's own are 1 to 10, a room's tab has its game kind (above 10).
enum : int {
    TAB_HOME = 1,
    TAB_ROOM_LIST = 2,
    TAB_DETAIL = 3,
    TAB_LAST_OWN_TYPE = 10,
};

class ITabStripView {
public:
    // A tab was appended at index: the view makes its control.
    virtual void OnTabAdded(int index) = 0;
    // The tab at index is gone: the view drops its control (the indexes after it move down).
    virtual void OnTabRemoved(int index) = 0;
    // The tabs' places follow their indexes.
    virtual void LayOutTabs() = 0;
    // The tab's label shows whether it is selected.
    virtual void SetTabSelected(int index, bool selected) = 0;
    // The highlight lies under the tab at index and is shown.
    virtual void MoveHighlight(int index) = 0;
    // The owner hears that a tab was selected (1214) or closed (1215): its type and its index
    // among the tabs of that type.
    virtual void SendSelected(int type, int indexInType) = 0;
    virtual void SendClosed(int type, int indexInType) = 0;

protected:
    ~ITabStripView() = default;
};

class CTabStrip {
public:
    explicit CTabStrip(ITabStripView& view) : m_view(view) {}

    int GetCount() const { return static_cast<int>(m_types.size()); }
    // The tab's type; 0 for an index out of range.
    int GetType(int index) const;
    // Index of the selected tab, -1 before the first selection.
    int GetSelected() const { return m_selected; }

    int CountTabs(int type) const;
    // Index of the first tab of the type; 0 (the home tab) when there is none.
    int FindTab(int type) const;
    // Number of tabs before index with the same type.
    int IndexInType(int index) const;

    // A tab of the type exists: it is selected (notified unless it is selected already) and
    // false returned. Otherwise the tab is appended, laid out and selected without notification.
    bool AddTab(int type);
    // Ignores an index past the end (or negative); with notify and skip, also the selected tab.
    void SelectTab(int index, bool notify, bool skip);
    // Ignores the first tab and indexes out of range. A room tab with notify only tells the
    // owner (who closes the room, which removes the tab without notification). Otherwise the
    // tab goes; when it was selected, the room-list tab (else the home tab) is selected by its
    // index after the removal and notified, else the tab that was selected is selected again
    // at its new index and notified. Then, with notify, the owner hears the close.
    void RemoveTab(int index, bool notify);

private:
    ITabStripView& m_view;
    std::vector<int> m_types;
    int m_selected = -1;
};

// The text a tab shows: texts longer than 8 bytes show their first 8 bytes, never half a
// double-byte character, followed by "..". cut tells whether the text was shortened.
std::string MakeTabCaption(const char* text, bool& cut);
