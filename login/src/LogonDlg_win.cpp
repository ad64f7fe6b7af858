// The login dialog: construction, OnInitDialog, the window procedure, notifications, OK and
// cancel. Everything here runs on the host's user-interface thread.
#include "LogonDlg_win.h"

#include <memory>

#include "AccountList_win.h"
#include "LoginAddresses.h"
#include "LoginPage_win.h"
#include "LogonLink_win.h"
#include "SavedAccounts.h"
#include "SoftKeyboard_win.h"
#include "host/Crallowen.h"
#include "host/OstravineApp.h"
#include "host/Profiles.h"
#include "host/Settings.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/HallConfig.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIImage.h"

extern HINSTANCE g_hTessamond;

namespace {

// Made on demand by GetLogonDlg and deleted by ReleaseLogonDlg; a GetLogonDlg call after the
// release builds a new dialog.
CLogonDlg* g_pLogonDlg = nullptr;

enum { PAGE_LOGIN, PAGE_SERVICE, PAGE_QR };

// The 432 x 330 dialog with 5 pixels more on each side, the margin OnShadowMessages adds. It lies
// at the origin and serves only until the real window rectangle is read.
const RECT kShadowOwner{0, 0, 442, 340};

TShadowConfig LoginShadowConfig()
{
    TShadowConfig config;
    config.moduleName = "Tessamond.dll";
    // The same template id that OnInitDialog and CreateShadow pass to Create.
    config.templateId = 10003;
    config.images.left = 10068;
    config.images.topLeft = 10070;
    config.images.bottomLeft = 10069;
    config.images.right = 10071;
    config.images.top = 10072;
    config.images.bottom = 10067;
    config.images.topRight = 10065;
    config.images.bottomRight = 10066;
    return config;
}

CHallConfig HostConfig()
{
    return CHallConfig(Settings.m_strInstallDir, Settings.m_strDataDir, Settings.m_strInstallDir);
}

// Also true for a file that is still being written, so CheckLoginImages relies on decoding and not
// on this alone.
bool FileExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

CLogonDlg* GetLogonDlg()
{
    if (!g_pLogonDlg) g_pLogonDlg = new CLogonDlg;
    return g_pLogonDlg;
}

void ReleaseLogonDlg()
{
    CLogonDlg* dialog = g_pLogonDlg;
    // Cleared before the deletion, so code that runs during it cannot reach the dying dialog
    // through this pointer.
    g_pLogonDlg = nullptr;
    if (dialog) dialog->DeletePopups();
    delete dialog;
}

CLogonDlg::CLogonDlg() : CDialog(10063)
{
    Profiles.LoadXML(Settings.InstallPath("Diction.xml"));
    m_hIcon = LoadConfiguredIcon(HostConfig(), "App.config");
    if (!m_hIcon) m_hIcon = ::LoadIconA(g_hTessamond, MAKEINTRESOURCEA(128));
    LoadSavedAccountFile();
    theApp.m_pMainWnd = this;
}

CLogonDlg::~CLogonDlg()
{
    // The popups and the shadow go while the dialog's window still exists. Repeating either call
    // is harmless, since both leave null pointers behind, and WM_DESTROY does call CloseShadow
    // again.
    DeletePopups();
    CloseShadow();
    // Destroyed here and not left to the base destructor, so WM_DESTROY still reaches this class's
    // WindowProc, which removes the password hook.
    if (m_hWnd) DestroyWindow();
    Profiles.FreeXML("LogonInfo");
    // Another window may have become the main one meanwhile, so the pointer is cleared only if it
    // is still this dialog.
    if (theApp.m_pMainWnd == this) theApp.m_pMainWnd = nullptr;
}

void CLogonDlg::Release() { ReleaseLogonDlg(); }

void* CLogonDlg::QueryInterface(const GUID& riid, DWORD version)
{
    // Either interface id is answered with the ITessamond side of this object.
    if (void* found = QueryComponentInterface<ITessamond>(this, riid, version, IID_ITessamond, VER_ITessamond))
        return found;
    return QueryComponentInterface<ITessamond>(this, riid, version, IID_IUnknownEx, VER_ITessamond);
}

INT_PTR CLogonDlg::RunModal()
{
    // Lives until the function returns, so the switch covers the whole modal loop and not just the
    // creation of the dialog.
    CResourceSwitch use(g_hTessamond);
    // WM_DESTROY clears this pointer, so a second run of the same object has to set it again
    // although the constructor did.
    theApp.m_pMainWnd = this;
    return DoModal();
}

BOOL CLogonDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX);
    SetWindowText(Settings.m_strTitle);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    ::MoveWindow(AccountEdit(), 116, 212, 180, 13, FALSE);
    ::MoveWindow(PasswordEdit(), 116, 242, 180, 13, FALSE);

    // The paint manager has to be ready before BuildPages attaches the control tree to it and
    // StartLoginImages loads files through it.
    CHostManagerUI::SetInstance(g_hTessamond);
    m_PaintManager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddNotifier(this);
    BuildPages();
    StartLoginImages();

    // CreateShadow cannot be used here, as it returns while m_bInitialised is 0. This shadow gets
    // its place and is shown at the first WM_PAINT; if its window cannot be made, the dialog runs
    // without one.
    m_pShadowFrame = new CShadowFrameDlg(LoginShadowConfig());
    m_pShadowFrame->m_rcOwner = kShadowOwner;
    if (!m_pShadowFrame->Create(10003, nullptr)) CloseShadow();
    CreatePopups();

    LoadAccountList();
    CXMLElement* logonInfo = Profiles["LogonInfo"];
    CXMLElement* container = SavedAccountContainer(logonInfo, false);
    // The attribute's presence is enough to tick the terms box; its value is not looked at.
    if (container && container->GetAttribute("License")) m_pLoginPage->SetAgreed(TRUE);
    ::PostMessageA(AccountEdit(), EM_SETSEL, static_cast<WPARAM>(-1), 0);
    m_bInitialised = 1;
    // Paired with RemovePasswordHook in WM_DESTROY.
    InstallPasswordHook(this);
    // TRUE lets the dialog set its default focus in place of the one from AttachEdits; the first
    // WM_PAINT moves it to the account edit.
    return TRUE;
}

void CLogonDlg::BuildPages()
{
    CRect client;
    GetClientRect(&client);
    auto* root = new CContainerUI;
    // The root is attached before it gets children, and each page is added before its Build,
    // because the images load through the manager a control inherits from its parent.
    m_PaintManager.AttachDialog(root);
    root->SetPos(client);
    auto* background = new CStaticImageUI;
    root->Add(background);
    background->SetImage(10037, "PNG", g_hTessamond);
    background->SetPos(0, 0, 432, 330);

    m_pLoginPage = new CLoginPage(this);
    root->Add(m_pLoginPage);
    m_pLoginPage->Build(g_hTessamond, Settings.m_strWebSite);
    m_pLoginPage->SetPos(client);
    m_pLoginPage->AttachEdits(AccountEdit(), PasswordEdit());
    AttachPasswordShadow(this, PasswordEdit());

    CString site = Settings.m_strWebSite;
    CString chat = ServiceChatAddress(site, LOGIN_SERVICE_CHAT_ID);
    m_pServicePage = new CServicePage;
    root->Add(m_pServicePage);
    m_pServicePage->Build(g_hTessamond, chat);
    m_pServicePage->SetPos(client);
    // Both information pages start hidden, which matches the state ShowPage(PAGE_LOGIN) gives.
    m_pServicePage->SetVisible(false);
    m_pTwoDimensionPage = new CTwoDimensionPage;
    root->Add(m_pTwoDimensionPage);
    m_pTwoDimensionPage->Build(g_hTessamond, site + "/mobile/");
    m_pTwoDimensionPage->SetPos(client);
    m_pTwoDimensionPage->SetVisible(false);
}

void CLogonDlg::StartLoginImages()
{
    // The table below holds references, so the paths are locals that live as long as it does.
    CString image1 = Settings.DataPath(Settings.m_strImage1Name);
    CString image2 = Settings.DataPath(Settings.m_strImage2Name);
    CString qrImage = Settings.DataPath(Settings.m_strQrImageName);
    const struct {
        const CString& name;
        const CString& url;
        const CString& path;
    } images[] = {{Settings.m_strImage1Name, Settings.m_strImage1Url, image1},
                  {Settings.m_strImage2Name, Settings.m_strImage2Url, image2},
                  {Settings.m_strQrImageName, Settings.m_strQrImageUrl, qrImage}};
    for (const auto& image : images) {
        // An empty name means the image is not configured. A file already there is not fetched
        // again, so a changed picture needs a new name.
        if (image.name.IsEmpty() || FileExists(image.path)) continue;
        CCrallowen::UpdateMission("", image.url, image.path, "", "", 0, 0);
    }
    // A file that is there is not yet an image that shows (a download may still be writing
    // it): the timer looks again until every image has decoded.
    if (!CheckLoginImages()) {
        // CheckLoginImages kills the timer only while this flag is set, so the call just made,
        // before any timer existed, left it alone.
        m_bImagesPending = true;
        SetTimer(TIMER_LOGIN_IMAGES, 500);
    }
}

bool CLogonDlg::CheckLoginImages()
{
    // Starts true, so an image without a name holds nothing up; a named one whose file has not
    // arrived or not decoded makes it false and keeps the 500 ms timer running.
    bool done = true;
    if (!Settings.m_strImage1Name.IsEmpty()) {
        CString path = Settings.DataPath(Settings.m_strImage1Name);
        if (FileExists(path)) {
            // Each page has its own control for this image. Those already loaded are skipped, so a
            // later tick retries only the pages that failed.
            if (!m_pLoginPage->IsImage1Loaded()) m_pLoginPage->LoadImage1(path);
            if (!m_pServicePage->IsImage1Loaded()) m_pServicePage->LoadImage1(path);
            if (!m_pTwoDimensionPage->IsImage1Loaded()) m_pTwoDimensionPage->LoadImage1(path);
        }
        done = m_pLoginPage->IsImage1Loaded() && m_pServicePage->IsImage1Loaded() && m_pTwoDimensionPage->IsImage1Loaded();
    }
    if (!Settings.m_strImage2Name.IsEmpty()) {
        CString path = Settings.DataPath(Settings.m_strImage2Name);
        if (FileExists(path) && !m_pLoginPage->IsImage2Loaded()) m_pLoginPage->LoadImage2(path);
        // The earlier result is carried along, so a loaded second image cannot hide a missing
        // first one.
        done = done && m_pLoginPage->IsImage2Loaded();
    }
    if (!Settings.m_strQrImageName.IsEmpty()) {
        CString path = Settings.DataPath(Settings.m_strQrImageName);
        if (FileExists(path) && !m_pTwoDimensionPage->IsQrImageLoaded()) m_pTwoDimensionPage->LoadQrImage(path);
        done = done && m_pTwoDimensionPage->IsQrImageLoaded();
    }
    if (done && m_bImagesPending) {
        KillTimer(TIMER_LOGIN_IMAGES);
        m_bImagesPending = false;
    }
    return done;
}

void CLogonDlg::CreateShadow()
{
    // Size messages can arrive before OnInitDialog has finished, and m_bInitialised keeps them
    // from building a shadow early. A shadow that exists is kept.
    if (m_pShadowFrame || !m_bInitialised) return;
    m_pShadowFrame = new CShadowFrameDlg(LoginShadowConfig());
    m_pShadowFrame->m_rcOwner = kShadowOwner;
    if (!m_pShadowFrame->Create(10003, nullptr)) {
        CloseShadow();
        return;
    }
    m_pShadowFrame->MoveOver(kShadowOwner);
    // Moves the shadow from the origin to the dialog's real position before it is shown.
    OnShadowMessages(WM_WINDOWPOSCHANGED, 0);
    m_pShadowFrame->ShowNoActivate();
}

void CLogonDlg::CloseShadow()
{
    if (!m_pShadowFrame) return;
    // The window goes before its object is deleted, and the null pointer afterwards makes further
    // calls do nothing.
    if (m_pShadowFrame->m_hWnd) m_pShadowFrame->DestroyWindow();
    delete m_pShadowFrame;
    m_pShadowFrame = nullptr;
}

void CLogonDlg::CreatePopups()
{
    m_pAccountList = new CAccountList;
    m_pAccountList->SetOwner(this, m_pLoginPage);
    // A popup whose window cannot be made is dropped. The show and hide methods test the pointer,
    // so the dialog works on without it.
    if (!m_pAccountList->Create(m_hWnd, "", WS_POPUP, 0, 0, 0, 214, 30)) {
        delete m_pAccountList;
        m_pAccountList = nullptr;
    }
    m_pSoftKeyboard = new CSoftKeyboard;
    m_pSoftKeyboard->SetOwner(this);
    if (!m_pSoftKeyboard->Create(m_hWnd, "", WS_POPUP, 0, 0, 0, 361, 111)) {
        delete m_pSoftKeyboard;
        m_pSoftKeyboard = nullptr;
    }
}

void CLogonDlg::DeletePopups()
{
    delete m_pSoftKeyboard;
    m_pSoftKeyboard = nullptr;
    delete m_pAccountList;
    m_pAccountList = nullptr;
    // With the flags cleared, a later hide call returns at once, and a show call stops at the null
    // pointer.
    m_bKeyboardShown = 0;
    m_bAccountListShown = 0;
}

void CLogonDlg::ShowSoftKeyboard()
{
    if (m_bKeyboardShown || !m_pSoftKeyboard || !m_pSoftKeyboard->GetHWND()) return;
    if (m_pLoginPage) m_pLoginPage->ShowPasswordFrame(TRUE);
    // The keyboard is placed anew at each opening, as the dialog may have moved: a dialog at (400,
    // 300) puts it at (490, 565).
    CRect window;
    GetWindowRect(&window);
    ::SetWindowPos(m_pSoftKeyboard->GetHWND(), nullptr, window.left + 90, window.top + 265, 358, 108,
                   SWP_NOACTIVATE | SWP_NOZORDER);
    m_pSoftKeyboard->ShowWindow(true, true);
    m_bKeyboardShown = TRUE;
}

void CLogonDlg::HideSoftKeyboard()
{
    if (!m_bKeyboardShown) return;
    // Cleared before the window is hidden, so a nested call caused by the hiding returns at the
    // first line. HideAccountList keeps the same order.
    m_bKeyboardShown = FALSE;
    if (m_pSoftKeyboard) m_pSoftKeyboard->ShowWindow(false, false);
    if (m_pLoginPage) m_pLoginPage->ShowPasswordFrame(FALSE);
}

void CLogonDlg::SoftKeyInput(char c)
{
    if (!m_pLoginPage) return;
    // 8 is the backspace character; anything else is appended as text.
    if (c == 8)
        m_pLoginPage->DeletePasswordChar();
    else
        m_pLoginPage->AppendPasswordChar(c);
}

void CLogonDlg::ShowAccountList()
{
    // An empty list does not open, so the arrow then has no effect.
    if (m_bAccountListShown || !m_pAccountList || !m_pAccountList->GetHWND() || m_pAccountList->GetCount() == 0)
        return;
    if (m_pLoginPage) m_pLoginPage->ShowAccountFrame(TRUE);
    CRect window;
    GetWindowRect(&window);
    m_pAccountList->Layout(window.left + ACCOUNT_LIST_X, window.top + ACCOUNT_LIST_Y);
    m_pAccountList->ShowWindow(true, true);
    m_bAccountListShown = TRUE;
}

void CLogonDlg::HideAccountList()
{
    if (!m_bAccountListShown) return;
    m_bAccountListShown = FALSE;
    if (m_pAccountList) m_pAccountList->ShowWindow(false, false);
    if (m_pLoginPage) m_pLoginPage->ShowAccountFrame(FALSE);
}

void CLogonDlg::OnShadowMessages(UINT message, WPARAM wParam)
{
    if (message == WM_SIZE) {
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED || wParam == SIZE_MAXSHOW) CreateShadow();
        // Minimising destroys the shadow and does not just hide it; the size message of the
        // restore builds a new one.
        if (wParam == SIZE_MINIMIZED) CloseShadow();
    } else if (message == WM_WINDOWPOSCHANGED && m_pShadowFrame && m_pShadowFrame->m_hWnd) {
        CRect window;
        GetWindowRect(&window);
        // Five pixels on each side turn a 432 x 330 window into 442 x 340, the size of
        // kShadowOwner.
        window.InflateRect(5, 5);
        m_pShadowFrame->m_rcOwner = window;
        m_pShadowFrame->MoveOver(window);
        // Keep the shadow just behind the dialog.
        ::SetWindowPos(m_pShadowFrame->m_hWnd, m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (message == WM_PAINT && m_bFirstPaint) {
        // Runs once, at the first paint: the shadow made in OnInitDialog is placed and shown only
        // when the dialog itself appears.
        m_bFirstPaint = false;
        if (m_pShadowFrame && m_pShadowFrame->m_hWnd) {
            OnShadowMessages(WM_WINDOWPOSCHANGED, 0);
            m_pShadowFrame->ShowNoActivate();
        }
        SetFocus();
        if (m_pLoginPage) m_pLoginPage->FocusEdit(TRUE);
    }
}

void CLogonDlg::ShowPage(int page)
{
    // Needs the pages from BuildPages, as the pointers are not tested. Hiding the login page hides
    // its two edit windows too.
    m_pLoginPage->SetVisible(page == PAGE_LOGIN);
    m_pServicePage->SetVisible(page == PAGE_SERVICE);
    m_pTwoDimensionPage->SetVisible(page == PAGE_QR);
}

// Looked up at each call, and null while the dialog has no window.
HWND CLogonDlg::PasswordEdit() const { return m_hWnd ? ::GetDlgItem(m_hWnd, IDC_PASSWORD_EDIT) : nullptr; }
HWND CLogonDlg::AccountEdit() const { return m_hWnd ? ::GetDlgItem(m_hWnd, IDC_ACCOUNT_EDIT) : nullptr; }

void CLogonDlg::Notify(TUINotify& msg)
{
    if (msg.sType != "click" || !msg.pSender) return;
    // Controls are told apart only by the names given in the Build methods, so a name changed
    // there must change here too.
    const CStdString name = msg.pSender->GetName();
    if (name == "closebtn") {
        // Posted and not sent, so the click notification returns before the dialog starts to
        // close.
        PostMessage(WM_CLOSE);
    } else if (name == "minBtn") {
        ShowWindow(SW_MINIMIZE);
    } else if (name == "loginBtn") {
        StartLogon(false, nullptr, nullptr);
    } else if (name == "questionBtn") {
        ShowPage(PAGE_SERVICE);
    } else if (name == "twoDimensionBtn") {
        ShowPage(PAGE_QR);
    } else if (name == "ReturnBtnOnTwoDimension" || name == "closebtnOnTwoDimension" || name == "ReturnBtnOnService" ||
               name == "closebtnOnService") {
        ShowPage(PAGE_LOGIN);
    } else if (name == "registerLable") {
        RunRegister();
    } else if (name == "forgottenLable") {
        RunFindPassword();
    } else if (name == "qqLoginBtn") {
        RunQQLogin();
    } else if (name == "softKeyboard") {
        if (m_bKeyboardShown)
            HideSoftKeyboard();
        else
            ShowSoftKeyboard();
    } else if (name == "arrow") {
        if (!m_pAccountList) return;
        if (m_bAccountListShown)
            HideAccountList();
        else
            ShowAccountList();
    } else if (name == "rememberBtnLable") {
        // A click on the box itself flips it in the box's own Event; this branch serves the text
        // beside it.
        m_pLoginPage->ToggleRemember();
    } else if (name == "LockLocalBtnLable") {
        m_pLoginPage->ToggleLock();
    }
}

void CLogonDlg::OnOK()
{
    // Enter while an attempt runs would start a second one on the same link.
    if (m_bAttemptRunning) return;
    // The base OnOK is not called, so Enter starts a logon and leaves the dialog open. On the
    // other two pages it does nothing.
    if (m_pLoginPage && m_pLoginPage->IsVisible()) StartLogon(false, nullptr, nullptr);
}

void CLogonDlg::OnCancel()
{
    // When CancelAttempt returns true the cancel is used up and the dialog stays open; otherwise
    // it closes.
    if (CancelAttempt()) return;
    CloseShadow();
    CDialog::OnCancel();
}

void CLogonDlg::OnEditChange(int id)
{
    // Text set from code raises EN_CHANGE just as typing does. While this flag is set, such a
    // change neither resets the selected account nor marks the password as edited.
    if (m_bSettingPassword) return;
    if (id == IDC_ACCOUNT_EDIT) SelectAccount(nullptr);
    if (id == IDC_PASSWORD_EDIT) m_bPasswordEdited = TRUE;
}

BOOL CLogonDlg::PreTranslateMessage(MSG* msg)
{
    // Marks the input as typed; AppendPasswordChar clears the flag for soft-key input.
    if (msg->hwnd == PasswordEdit() && msg->message == WM_CHAR && m_pLoginPage) m_pLoginPage->m_bTypedFlag = TRUE;
    if (msg->message == WM_MOUSEMOVE && m_pLoginPage) {
        if (msg->hwnd == AccountEdit()) m_pLoginPage->ShowAccountFrame(TRUE);
        if (msg->hwnd == PasswordEdit()) m_pLoginPage->ShowPasswordFrame(TRUE);
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) return TRUE;  // the key-up moves the focus
    if (msg->message == WM_KEYUP && msg->wParam == VK_TAB && m_pLoginPage) {
        m_pLoginPage->ToggleEditFocus();
        // The key-up is consumed like the key-down, so the base class does not move the focus a
        // second time.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CLogonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logon messages get the first look, and those handled here reach neither the switch nor the
    // paint manager.
    if (HandleLogonMessage(message, wParam, lParam)) return 0;
    switch (message) {
    case WM_NCHITTEST: {
        // Screen coordinates are signed: on a monitor left of the main one, 0xFF38 means -200 and
        // would read as 65336 without the cast to short.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(&point);
        CControlUI* control = m_PaintManager.FindControl(point);
        if (!control) return HTCAPTION;
        CStdString kind = control->GetClass();
        // Disabled containers and labels count as caption, so the window can be dragged by them,
        // while enabled labels and other controls get their clicks.
        return (kind == "ContainerUI" || kind == "LabelUI") && !control->IsEnabled() ? HTCAPTION : HTCLIENT;
    }
    case WM_COMMAND:
        // A control's own notification carries its window handle in lParam, so zero tells this
        // command apart from one.
        if (LOWORD(wParam) == IDC_SEND_LOGON && lParam == 0) {
            SendLogonRequest();
            return 0;
        }
        if (HIWORD(wParam) == EN_CHANGE) OnEditChange(LOWORD(wParam));
        break;
    case WM_TIMER:
        if (wParam == TIMER_LOGIN_IMAGES) {
            CheckLoginImages();
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        // The brush matches the background colour set above, so the text does not stand on patches
        // of another colour. A stock brush needs no deletion.
        return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    case WM_DESTROY:
        // WM_DESTROY arrives while the child windows still exist, so the hook goes before the
        // password edit it serves.
        RemovePasswordHook();
        CloseShadow();
        if (theApp.m_pMainWnd == this) theApp.m_pMainWnd = nullptr;
        break;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_PAINT:
        OnShadowMessages(message, wParam);
        break;
    default:
        break;
    }
    LRESULT result = 0;
    // WM_CLOSE and WM_COMMAND go on to CDialog even if the paint manager reports them handled,
    // because closing and the OK and cancel commands are dealt with there.
    if (m_PaintManager.MessageHandler(message, wParam, lParam, result) && message != WM_CLOSE &&
        message != WM_COMMAND && message != WM_CTLCOLOREDIT)
        return result;
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{m_PaintManager.GetMinInfo().cx, m_PaintManager.GetMinInfo().cy};
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
