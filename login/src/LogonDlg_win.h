// CLogonDlg: the login dialog, the single object behind ITessamond. Its logon attempt lives in
// LogonFlow_win.cpp, the link in ApplyService_win.cpp, the pages in LoginPage_win.h.
//   CLogonDlg, GetLogonDlg
#pragma once

#include <windows.h>

#include <string>

#include "HeldPlayerValues.h"
#include "PopupOwners_win.h"
#include "KeySubstitution.h"
#include "login/Tessamond.h"
#include "platform/win/Dialog.h"
#include "ui/UIManager.h"

class CAccountList;
class CLoginPage;
class CServicePage;
class CSoftKeyboard;
class CTwoDimensionPage;
class CShadowFrameDlg;
class CXMLElement;

// Private messages of the dialog.
constexpr UINT WM_LOGON_EVENT = 0x402;      // wParam: event kind, lParam: nonzero result
constexpr UINT WM_LOGON_REPLY = 0x406;      // wParam: socket item id, lParam: heap copy of the reply body (freed here)
constexpr UINT WM_LOGON_SUCCEEDED = 0x408;
constexpr UINT WM_LOGON_VALUES = 0x40E;     // lParam: std::string* body of an attribute packet (deleted here)
constexpr UINT WM_REGISTER_INFO = 0x464;    // wParam: CString* account
constexpr UINT WM_WEB_LOGON = 0x465;        // wParam: CString* account, lParam: CString* password
constexpr UINT IDC_SEND_LOGON = 11;
constexpr UINT_PTR TIMER_LOGIN_IMAGES = 6;

// Control ids of the template.
constexpr int IDC_ACCOUNT_EDIT = 10015;
constexpr int IDC_PASSWORD_EDIT = 10014;

class CLogonDlg : public CDialog,
                  public ITessamond,
                  public INotifyUI,
                  public IAccountListOwner,
                  public ISoftKeyboardOwner,
                  public IPasswordHookOwner,
                  public IWebPageOwner {
    // The library's own tests look at the attempt's state.
    friend struct LogonDlgProbe;

public:
    CLogonDlg();
    ~CLogonDlg() override;

    // ITessamond.
    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;
    INT_PTR RunModal() override;
    HWND GetWindowHandle() override { return m_hWnd; }

    // INotifyUI: "click" of the page's controls.
    void Notify(TUINotify& msg) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The logon attempt (LogonFlow_win.cpp).
    void StartLogon(bool web, const char* account, const char* password);
    BOOL ValidateLogonInput();
    BOOL ConnectLogonServer();
    void SendLogonRequest();
    // The reply body (at least 28 bytes) on the user-interface thread.
    void OnLogonReply(const BYTE* body, size_t size);
    // An attribute packet's body on the user-interface thread: written into the player object
    // only when it is the accepted user's (held until the reply names one).
    void OnPlayerValues(const std::string& body);
    void OnLogonEvent(WORD kind, DWORD result);
    void OnLogonSucceeded();
    // Cancels a running attempt; FALSE when none runs.
    BOOL CancelAttempt();
    bool IsAttemptRunning() const { return m_bAttemptRunning; }
    void EnableLoginPage(BOOL enable);

    // Saved accounts.
    // Reads <data folder>\Profiles.xml (or the install folder's when it is missing); an
    // unreadable one is set aside first, keeping the entries that read whole.
    void LoadSavedAccountFile();
    void SaveAccount(const char* attribute);
    void LoadAccountList();
    // Writes the "LogonInfo" document to <data folder>\Profiles.xml (not while an unreadable
    // file there could not be set aside).
    void SaveLogonInfo() override;
    void ShowAccountList();
    void HideAccountList() override;

    // The soft keyboard: 8 takes the password's last character off, any other character is
    // appended while the password is shorter than 21 characters.
    // Deletes the soft keyboard and the saved-account list (Release does, before the dialog).
    void DeletePopups();
    void ShowSoftKeyboard();
    void HideSoftKeyboard() override;
    void SoftKeyInput(char c) override;
    // Puts the entry's password into the dialog (null: forget the chosen account).
    void SelectAccount(CXMLElement* entry);
    void SetPageAccount(const char* name, CXMLElement* entry) override;

    // The popups' view of the dialog (PopupOwners_win.h).
    HWND OwnerWindow() const override { return m_hWnd; }
    HWND PasswordEdit() const override;
    HWND AccountEdit() const;
    CPasswordShadow& PasswordShadow() override { return m_passwordShadow; }
    CLoginPage* LoginPage() const { return m_pLoginPage; }
    // What the web dialogs' pages hand over (WebDialogs_win.cpp).
    void OnPageRegistered(const char* account) override;
    void OnPageLogon(const char* account, const char* password) override;
    void OnPageMobileCheck() override;

    BOOL m_bPasswordEdited = FALSE;
    char m_szPassword[32] = {};
    char m_szAccount[32] = {};
    int m_nLogonMode = 0;
    BYTE m_bLoggedOn = 0;
    BYTE m_bKeyboardShown = 0;
    BYTE m_bAccountListShown = 0;
    HICON m_hIcon = nullptr;
    CHostManagerUI m_PaintManager;
    CLoginPage* m_pLoginPage = nullptr;
    CServicePage* m_pServicePage = nullptr;
    CTwoDimensionPage* m_pTwoDimensionPage = nullptr;
    CSoftKeyboard* m_pSoftKeyboard = nullptr;
    CAccountList* m_pAccountList = nullptr;
    CShadowFrameDlg* m_pShadowFrame = nullptr;
    BYTE m_bInitialised = 0;

private:
    void BuildPages();
    void CreatePopups();
    void StartLoginImages();
    // Loads the login images that have arrived; true once every image has decoded.
    bool CheckLoginImages();
    void CreateShadow();
    void CloseShadow();
    void ShowPage(int page);
    void OnEditChange(int id);
    bool HandleLogonMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnShadowMessages(UINT message, WPARAM wParam);

    CPasswordShadow m_passwordShadow;
    // The mobile verification of result 99 (MobileCheck_win.cpp): the attempt stays open while
    // it runs; a close of the verification without the request sent again cancels it.
    void RunMobileCheck();
    // The registration, password-recovery and QQ-login dialogs (WebDialogs_win.cpp).
    void RunRegister();
    void RunFindPassword();
    void RunQQLogin();

    bool m_bAttemptRunning = false;
    int m_nRequestsSent = 0;  // logon requests asked for in this attempt
    DWORD m_dwReplyUser = 0;  // the player object the last accepted reply filled
    CHeldPlayerValues m_heldValues;  // the attempt's attribute packets
    // The shadow is shown at the dialog's own first paint (kept per dialog, so a dialog made
    // again after a switch of account gets its shadow too).
    bool m_bFirstPaint = true;
    bool m_bImagesPending = false;
    bool m_bSettingPassword = false;  // the dialog itself is changing the password edit
    bool m_bKeepProfilesFile = false;  // an unreadable Profiles.xml could not be set aside
};

// The dialog of this library load: created on first use.
CLogonDlg* GetLogonDlg();
// Deletes the dialog and forgets it.
void ReleaseLogonDlg();

// The shift of the keystroke substitution, fixed when the library is loaded (0 to 6).
int PasswordKeyShift();
// Installs and removes the low-level keyboard hook, which substitutes the keys typed into
// owner's password edit while owner is the program's main window and in front; TRUE while it is
// installed.
BOOL InstallPasswordHook(IPasswordHookOwner* owner);
void RemovePasswordHook();
BOOL IsPasswordHookInstalled();
// Subclasses the password edit so every change of its text is applied to the shadow too.
void AttachPasswordShadow(IPasswordHookOwner* owner, HWND edit);

// Shows a text for the player (the skinned message box, ShowMessage) and writes it to the
// kernel log. seconds > 0 closes the box by itself after that countdown.
int ShowLogonMessage(const char* text, int seconds, UINT type);
// The box ShowLogonMessage opens; tests put a recorder in its place.
typedef int (*LogonMessageBox)(const char* text, int seconds, UINT type);
extern LogonMessageBox g_logonMessageBox;
