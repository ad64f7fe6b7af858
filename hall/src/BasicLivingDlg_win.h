// The allowance dialog: the allowance service's answer in a small modal box drawn by its own
// paint manager, with the recharge link when the service asks for a recharge.
//   CBasicLivingDlg
#pragma once

#include <windows.h>

#include "platform/win/Dialog.h"
#include "ui/UIManager.h"

class CButtonUI;
class CColorLumpButtonUI;
class CContainerUI;
class CGameTittleUI;
class CLabelUI;
class CStaticImageUI;

// DoModal: IDOK from "closebtn" and "DLG_OK" (IDCANCEL from Escape), 9 from the recharge link
// "basicliving_charge", which mode 1 adds.
class CBasicLivingDlg : public CDialog, public INotifyUI {
public:
    // Template 10012, 600 by 160, mode 0, no text, no parent (the active window owns it).
    CBasicLivingDlg();

    void SetText(const char* text) { m_strText = text ? text : ""; }
    void SetMode(int mode) { m_nMode = mode; }

    BOOL OnInitDialog() override;
    void Notify(TUINotify& msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CHostManagerUI m_PaintManager;
    CString m_strText;
    int m_nWidth = 600;
    int m_nHeight = 160;
    int m_nMode = 0;

    CContainerUI* m_pRoot = nullptr;
    CGameTittleUI* m_pTitleBar = nullptr;
    CStaticImageUI* m_pTitlePicture = nullptr;
    CGameTittleUI* m_pBody = nullptr;
    CStaticImageUI* m_pTitleLine = nullptr;
    CButtonUI* m_pClose = nullptr;
    CLabelUI* m_pCaption = nullptr;
    CStaticImageUI* m_pIcon = nullptr;
    CStaticImageUI* m_pPicture = nullptr;
    CLabelUI* m_pMessage = nullptr;
    CColorLumpButtonUI* m_pOk = nullptr;
    CLabelUI* m_pCharge = nullptr;  // mode 1 only

private:
    void AddControls();
    LRESULT OnNcHitTest(LPARAM lParam);
};
