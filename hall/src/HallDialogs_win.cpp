/*
 * Runs the exit dialog and the player centre as skinned windows over a web pane, and makes the
 * shade laid under them. Each OnInitDialog sizes the window, creates the pane, starts the paint
 * manager, attaches a root container and fills it through AddControls. From then on messages go
 * through HallDialogProc first and reach CDialog only when it leaves them unhandled. Clicks come
 * back through Notify, which matches the control's name and ends the dialog with its result code.
 */
#include "HallDialogs_win.h"

#include <cstring>

#include "HallModule_win.h"
#include "host/Settings.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

constexpr UINT kTemplate = 10006;
constexpr UINT kPanePlace = 10013;
constexpr UINT_PTR kShowPageTimer = 1;

// Sizes the dialog and puts it in the middle of the screen's work area.
void SizeAndCentre(CDialog& dialog, int width, int height)
{
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The work area may not start at 0, so its left and top are added back: 428 wide on a work
    // area from 0 to 1920 starts at 746.
    dialog.SetWindowPos(nullptr, work.left + (work.right - work.left - width) / 2,
                        work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Needs the dialog's window to exist already, so it is called from OnInitDialog and not from a
// constructor. The instance and the resource path are set before any control loads an image.
void StartManager(CHostManagerUI& manager, CDialog& dialog, INotifyUI* notifier)
{
    CHostManagerUI::SetInstance(g_hKorvaline);
    manager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    manager.Init(dialog.m_hWnd);
    manager.AddNotifier(notifier);
}

// Returns the control with its own type, so a caller can go on to set a colour or a font on it.
template <class Control>
Control* Add(CContainerUI* root, Control* control, int x, int y, int cx, int cy)
{
    root->Add(control);
    control->SetPos(x, y, cx, cy);
    return control;
}

CStaticImageUI* Image(CContainerUI* root, UINT id, int x, int y, int cx, int cy, bool stretched = false)
{
    auto* image = new CStaticImageUI;
    root->Add(image);
    // SetImage gives the control the image's own size, so SetPos has to come after it to make the
    // wanted size hold.
    image->SetImage(id, "PNG", g_hKorvaline);
    if (stretched) image->SetDrawMode(UIDRAW_STRETCH);
    image->SetPos(x, y, cx, cy);
    return image;
}

CButtonUI* Button(CContainerUI* root, const char* name, UINT id, int x, int y, int cx, int cy)
{
    auto* button = new CButtonUI;
    root->Add(button);
    button->SetName(name);
    button->SetImage(id, "PNG", g_hKorvaline);
    button->SetPos(x, y, cx, cy);
    return button;
}

// The sender is tested before its name is read, as a notification may carry none.
bool IsClick(const TUINotify& msg, const char* name) { return msg.sType == "click" && msg.pSender && msg.pSender->GetName() == name; }

}  // namespace

// The caller owns the shade and hands it to CloseShade once the modal dialog has returned. A null
// result only means there is no shade, and CloseShade accepts it.
CShadowDlg* OpenShade(CWnd& window)
{
    if (::IsIconic(window.m_hWnd)) return nullptr;
    RECT area;
    window.GetWindowRect(&area);
    auto* shade = new CShadowDlg;
    shade->m_rcOwner = area;
    if (!shade->Create(10012, nullptr)) {
        delete shade;
        return nullptr;
    }
    shade->MoveOver(area);
    shade->ShowNoActivate();
    // Drawn now: its first paint makes it a layered window, which may come up above what is
    // open then; the dialog made after it stays above it.
    ::RedrawWindow(shade->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return shade;
}

void CloseShade(CShadowDlg* shade)
{
    if (!shade) return;
    // The window goes before the object that stands for it; a shade without a window is just
    // deleted.
    if (shade->m_hWnd) shade->DestroyWindow();
    delete shade;
}

// When handled comes back false, the caller must pass the message to CDialog::WindowProc; when
// true, the returned value is the final answer.
LRESULT HallDialogProc(CDialog& dialog, CHostManagerUI& manager, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    if (message == WM_NCHITTEST) {
        // The coordinates are signed: on a monitor left of or above the primary one they are
        // negative, and without the cast to short they would become large positive numbers.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        dialog.ScreenToClient(&point);
        CControlUI* control = manager.FindControl(point);
        handled = true;
        // Only a plain container counts as an empty place and drags the window like a caption.
        // Buttons, labels and images have other class names and stay client area, so they still
        // get their clicks; so does a point with no control.
        return control && std::strcmp(control->GetClass(), "ContainerUI") == 0 ? HTCAPTION : HTCLIENT;
    }
    if (message == WM_SIZE) {
        // CDialog handles the new size here, and handled is set below so that the caller does not
        // run it a second time.
        const LRESULT result = dialog.CDialog::WindowProc(message, wParam, lParam);
        RECT window;
        dialog.GetWindowRect(&window);
        // A region leaves out its right and bottom edges, hence the 1 added: a 428 by 270 window
        // needs 429 by 271. The system owns the region once it is set, so it is not deleted here.
        dialog.SetWindowRgn(::CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1, 6, 6),
                            TRUE);
        LRESULT ignored = 0;
        manager.MessageHandler(message, wParam, lParam, ignored);
        handled = true;
        return result;
    }
    LRESULT result = 0;
    if (manager.MessageHandler(message, wParam, lParam, result)) {
        handled = true;
        return result;
    }
    return 0;
}

CLogOutDlg::CLogOutDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CLogOutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_POPUP);
    SizeAndCentre(*this, m_nWidth, m_nHeight);

    const CString page = Settings.InstallPath("exit\\index-exit.htm");
    // Looked up before AddControls runs, which uses the flag to choose between the page and the
    // built-in picture.
    m_bPageFile = ::GetFileAttributesA(page) != INVALID_FILE_ATTRIBUTES;
    m_ExitPage.SetHostFlags(0x4000C);
    m_ExitPage.SetStartAddress(page);
    if (m_ExitPage.CreateFromControl(kPanePlace, this)) {
        m_ExitPage.MoveWindow(0, 0, m_nWidth, 190);
        // Without the page file the pane stays hidden, so the picture drawn in the same place can
        // be seen.
        m_ExitPage.ShowWindow(m_bPageFile ? SW_SHOW : SW_HIDE);
    }

    StartManager(m_PaintManager, *this, this);
    auto* root = new CContainerUI;
    m_PaintManager.AttachDialog(root);
    root->SetPos(0, 0, m_nWidth, m_nHeight);
    AddControls(root);
    return TRUE;
}

void CLogOutDlg::AddControls(CContainerUI* root)
{
    auto* band = Add(root, new CColorImageUI, 0, 170, 428, 100);
    band->SetColor(255, 255, 255);
    Button(root, "change", 10035, 244, 210, 135, 41);
    Button(root, "leave", 10036, 50, 210, 135, 41);
    // With a page file the pane covers the upper part and the picture and close spot are not made;
    // Escape still closes the dialog.
    if (m_bPageFile) return;
    Image(root, 10053, 0, 0, 428, 190);
    Image(root, 10055, 397, 0, 30, 29);
    // The label only catches the click: it lies inside the image placed at 397, 0, which shows the
    // cross's place. It is enabled so that it takes the mouse.
    auto* close = Add(root, new CLabelUI, 402, 5, 19, 19);
    close->SetName("CloseDlg");
    close->SetEnabled(true);
}

void CLogOutDlg::Notify(TUINotify& msg)
{
    if (IsClick(msg, "leave")) EndDialog(1);
    else if (IsClick(msg, "change")) EndDialog(7);
    else if (IsClick(msg, "CloseDlg")) EndDialog(IDCANCEL);
}

LRESULT CLogOutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    const LRESULT result = HallDialogProc(*this, m_PaintManager, message, wParam, lParam, handled);
    return handled ? result : CDialog::WindowProc(message, wParam, lParam);
}

CPlayerCenterDlg::CPlayerCenterDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL CPlayerCenterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPCHILDREN);
    SizeAndCentre(*this, m_nWidth, m_nHeight);
    // SetUrl must have been called before DoModal, because the address is read once, here.
    m_Page.SetStartAddress(m_strUrl);
    // Hidden at first, so the loading text drawn by the manager shows until the timer brings the
    // page up.
    if (m_Page.CreateFromControl(kPanePlace, this)) m_Page.ShowWindow(SW_HIDE);
    SetTimer(kShowPageTimer, 500);

    StartManager(m_PaintManager, *this, this);
    auto* root = new CContainerUI;
    m_PaintManager.AttachDialog(root);
    root->SetPos(0, 0, m_nWidth, m_nHeight);
    AddControls(root);
    return TRUE;
}

void CPlayerCenterDlg::AddControls(CContainerUI* root)
{
    Add(root, new CColorImageUI, 0, 0, 712, 552)->SetColor(215, 241, 255);
    Image(root, 10017, 0, 0, 712, 62);
    Image(root, 10014, 0, 62, 5, 488);
    Image(root, 10016, 706, 62, 5, 488, true);
    Image(root, 10013, 5, 545, 701, 6);
    Image(root, 10007, 10, 20, 144, 28);
    Image(root, 10018, 167, 20, 2, 25);
    Image(root, 10011, 179, 20, 97, 23);
    Button(root, "closebtn", 10015, 660, 2, 49, 32);
    auto* loading = Add(root, new CLabelUI, 300, 180, 200, 200);
    loading->SetFont("微软雅黑", 18);
    loading->SetTextColor(51, 51, 51);
    loading->SetAlign(DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
    loading->SetText("数据加载中.....");
}

void CPlayerCenterDlg::OnTimer(UINT_PTR id)
{
    if (id != kShowPageTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // The timer is left running here, so the check repeats every 500 ms until the pane has a
    // window.
    if (!m_Page.IsWindow()) return;
    // Fits the pane inside the drawn frame: below the 62 pixel title and right of the 5 pixel left
    // border.
    m_Page.MoveWindow(RECT{5, 62, 707, 547});
    m_Page.ShowWindow(SW_SHOW);
    Invalidate(FALSE);
    // One showing is enough; the timer ends after it.
    KillTimer(kShowPageTimer);
}

void CPlayerCenterDlg::Notify(TUINotify& msg)
{
    if (IsClick(msg, "closebtn")) EndDialog(IDOK);
}

LRESULT CPlayerCenterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    const LRESULT result = HallDialogProc(*this, m_PaintManager, message, wParam, lParam, handled);
    return handled ? result : CDialog::WindowProc(message, wParam, lParam);
}
