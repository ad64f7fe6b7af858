// The registration, password-recovery and QQ-login dialogs, and what the four web dialogs
// share: their page addresses, the rounded region and the modal run with OLE.
#include "WebDialogs_win.h"

#include <ole2.h>

#include "LoginAddresses.h"
#include "LogonDlg_win.h"
#include "host/Settings.h"
#include "toolkit/HallConfig.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

// The module whose PNG resources the frame images and the close button are loaded from.
extern HINSTANCE g_hTessamond;

namespace {

const UINT_PTR TIMER_PAGE = 1;
const int IDC_WEB_PLACEHOLDER = 10011;

// Builds the configuration anew on each call, so a page address follows the settings as they are
// at that moment.
CHallConfig LoginConfig()
{
    return CHallConfig(Settings.m_strInstallDir, Settings.m_strDataDir, Settings.m_strInstallDir);
}

}  // namespace

CString GetPwdPageUrl() { return LoginConfig().ReadLoginPageUrl("GetPwdPage", Settings.m_strWebSite, HALLPAGE_GET_PWD); }

CString GetMobileCheckUrl()
{
    return LoginConfig().ReadLoginPageUrl("GetMobileCheck", Settings.m_strWebSite, HALLPAGE_MOBILE_CHECK);
}

void WebDialogRoundRegion(HWND window)
{
    // The region is in window coordinates, so it starts at 0, 0 and takes only the size from the
    // screen rectangle: a window from 100, 50 to 812, 601 gives 712 x 551.
    RECT rect{};
    if (!::GetWindowRect(window, &rect)) return;
    HRGN region = ::CreateRoundRectRgn(0, 0, rect.right - rect.left, rect.bottom - rect.top, 6, 6);
    // The window owns the region from here on.
    if (region && !::SetWindowRgn(window, region, TRUE)) ::DeleteObject(region);
}

INT_PTR RunWebDialog(CDialog& dialog)
{
    // The site list is refreshed from the current settings before DoModal creates the view and
    // navigates it.
    SetLoginSites();
    const HRESULT ole = ::OleInitialize(nullptr);
    const INT_PTR result = dialog.DoModal();
    // Each successful OleInitialize needs its own OleUninitialize, and S_FALSE (already
    // initialized on this thread) counts as success. After a failure there is nothing to balance.
    if (SUCCEEDED(ole)) ::OleUninitialize();
    return result;
}

// Only stores the size and the owner; the template's own size is replaced in OnInitDialog, where
// the view's window is made as well.
CWebPageDlg::CWebPageDlg(CWnd* parent, IWebPageOwner* owner, int width, int height)
    : CDialog(10003, parent), m_width(width), m_height(height), m_view(owner)
{
}

CWebPageDlg::~CWebPageDlg() = default;

BOOL CWebPageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Keeps the dialog's own painting out of the area of the browser child window.
    ModifyStyle(0, WS_CLIPCHILDREN);
    SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();

    // Set before CreateFromControl, because the view navigates to this address in its initial
    // update.
    m_view.SetStartAddress(PageAddress());
    m_bViewCreated = m_view.CreateFromControl(IDC_WEB_PLACEHOLDER, this) != FALSE;
    // The view stays hidden, leaving the frame's loading text visible, until the half-second timer
    // finds the page downloaded.
    if (m_bViewCreated) m_view.ShowWindow(SW_HIDE);
    SetTimer(TIMER_PAGE, 500);

    m_manager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    m_manager.Init(m_hWnd);
    m_manager.AddNotifier(this);
    CRect client;
    GetClientRect(&client);
    auto* root = new CContainerUI;
    // The root takes the client area after the resize above, so it matches the m_width and
    // m_height that BuildFrame places its images by.
    root->SetPos(client);
    m_manager.AttachDialog(root);
    BuildFrame(root);
    // Added after BuildFrame, so it follows the frame images in the root's order. Its name is what
    // Notify looks for, and its place is the top right corner: x from 663 to 712 in a dialog 712
    // wide.
    auto* close = new CButtonUI;
    close->SetName("closebtn");
    root->Add(close);
    close->SetImage(10027, "PNG", g_hTessamond);
    close->SetPos(m_width - 49, 0, 49, 32);
    return TRUE;
}

void CWebPageDlg::AddImage(CContainerUI* root, UINT id, int x, int y, int cx, int cy)
{
    auto* image = new CStaticImageUI;
    root->Add(image);
    image->SetImage(id, "PNG", g_hTessamond);
    image->SetPos(x, y, cx, cy);
}

void CWebPageDlg::AddLoadingText(CContainerUI* root)
{
    // The white ground goes in before the label, and the frames call this before adding their
    // images, so text and borders come later in the root's order than the white area.
    auto* white = new CColorImageUI;
    white->SetColor(255, 255, 255);
    root->Add(white);
    white->SetPos(0, 0, m_width, m_height);
    auto* loading = new CLabelUI;
    loading->SetFont("微软雅黑", 20);
    loading->SetTextColor(0, 0, 0);
    loading->SetAutoSize(true);
    loading->SetAlign(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    loading->SetText(" 数据加载中.....");
    root->Add(loading);
    loading->SetPos(270, 180, 200, 100);
}

void CWebPageDlg::CheckDownload()
{
    // Returning here leaves the timer running, so the next tick asks again; it is stopped only
    // once the view is shown.
    if (!m_bViewCreated || !m_view.IsDownloadComplete()) return;
    // Leaves the title strip and a 5-pixel border free: in a 712 x 551 dialog the view runs from
    // 5, 59 to 707, 546, covering the loading text.
    m_view.MoveWindow(RECT{5, 59, m_width - 5, m_height - 5});
    m_view.ShowWindow(SW_SHOW);
    m_bViewShown = true;
    Invalidate();
    KillTimer(TIMER_PAGE);
}

void CWebPageDlg::Notify(TUINotify& msg)
{
    if (msg.sType == "click" && msg.pSender && msg.pSender->GetName() == "closebtn") CDialog::OnOK();
}

LRESULT CWebPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == TIMER_PAGE) {
            CheckDownload();
            return 0;
        }
        break;
    case WM_NCHITTEST: {
        // Screen coordinates are signed, as a monitor left of or above the primary one has
        // negative ones: a low word of 0xFFF6 must become -10, not 65526.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(&point);
        CControlUI* control = m_manager.FindControl(point);
        // A point on the bare root, or on no control at all, counts as the caption, so the
        // borderless frame can be dragged there; over another control it stays client area and the
        // control gets the mouse.
        return !control || CStdString(control->GetClass()) == "ContainerUI" ? HTCAPTION : HTCLIENT;
    }
    // Goes straight to the dialog, past the control manager.
    case WM_ERASEBKGND:
        return CDialog::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        LRESULT ignored = 0;
        m_manager.MessageHandler(message, wParam, lParam, ignored);
        // The region has a fixed size, so it is made again after each size change; otherwise the
        // window would stay clipped to the old one.
        WebDialogRoundRegion(m_hWnd);
        return result;
    }
    default:
        break;
    }
    LRESULT result = 0;
    // The manager sees WM_CLOSE and WM_COMMAND too, but they go on to the dialog even when it
    // reports them handled. The WM_CLOSE that CWebBase::CloseWindow sends relies on this.
    if (m_manager.MessageHandler(message, wParam, lParam, result) && message != WM_CLOSE && message != WM_COMMAND)
        return result;
    return CDialog::WindowProc(message, wParam, lParam);
}

CString CRegisterDlg::PageAddress() const { return Settings.m_strRegisterUrl; }

void CRegisterDlg::BuildFrame(CContainerUI* root)
{
    AddLoadingText(root);
    // The strips are cut for 712 x 551: the sides run from y 62 to 550, the right one starts at x
    // 706, and the bottom one spans x 5 to 706 from y 544. Another dialog size needs other images.
    AddImage(root, 10023, 0, 0, 712, 62);
    AddImage(root, 10024, 10, 23, 144, 28);
    AddImage(root, 10025, 174, 20, 118, 32);
    AddImage(root, 10028, 0, 62, 5, 488);
    AddImage(root, 10026, m_width - 6, 62, 5, 488);
    AddImage(root, 10029, 5, m_height - 7, 701, 6);
}

void CFindPswDlg::BuildFrame(CContainerUI* root)
{
    AddLoadingText(root);
    AddImage(root, 10023, 0, 0, 712, 62);
    AddImage(root, 10024, 10, 23, 144, 28);
    AddImage(root, 10028, 0, 62, 5, 488);
    AddImage(root, 10026, m_width - 6, 62, 5, 488);
    AddImage(root, 10029, 5, m_height - 7, 701, 6);
}

CString CQQLoginDlg::PageAddress() const
{
    // The confirmation page is reached through the service's web site, which also holds the
    // page it returns to.
    return QQLoginAddress(Settings.m_strWebSite, LOGIN_QQ_APP_ID, Settings.m_strWebSite);
}

void CQQLoginDlg::BuildFrame(CContainerUI* root) { AddImage(root, 10030, 0, 0, m_width, m_height); }

void CLogonDlg::RunRegister()
{
    // The login dialog is passed twice, as the parent window and as the owner that receives the
    // page's requests.
    CRegisterDlg dialog(this, this);
    RunWebDialog(dialog);
}

void CLogonDlg::RunFindPassword()
{
    CFindPswDlg dialog(this, this);
    RunWebDialog(dialog);
}

void CLogonDlg::RunQQLogin()
{
    CQQLoginDlg dialog(this, this);
    RunWebDialog(dialog);
}

// The pages' requests arrive as the dialog's own messages, sent synchronously, the same way as
// from any other sender.
void CLogonDlg::OnPageRegistered(const char* account)
{
    // The message carries a pointer to this local string, valid only until SendMessage returns; a
    // handler that needs the text longer must copy it. Without a window the request is dropped.
    CString text(account);
    if (m_hWnd) SendMessage(WM_REGISTER_INFO, reinterpret_cast<WPARAM>(&text), 0);
}

void CLogonDlg::OnPageLogon(const char* account, const char* password)
{
    CString name(account), secret(password);
    if (m_hWnd) SendMessage(WM_WEB_LOGON, reinterpret_cast<WPARAM>(&name), reinterpret_cast<LPARAM>(&secret));
}

void CLogonDlg::OnPageMobileCheck()
{
    // Takes the path of the dialog's own logon command, so the page's request repeats the logon
    // instead of carrying data.
    if (m_hWnd) SendMessage(WM_COMMAND, IDC_SEND_LOGON, 0);
}
