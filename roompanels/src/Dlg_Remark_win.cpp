/*
 * Asks for a remark and keeps it short enough for the request. Every change of the edit runs
 * KeepWithinLimit, which counts bytes, and OK stores the text and closes the dialog only when
 * there is some. After IDOK the caller can therefore rely on m_strRemark not being empty.
 */
#include "Dlg_Remark_win.h"

#include "RemarkCoding.h"
#include "platform/Gbk.h"
#include "resource.h"
#include "sharedviews/DynMessageBox.h"

CDlg_Remark::CDlg_Remark(CWnd* parent) : CSkinDialog(IDD_REMARK, parent) {}

void CDlg_Remark::DoDataExchange()
{
    m_btOK.Bind(IDC_REMARK_OK, this);
    m_btCancel.Bind(IDC_REMARK_CANCEL, this);
}

BOOL CDlg_Remark::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_REMARK_PROMPT, m_strPrompt);
    // The edit counts characters, the encoding bytes: the limit is checked again on every change.
    ::SendDlgItemMessageA(m_hWnd, IDC_REMARK_EDIT, EM_LIMITTEXT, roompanels::MaxRemarkBytes(), 0);
    return TRUE;
}

BOOL CDlg_Remark::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_REMARK_OK:
        OnOK();
        return TRUE;
    case IDC_REMARK_CANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    case IDC_REMARK_EDIT:
        if (HIWORD(wParam) == EN_CHANGE) KeepWithinLimit();
        return TRUE;
    default:
        return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CDlg_Remark::KeepWithinLimit()
{
    HWND edit = GetDlgItem(IDC_REMARK_EDIT);
    const int length = ::GetWindowTextLengthA(edit);
    const int limit = static_cast<int>(roompanels::MaxRemarkBytes());
    // This also ends the recursion: setting the shortened text below raises EN_CHANGE again, and
    // that second call returns here.
    if (length <= limit) return;
    CString text;
    ::GetWindowTextA(edit, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
    int cut = 0;
    // Steps over whole characters until the next would pass the limit. With a limit of 5 and three
    // two-byte characters, cut goes 0, 2, 4 and stops because 6 is too far, so two characters
    // stay.
    while (cut < text.GetLength()) {
        const int next = cut + platform::CharLength(text.GetString(), text.GetLength(), cut);
        if (next > limit) break;
        cut = next;
    }
    ::SetWindowTextA(edit, text.Left(cut));
    ::SendMessageA(edit, EM_SETSEL, cut, cut);
}

void CDlg_Remark::OnOK()
{
    HWND edit = GetDlgItem(IDC_REMARK_EDIT);
    const int length = ::GetWindowTextLengthA(edit);
    CString text;
    ::GetWindowTextA(edit, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
    m_strRemark = text;
    // An empty remark leaves the dialog open for another try.
    if (m_strRemark.IsEmpty()) {
        ShowMessage("备注信息不能为空！", 0, MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}
