// Buttons: a four-state sprite (CButtonUI) and a four-state nine-grid with a centred text
// (CColorLumpButtonUI). Windows only.
//   CButtonUI, CColorLumpButtonUI
#pragma once

#include "ui/UILabel.h"
#include "ui/UIPixels.h"

class CButtonUI : public CControlUI {
public:
    CButtonUI() = default;
    // The image is a strip of four cells of the button's size: normal, hot, pushed, disabled.
    void SetImage(UINT resourceId, const char* type, HINSTANCE module = nullptr);
    void SetWidth(int cx);
    BYTE GetState() const { return m_uButtonState; }

    void SetText(const char* text) override;
    void SetVisible(bool visible = true) override;
    bool Activate() override;
    UINT GetControlFlags() const override;
    void SetAttribute(const char* name, const char* value) override;
    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    void Event(TUIEvent& event) override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    CStdString m_sImage;
    CStdString m_sResType;
    HINSTANCE m_hModule = nullptr;
    int m_cxWidth = 0;
    SIZE m_szPadding{4, 0};
    UINT m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    BYTE m_uButtonState = 0;
};

class CColorLumpButtonUI : public CControlUI {
public:
    CColorLumpButtonUI();
    void SetImage(UINT resourceId, const char* type, HINSTANCE module = nullptr);
    void SetNineGrid(int cellWidth, int cellHeight, int tlWidth, int tlHeight, int trWidth, int trHeight,
                     int blWidth, int blHeight, int brWidth, int brHeight);
    void SetTextColor(BYTE r, BYTE g, BYTE b);
    void SetWidth(int cx);
    BYTE GetState() const { return m_uButtonState; }
    CLabelUI& GetLabel() { return m_label; }

    void SetText(const char* text) override;
    bool Activate() override;
    UINT GetControlFlags() const override;
    // Places the button and its label; the label takes "微软雅黑" 13, centred.
    void SetPos(int x, int y, int cx, int cy) override;
    using CControlUI::SetPos;
    void SetManager(CHostManagerUI* manager, CControlUI* parent) override;
    void SetAttribute(const char* name, const char* value) override;
    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    void Event(TUIEvent& event) override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    CStdString m_sImage;
    CStdString m_sResType;
    HINSTANCE m_hModule = nullptr;
    CLabelUI m_label;
    TNineGrid m_grid;
    int m_cxWidth = 0;
    SIZE m_szPadding{4, 0};
    UINT m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    BYTE m_uButtonState = 0;
};
