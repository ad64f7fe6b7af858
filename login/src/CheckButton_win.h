// CCheckButtonUI: a check box drawn from two four-cell image strips (unchecked, checked).
#pragma once

#include "ui/UIControl.h"

class CCheckButtonUI : public CControlUI {
public:
    CCheckButtonUI() = default;
    // Resource ids of the unchecked and checked strips, their type and module.
    void SetImages(UINT uncheckedId, UINT checkedId, const char* type, HINSTANCE module);
    BOOL GetCheck() const { return m_bChecked; }
    void SetCheck(BOOL checked);
    void SetWidth(int cx) { m_cxWidth = cx; }

    const char* GetClass() const override { return "CheckButtonUI"; }
    // A disabled check box ignores every event (no hot state either); a press released inside
    // sends "click" and flips the check.
    void Event(TUIEvent& event) override;
    void SetAttribute(const char* name, const char* value) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(HDC dc, const RECT& paint) override;

private:
    CStdString m_sUnchecked;
    CStdString m_sChecked;
    CStdString m_sResType;
    HINSTANCE m_hModule = nullptr;
    int m_cxWidth = 0;
    UINT m_uTextStyle = 0x21;
    BYTE m_uButtonState = 0;
    BYTE m_bChecked = FALSE;
};
