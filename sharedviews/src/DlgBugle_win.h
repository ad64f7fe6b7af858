// CDlgBugle: the loudspeaker dialog behind ShowBugleDlg.
#pragma once

#include "platform/win/Edit.h"
#include "sharedviews/BugleDlg.h"
#include "sharedviews/DlgExpress.h"
#include "tarnbrisk/PlatformResource.h"
#include "toolkit/TempldateHelper.h"
#include "zephyrlocket/SkinButton.h"
#include "zephyrlocket/SkinDialog.h"

// The loader record of the skin resource module, loaded by full path from the program's folder.
class CPlatformResourceHelper : public CTempldateHelper<IPlatformResource> {
public:
    CPlatformResourceHelper()
        : CTempldateHelper<IPlatformResource>(IID_IPlatformResource, INTERFACE_VERSION, "Tarnbrisk.dll",
                                              "CreatePlatformResource")
    {
    }
};

class CDlgBugle : public CSkinDialog {
public:
    CDlgBugle(IBugleSink* sink, int memberLevel, COLORREF colour);

    BOOL OnInitDialog() override;
    void DoDataExchange() override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter in the edit neither sends nor ends the dialog: only the send button sends.
    void OnOK() override {}
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnFaceButton();
    void OnColorButton();
    void OnPick(int sheet, int cell);
    void OnSend();

    CSkinButton m_btFace;
    CSkinButton m_btColor;
    CRgnButton m_btSend;
    CRgnButton m_btCancel;
    CEdit m_edMessage;
    CDlgExpress m_picker;
    IBugleSink* m_pSink;
    CPlatformResourceHelper m_resource;
    COLORREF m_crColor;
    int m_nMemberLevel;
};
