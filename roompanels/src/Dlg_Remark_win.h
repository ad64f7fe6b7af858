// CDlg_Remark: the modal dialog that asks for a remark before a reward is accepted: the reward
// type's prompt, one line of text that may not be empty, OK and Cancel. The edit takes no more
// bytes than the acceptance's encoding carries whole.
#pragma once

#include "platform/CString.h"
#include "zephyrlocket/SkinButton.h"
#include "zephyrlocket/SkinDialog.h"

class CDlg_Remark : public CSkinDialog {
public:
    // Template 6069 of this library: the caller makes it the current resource module while the
    // dialog runs.
    explicit CDlg_Remark(CWnd* parent = nullptr);

    CString m_strPrompt;  // set by the caller before DoModal
    CString m_strRemark;  // the text entered, after DoModal answered IDOK

    BOOL OnInitDialog() override;
    void DoDataExchange() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnOK() override;
    // Cuts the edit's text back to the byte limit, never inside a character.
    void KeepWithinLimit();

    CRgnButton m_btOK;
    CRgnButton m_btCancel;
};
