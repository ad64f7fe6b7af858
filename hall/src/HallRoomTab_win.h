// The hall's tab strip: CHallRoomTab, a container of CRoomTabSingle tabs over a background, a
// top band and the highlight of the selected tab. The strip's bookkeeping is CTabStrip
// (TabStrip.h); this part draws it and tells its owner window (1214 selected, 1215 closed).
//   CHallRoomTab, CRoomTabSingle
#pragma once

#include <windows.h>

#include "TabStrip.h"
#include "common/ArrayTemplate.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

class CHallRoomTab;

// One tab: an icon or a mark, the text, and for closable tabs a close button.
class CRoomTabSingle : public CContainerUI {
public:
    CRoomTabSingle(CHallRoomTab* strip, HINSTANCE module) : m_pStrip(strip), m_hModule(module) {}

    // Makes the tab's controls; text longer than 8 bytes is cut and kept whole as the tooltip.
    // An icon is the tab's to destroy when owned.
    void SetContent(const char* text, HICON icon, bool ownIcon, BOOL closable);
    void SetType(int type) { m_nType = type; }
    int GetType() const { return m_nType; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    int GetWidth() const { return m_nWidth; }
    int GetTextWidth() const { return m_nTextWidth; }
    // The label's bold flag.
    void SetSelected(BOOL selected);
    // The tab's rectangle becomes (x, y + 5, x + width, y + height); its controls follow.
    void SetTabPos(int x, int y, int width, int height);

    CLabelUI* GetLabel() const { return m_pText; }
    CButtonUI* GetCloseButton() const { return m_pClose; }
    CIconImageUI* GetIcon() const { return m_pIcon; }
    CStaticImageUI* GetMark() const { return m_pMark; }

    // A press or double click in the tab selects it, or closes it in its close button.
    void Event(TUIEvent& event) override;
    const char* GetClass() const override { return "RoomTabSingleUI"; }

private:
    CHallRoomTab* m_pStrip;
    HINSTANCE m_hModule;
    CIconImageUI* m_pIcon = nullptr;
    CLabelUI* m_pText = nullptr;
    CStaticImageUI* m_pMark = nullptr;
    CButtonUI* m_pClose = nullptr;
    int m_nType = 0;
    int m_nIndex = -1;
    int m_nWidth = 110;
    int m_nTextWidth = 0;
};

class CHallRoomTab : public CContainerUI, private ITabStripView {
public:
    explicit CHallRoomTab(HINSTANCE module) : m_strip(*this), m_hModule(module) {}
    ~CHallRoomTab() override;

    // Makes the background, the top band and the highlight (after the strip has its manager).
    void Init() override;
    void SetOwner(HWND owner) { m_hOwner = owner; }
    // A tab of the type exists: it is selected. Otherwise a new tab at the end, selected
    // without notification. An owned icon is destroyed with its tab.
    void AddTab(const char* text, HICON icon, BOOL closable, int type, bool ownIcon = false);
    void SelectTab(int index, BOOL notify, BOOL skip) { m_strip.SelectTab(index, notify != FALSE, skip != FALSE); }
    void RemoveTab(int index, BOOL notify) { m_strip.RemoveTab(index, notify != FALSE); }
    int CountTabs(int type) const { return m_strip.CountTabs(type); }
    int FindTab(int type) const { return m_strip.FindTab(type); }
    int IndexInType(int index) const { return m_strip.IndexInType(index); }
    int GetTabCount() const { return m_strip.GetCount(); }
    int GetSelected() const { return m_strip.GetSelected(); }
    // The strip's rectangle; the tabs follow and the highlight moves under the selection.
    void SetTabPos(int x, int y, int width, int height);

    CRoomTabSingle* GetTab(int index) const;
    CGameTittleUI* GetHighlight() const { return m_pHighlight; }

    // The strip's own timer deletes the tabs removed earlier (a tab may be removed from inside
    // its own event).
    void Event(TUIEvent& event) override;
    const char* GetClass() const override { return "HallRoomTabUI"; }

private:
    // ITabStripView.
    void OnTabAdded(int index) override;
    void OnTabRemoved(int index) override;
    void LayOutTabs() override;
    void SetTabSelected(int index, bool selected) override;
    void MoveHighlight(int index) override;
    void SendSelected(int type, int indexInType) override;
    void SendClosed(int type, int indexInType) override;

    void DeleteRemovedTabs();

    CTabStrip m_strip;
    HINSTANCE m_hModule;
    CArrayTemplate<CRoomTabSingle*> m_tabs;
    CArrayTemplate<CRoomTabSingle*> m_removed;
    CGameTittleUI* m_pHighlight = nullptr;
    CGameTittleUI* m_pTopStrip = nullptr;
    CGameTittleUI* m_pBackground = nullptr;
    HWND m_hOwner = nullptr;
    // What the next OnTabAdded makes.
    struct {
        const char* text;
        HICON icon;
        bool ownIcon;
        BOOL closable;
    } m_pending{};
};
