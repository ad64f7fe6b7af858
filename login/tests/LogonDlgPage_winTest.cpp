// The login dialog's own handling of its window: the interface it answers to, the page locked
// during an attempt (a disabled box ignores a click), the Tab toggle between the two edits, and
// the shadow across minimising and restoring.
#include "LoginPage_win.h"
#include "LoginWindows_winTest.h"
#include "host/Settings.h"
#include "testsupport/ShellLaunches.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIControl.h"

namespace {

// A press and release of the left button at a client point of the dialog.
void ClickAt(CLogonDlg* dialog, int x, int y)
{
    const LPARAM point = MAKELPARAM(x, y);
    dialog->SendMessage(WM_MOUSEMOVE, 0, point);
    dialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    dialog->SendMessage(WM_LBUTTONUP, 0, point);
    PumpMessages();
}

// Inside the "记住密码" box, on the "注册帐号" link and on the close button of the login page.
constexpr POINT kRememberBox{114, 273};
constexpr POINT kRegisterLink{340, 224};
constexpr POINT kCloseButton{417, 14};
// On the "同意条款" link.
constexpr POINT kTermsLink{290, 274};

TEST_F(LoginWindowTest, AnswersOnlyItsOwnInterfaceIdsAtAFittingVersion)
{
    CLogonDlg* dialog = GetLogonDlg();
    const GUID unknown = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(static_cast<ITessamond*>(dialog), dialog->QueryInterface(IID_ITessamond, VER_ITessamond));
    EXPECT_EQ(static_cast<ITessamond*>(dialog), dialog->QueryInterface(IID_IUnknownEx, VER_ITessamond));
    EXPECT_EQ(nullptr, dialog->QueryInterface(unknown, VER_ITessamond));
    EXPECT_EQ(nullptr, dialog->QueryInterface(IID_ITessamond, (VER_ITessamond & 0x00FFFFFF) | 0x09000000))
        << "a version of another major number";
}

TEST_F(LoginWindowTest, AttemptLocksThePageAndADisabledBoxIgnoresClicks)
{
    CLogonDlg* dialog = OpenDialog();
    CLoginPage* page = dialog->m_pLoginPage;
    const BOOL remembered = page->IsRemember();
    ClickAt(dialog, kRememberBox.x, kRememberBox.y);
    ASSERT_NE(remembered, page->IsRemember()) << "the box is where the test clicks";

    CControlUI* link = dialog->m_PaintManager.FindControl(kRegisterLink);
    CControlUI* close = dialog->m_PaintManager.FindControl(kCloseButton);
    ASSERT_TRUE(link && close);
    EXPECT_EQ(CString("registerLable"), link->GetName());
    EXPECT_EQ(CString("closebtn"), close->GetName());

    dialog->EnableLoginPage(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(dialog->AccountEdit()));
    EXPECT_FALSE(::IsWindowEnabled(dialog->PasswordEdit()));
    EXPECT_FALSE(link->IsEnabled());
    EXPECT_FALSE(close->IsEnabled());
    ClickAt(dialog, kRememberBox.x, kRememberBox.y);
    EXPECT_NE(remembered, page->IsRemember()) << "a disabled box took the click";

    dialog->EnableLoginPage(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(dialog->AccountEdit()));
    EXPECT_TRUE(link->IsEnabled());
    ClickAt(dialog, kRememberBox.x, kRememberBox.y);
    EXPECT_EQ(remembered, page->IsRemember());
}

TEST_F(LoginWindowTest, EachTabKeyUpFlipsTheFocusBetweenTheEdits)
{
    CLogonDlg* dialog = OpenDialog();
    // The key goes to the edit that has the focus; the dialog takes it on the way.
    auto tab = [dialog](UINT message) {
        MSG msg{::GetFocus(), message, VK_TAB, 0, 0, {0, 0}};
        return dialog->PreTranslateMessage(&msg);
    };
    ::SetFocus(dialog->AccountEdit());
    EXPECT_TRUE(tab(WM_KEYDOWN)) << "the key-down moves nothing";
    EXPECT_EQ(dialog->AccountEdit(), ::GetFocus());
    const HWND expected[] = {dialog->PasswordEdit(), dialog->AccountEdit(), dialog->PasswordEdit()};
    for (HWND edit : expected) {
        EXPECT_TRUE(tab(WM_KEYUP));
        EXPECT_EQ(edit, ::GetFocus());
    }
    // The toggle, not the focus, decides: with the account edit clicked meanwhile, the next
    // Tab goes to the account edit again.
    ::SetFocus(dialog->AccountEdit());
    EXPECT_TRUE(tab(WM_KEYUP));
    EXPECT_EQ(dialog->AccountEdit(), ::GetFocus());
}

TEST_F(LoginWindowTest, ShadowClosesWhenMinimisedAndComesBackWhenRestored)
{
    CLogonDlg* dialog = OpenDialog();
    ASSERT_NE(nullptr, dialog->m_pShadowFrame);
    dialog->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(nullptr, dialog->m_pShadowFrame);
    dialog->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(432, 330));
    PumpMessages();
    ASSERT_NE(nullptr, dialog->m_pShadowFrame);
    EXPECT_TRUE(::IsWindowVisible(dialog->m_pShadowFrame->m_hWnd));
    // Around the dialog, five pixels wider on each side.
    RECT window, shadow;
    dialog->GetWindowRect(&window);
    ::GetWindowRect(dialog->m_pShadowFrame->m_hWnd, &shadow);
    EXPECT_EQ(window.left - 5, shadow.left);
    EXPECT_EQ(window.bottom + 5, shadow.bottom);
}

// The service's site comes from the settings: the terms link on it reaches the shell only as the
// address rule makes it.
TEST_F(LoginWindowTest, TheTermsLinkReachesTheShellOnlyThroughTheAddressRule)
{
    const struct {
        const char* site;
        const char* opened;  // null: nothing
    } rows[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/index/service.htm"},
        {"http://x\" & calc.exe & \" ms-settings:", nullptr},
        {"http://a.example/\xD3\xCE", "http://a.example/%D3%CE/index/service.htm"},
        {"file:///c:/windows", nullptr},
    };
    CShellLaunches launches;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.site);
        launches.Clear();
        Settings.m_strWebSite = row.site;
        CLogonDlg* dialog = OpenDialog();
        ClickAt(dialog, kTermsLink.x, kTermsLink.y);
        EXPECT_EQ(row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{}, launches.Opened());
        ReleaseLogonDlg();
        PumpMessages();
    }
}

}  // namespace
