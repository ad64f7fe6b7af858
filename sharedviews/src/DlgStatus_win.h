// CDlgStatus: the status window behind ShowMessageStatus. A modeless dialog that deletes its
// own object once its window is gone.
#pragma once

#include "platform/CString.h"
#include "platform/win/Dialog.h"
#include "zephyrlocket/PictureEx.h"

class CDlgStatus : public CDialog {
public:
    CDlgStatus();
    ~CDlgStatus() override;

    // The one status window, or null.
    static CDlgStatus* Current();

    // Makes the window when there is none yet, then shows the text.
    BOOL ShowText(const char* text, int kind);

    BOOL OnInitDialog() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    const CString& GetText() const { return m_strText; }
    WORD GetIconIndex() const { return m_wIconIndex; }

private:
    void Paint(HDC dc);

    CString m_strText;
    CPictureEx m_picture;
    WORD m_wIconIndex = 0;
    int m_nKind = 0;
};
