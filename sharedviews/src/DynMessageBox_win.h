// The skinned message box behind ShowMessage and ShowMessageEx: a modal dialog drawn by the
// control framework from the library's own images.
//   CDynMessageBox, CDynMessageBoxEx
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/win/Dialog.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "viewcore/MessageBoxLayout.h"

class CDynMessageBox : public CDialog, public INotifyUI {
public:
    // The box takes its template and images from module (the current resource module while it
    // is made); it has no parent window.
    explicit CDynMessageBox(HINSTANCE module);
    ~CDynMessageBox() override;

    // Takes the caller's text (cutting an address off it), countdown and message-box flags.
    void SetMessage(const char* text, int seconds, UINT type);

    BOOL OnInitDialog() override;
    void Notify(TUINotify& msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every command ends the box with its id; OK first opens a hidden address.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    // Enter presses the focused button, Escape the cancel (else no) button.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    static const UINT_PTR kCountdownTimer = 100;

    void CreateFrameControls();
    void CreateIcon();
    // The text's lines as shown (wrapped, bounded), measured into m_text.
    std::vector<CString> MeasureText(const std::vector<std::string>& textLines);
    void CreateTextControls(const std::vector<CString>& lines);
    void CreateButtons();
    void ApplyLayout();
    CLabelUI* NewLabel(const char* text, int size, bool bold);
    // The id Enter stands for: the focused caption button, else the first-focused one.
    int EnterId() const;
    // A key-down of Enter or Escape for the box or one of its children.
    bool IsOwnEnterOrEscape(const MSG* msg) const;

    CHostManagerUI m_manager;
    UINT m_uType = 0;
    CString m_strText;
    CString m_strTitle;
    CString m_strLinkUrl;
    viewcore::Countdown m_countdown{0};
    int m_nButtonCount = 0;
    int m_nLastLine = -1;
    viewcore::TextMetrics m_text;
    BOOL m_bShowLink = FALSE;
    viewcore::MessageBoxButtons m_buttonTable;

    CContainerUI* m_pRoot = nullptr;
    CGameTittleUI* m_pTitleBar = nullptr;
    CGameTittleUI* m_pBody = nullptr;
    CButtonUI* m_pCloseButton = nullptr;
    CStaticImageUI* m_pTitleIcon = nullptr;
    CLabelUI* m_pTitleLabel = nullptr;
    CLabelUI* m_pLinkLabel = nullptr;
    std::vector<CLabelUI*> m_lineLabels;  // the labels belong to the root container
    CColorLumpButtonUI* m_pButtons[3] = {};
    CIconImageUI* m_pSystemIcon = nullptr;
    CStaticImageUI* m_pBanner = nullptr;
    CStaticImageUI* m_pStrip = nullptr;
    CStaticImageUI* m_pPicture = nullptr;
    RECT m_rcClient{0, 0, 0, 0};
};

// The box that Enter and Escape cannot end.
class CDynMessageBoxEx : public CDynMessageBox {
public:
    using CDynMessageBox::CDynMessageBox;
    BOOL PreTranslateMessage(MSG* msg) override;
};
