// Containers: controls that own, paint and hit-test their children (no automatic layout).
//   IContainerUI, CContainerUI
#pragma once

#include "ui/UIControl.h"

class CScrollerUI;

class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int index) const = 0;  // null out of range
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool Remove(CControlUI* control) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI() = default;
    // Deletes the children (a child kept on remove is only detached).
    ~CContainerUI() override;

    CControlUI* GetItemAt(int index) const override;
    int GetCount() const override;
    // Hands the child the manager and asks for a layout; the child joins the end of the list.
    bool Add(CControlUI* control) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;

    virtual void SetInset(const RECT& inset);
    virtual void SetInset(int cx, int cy);
    virtual void SetChildPadding(int padding);
    virtual void SetWidth(int cx);
    virtual void SetHeight(int cy);
    virtual void SetAutoDestroy(bool autoDestroy);
    virtual int FindSelectable(int index, bool forward) const;
    // Scrolling moves attached scroll bars; no host attaches any, so these move nothing.
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void HomeLeft();
    virtual void EndRight();
    virtual SIZE GetScrollPos() const;
    virtual int GetScrollStep() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(int cx, int cy);
    virtual void EnableScrollBar(bool enable = true);
    virtual void ProcessScrollbar(const RECT& rect, int cxNeeded, int cyNeeded);

    LPVOID GetInterface(const char* name) override;
    void SetVisible(bool visible = true) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void SetManager(CHostManagerUI* manager, CControlUI* parent) override;
    using CControlUI::SetPos;
    // Moves only the container; the children stay where they are.
    void SetPos(const RECT& rect) override;
    void Event(TUIEvent& event) override;
    void SetAttribute(const char* name, const char* value) override;
    const char* GetClass() const override;
    // Paints the children that meet the paint rectangle, in list order, clipped to itself.
    void DoPaint(HDC dc, const RECT& paint) override;

    const RECT& GetInset() const { return m_rcInset; }
    int GetChildPadding() const { return m_iChildPadding; }

protected:
    void ReleaseChild(CControlUI* control);

    CScrollerUI* m_pVerticalScrollbar = nullptr;
    CScrollerUI* m_pHorizontalScrollbar = nullptr;
    CStdPtrArray m_items;
    RECT m_rcInset{0, 0, 0, 0};
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
    bool m_bScrollBarsEnabled = false;
    HWND m_hwndScroll = nullptr;
    CControlUI* m_pScrollFocus = nullptr;
};
