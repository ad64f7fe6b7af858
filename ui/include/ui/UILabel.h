// Labels: text in a font and three state colours, optionally a link. Windows only.
//   CLabelUI
#pragma once

#include "ui/UIControl.h"
#include "ui/UIManager.h"

class CLabelUI : public CControlUI {
public:
    // A new label is disabled: it reacts to the mouse only after SetEnabled(true).
    CLabelUI();

    // Stores the font description; it is resolved at the first size estimate or paint.
    void SetFont(const char* face, int size, bool bold = false, bool underline = false, bool italic = false);
    // Drops the resolved font so the stored description is used again.
    void SetBold(bool bold);
    void SetTextColor(BYTE r, BYTE g, BYTE b);
    void SetPushedTextColor(BYTE r, BYTE g, BYTE b);
    void SetHotTextColor(BYTE r, BYTE g, BYTE b);
    void SetAlign(UINT flags);
    void SetWidth(int cx);
    void SetAutoSize(bool autoSize);
    // Stores the address opened on click and enables the label.
    void SetLinkUrl(const char* url);
    const CStdString& GetLinkUrl() const { return m_sLink; }
    TUIFontInfo* EnsureFont();
    BYTE GetState() const { return m_uButtonState; }
    COLORREF GetTextColor() const { return m_textColor; }

    // The shortcut is the character after the first "&"; the text is drawn as it is.
    void SetText(const char* text) override;
    // A label that changes managers drops the font the old one made.
    void SetManager(CHostManagerUI* manager, CControlUI* parent) override;
    bool Activate() override;
    UINT GetControlFlags() const override;
    void SetAttribute(const char* name, const char* value) override;
    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    void Event(TUIEvent& event) override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    bool m_bAutoSize = false;
    int m_cxWidth = 0;
    UINT m_uTextStyle;
    COLORREF m_textColor;
    COLORREF m_pushedColor;
    COLORREF m_hotColor;
    CStdString m_sLink;
    char m_szFace[12] = {};
    int m_iFontSize = 0;
    bool m_bBold = false;
    bool m_bUnderline = false;
    bool m_bItalic = false;
    TUIFontInfo* m_pFont = nullptr;
    BYTE m_uButtonState = 0;
};
