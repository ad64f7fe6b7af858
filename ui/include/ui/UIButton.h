// Buttons: a four-state sprite (CButtonUI) and a four-state nine-grid with a centred text
// (CColorLumpButtonUI). Windows only.
//   CButtonBaseUI, CButtonUI, CColorLumpButtonUI
#pragma once

#include "ui/UILabel.h"
#include "ui/UIPixels.h"

// What the two buttons share: a four-state sprite image, a width, the press logic and "click".
class CButtonBaseUI : public CControlUI {
public:
    void SetImage(UINT resourceId, const char* type, HINSTANCE module = nullptr);
    void SetWidth(int cx);
    BYTE GetState() const { return m_uButtonState; }

    bool Activate() override;
    UINT GetControlFlags() const override;
    void SetAttribute(const char* name, const char* value) override;
    // While enabled: a press between a button-down (or double click) inside and the next
    // button-up, cancelled by leaving; "click" when the button-up lies inside.
    void Event(TUIEvent& event) override;

protected:
    // Sprite cell: 3 disabled, 2 pushed, 1 hot, 0 normal.
    int StateCell() const { return ButtonStateCell(IsEnabled(), m_uButtonState); }

    CStdString m_sImage;
    CStdString m_sResType;
    HINSTANCE m_hModule = nullptr;
    int m_cxWidth = 0;
    SIZE m_szPadding{4, 0};
    UINT m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    BYTE m_uButtonState = 0;
};

class CButtonUI : public CButtonBaseUI {
public:
    // The text is kept (with its shortcut) but not drawn.
    void SetText(const char* text) override;
    // Clears the state, then as a control.
    void SetVisible(bool visible = true) override;
    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    // The image is a strip of four cells of the button's size: normal, hot, pushed, disabled.
    void DoPaint(HDC dc, const RECT& paint) override;
};

class CColorLumpButtonUI : public CButtonBaseUI {
public:
    CColorLumpButtonUI();
    void SetNineGrid(int cellWidth, int cellHeight, int tlWidth, int tlHeight, int trWidth, int trHeight,
                     int blWidth, int blHeight, int brWidth, int brHeight);
    void SetTextColor(BYTE r, BYTE g, BYTE b);
    CLabelUI& GetLabel() { return m_label; }

    void SetText(const char* text) override;
    // Places the button and its label; the label takes "微软雅黑" 13, centred.
    void SetPos(int x, int y, int cx, int cy) override;
    using CControlUI::SetPos;
    void SetManager(CHostManagerUI* manager, CControlUI* parent) override;
    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    CLabelUI m_label;
    TNineGrid m_grid;
};
