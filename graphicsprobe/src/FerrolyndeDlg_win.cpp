#include "FerrolyndeDlg_win.h"

#include "CrashFilter_win.h"
#include "resource.h"

using namespace graphicsprobe;

CFerrolyndeDlg::CFerrolyndeDlg(const CString& userId) : CDialog(IDD_FERROLYNDE_DIALOG), m_userId(userId)
{
    m_hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

BOOL CFerrolyndeDlg::OnInitDialog()
{
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);

    // The report the filter starts needs the user id, so it is prepared before the filter can run.
    PrepareCrashReport(m_userId);
    SetUnhandledExceptionFilter(GraphicsCrashFilter);
    LockExceptionFilter();

    RECT client = {};
    GetClientRect(&client);
    m_clientWidth = client.right - client.left;
    m_clientHeight = client.bottom - client.top;
    MoveWindow(-m_clientWidth - 20, -m_clientHeight - 20, m_clientWidth, m_clientHeight, FALSE);

    // The probe starts from the first tick, not here: a fault raised while the system delivers
    // WM_INITDIALOG can be swallowed on 64-bit Windows and never reach the filter.
    SetTimer(kProbeTimer, kFrameIntervalMs);
    return TRUE;
}

void CFerrolyndeDlg::OnTimer(UINT_PTR id)
{
    if (id != kProbeTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (!m_probe) {
        m_probe = std::make_unique<CGLProbe>();
        m_probe->Init(m_hWnd, m_clientWidth, m_clientHeight);
    }
    m_probe->RenderFrame();
    m_framesRendered = m_probe->GetFrameCount();
    if (m_framesRendered >= kFrames) {
        KillTimer(kProbeTimer);
        EndDialog(IDCANCEL);
    }
}

void CFerrolyndeDlg::OnPaint()
{
    if (!IsIconic(m_hWnd)) {
        CDialog::OnPaint();
        return;
    }
    // Minimised: the icon in the middle of the client area.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client = {};
    GetClientRect(&client);
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
}

LRESULT CFerrolyndeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYDRAGICON)
        return reinterpret_cast<LRESULT>(m_hIcon);
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CFerrolyndeDlg::DestroyWindow()
{
    m_probe.reset();
    return CDialog::DestroyWindow();
}
