/*
 * Runs the modal dialog in which the player writes one line and hands it, with a colour, to the
 * caller's sink. Button commands arrive in OnCommand. The face button only shows the picker; the
 * chosen face comes back later as a posted WM_EXPRESS_PICK and goes into the edit as a text code.
 * The edit's text and m_crColor are the working state, read together when the player sends.
 */
#include "DlgBugle_win.h"

#include <commdlg.h>

#include "Module_win.h"
#include "platform/win/ResourceHandle.h"
#include "resource.h"
#include "sharedviews/DynMessageBox.h"
#include "viewcore/FaceCode.h"

CDlgBugle::CDlgBugle(IBugleSink* sink, int memberLevel, COLORREF colour)
    : CSkinDialog(IDD_BUGLE), m_pSink(sink), m_crColor(colour), m_nMemberLevel(memberLevel)
{
}

void CDlgBugle::DoDataExchange()
{
    m_btFace.SubclassDlgItem(IDC_BUGLE_FACE, this);
    m_btColor.SubclassDlgItem(IDC_BUGLE_COLOR, this);
    m_btSend.Bind(IDC_BUGLE_SEND, this);
    m_btCancel.Bind(IDC_BUGLE_CANCEL, this);
    m_edMessage.SubclassDlgItem(IDC_BUGLE_EDIT, this);
}

BOOL CDlgBugle::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    // Without the skin resource module the dialog still works, without images and title.
    if (!m_resource.CreateInstance()) return TRUE;
    tagPlatformImage images{};
    m_resource->GetPlatformImage(&images);
    const HINSTANCE skin = m_resource->GetResInstance();
    // The image ids belong to the skin module, so its instance goes with them instead of this
    // library's.
    m_btFace.SetButtonImage(images.uFaceButton, skin);
    m_btColor.SetButtonImage(images.uColorButton, skin);
    SetWindowText("小喇叭");
    return TRUE;
}

HBRUSH CDlgBugle::OnCtlColor(HDC dc, HWND control, UINT kind)
{
    // The base runs first so that the text colour set below is the last one put into the DC; its
    // brush is still the one returned.
    HBRUSH brush = CSkinDialog::OnCtlColor(dc, control, kind);
    // The message shows in the colour it will be sent in.
    if (kind == CTLCOLOR_EDIT) ::SetTextColor(dc, m_crColor);
    return brush;
}

void CDlgBugle::OnFaceButton()
{
    // The picker's window is gone after each pick or loss of focus, so it is made again here. One
    // that still exists is reused, because CreateWnd refuses to make a second.
    if (!m_picker.m_hWnd && !m_picker.CreateWnd(this, m_nMemberLevel)) return;
    // The picker's lower-right corner goes to the face button's upper-right corner.
    RECT button;
    m_btFace.GetWindowRect(&button);
    const CSize size = m_picker.GetFixSize();
    // GetFixSize gives the client size, while SetWindowPos places the outer frame, so the size is
    // grown first. With an outer size of 260 x 200 and a button whose right edge is 500 and top
    // 300, the picker goes to 240, 100.
    RECT frame{0, 0, size.cx, size.cy};
    ::AdjustWindowRectEx(&frame, m_picker.GetStyle(), FALSE, m_picker.GetExStyle());
    const int cx = frame.right - frame.left, cy = frame.bottom - frame.top;
    m_picker.SetWindowPos(nullptr, button.right - cx, button.top - cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_picker.ShowWindow(SW_SHOW);
    // Without the focus the picker would get no WM_KILLFOCUS, which is what closes it on a click
    // elsewhere.
    m_picker.SetFocus();
}

void CDlgBugle::OnColorButton()
{
    // Static, because the common dialog writes the player's custom colours back here and they
    // should outlast this call.
    static COLORREF custom[16] = {};
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = m_hWnd;
    choose.rgbResult = m_crColor;
    choose.lpCustColors = custom;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (::ChooseColorA(&choose)) {
        m_crColor = choose.rgbResult;
        // The repaint makes the edit ask for its colours again, which brings the new one in
        // through OnCtlColor.
        m_edMessage.Invalidate();
    }
    m_edMessage.SetFocus();
}

void CDlgBugle::OnPick(int sheet, int cell)
{
    // The picker posts picks from every sheet; the member level is applied only here.
    if (!viewcore::MayUseSheet(m_nMemberLevel, sheet)) {
        ShowMessage("您的会员等级不够，无法使用该表情！", 0, MB_ICONINFORMATION);
        return;
    }
    m_edMessage.ReplaceSel(viewcore::FaceCode(sheet, cell).c_str(), TRUE);
    m_edMessage.SetFocus();
}

void CDlgBugle::OnSend()
{
    CString text;
    m_edMessage.GetWindowText(text);
    if (m_pSink) m_pSink->OnSendBugle(text, m_crColor);
    EndDialog(IDOK);
}

BOOL CDlgBugle::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_BUGLE_FACE:
        OnFaceButton();
        return TRUE;
    case IDC_BUGLE_COLOR:
        OnColorButton();
        return TRUE;
    case IDC_BUGLE_SEND:
        OnSend();
        return TRUE;
    case IDC_BUGLE_CANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CSkinDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CDlgBugle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_EXPRESS_PICK) {
        OnPick(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
}

void CDlgBugle::OnDestroy()
{
    CSkinDialog::OnDestroy();
    m_resource.CloseInstance();
}

void ShowBugleDlg(IBugleSink* sink, int memberLevel, COLORREF colour)
{
    // Declared before the dialog so that the switch covers the template load in DoModal and ends
    // after the dialog object has gone.
    CResourceSwitch resources(sharedviews::Module());
    CDlgBugle dialog(sink, memberLevel, colour);
    dialog.DoModal();
}
