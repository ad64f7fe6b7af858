// The login dialog as a real window: the shadow at each dialog's first paint, the login images,
// the logon mode, the player object of an accepted result that ends in a cancel, and the mobile
// verification's close.
#include <cstring>

#include "LoginPage_win.h"
#include "LoginWindows_winTest.h"
#include "LogonProtocol.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UILabel.h"

namespace {

TEST_F(LoginWindowTest, EveryDialogShowsItsShadowAtItsFirstPaint)
{
    // A dialog made again (after a switch of account) has its own first paint.
    for (int run = 0; run < 2; ++run) {
        CLogonDlg* dialog = OpenDialog();
        // OpenDialog has already run the first paint, so the shadow must be there without further
        // waiting.
        ASSERT_NE(nullptr, dialog->m_pShadowFrame) << run;
        EXPECT_TRUE(::IsWindowVisible(dialog->m_pShadowFrame->m_hWnd)) << "run " << run;
        ReleaseLogonDlg();
        PumpMessages();
    }
}

TEST_F(LoginWindowTest, LoginImageCountsOnlyOnceItDecodes)
{
    Settings.m_strImage1Name = "login1.png";
    // The file exists and isn't empty, so a check of its presence or size alone would take it for
    // an image.
    WriteFile(DataPath("login1.png"), "PNG, half written");
    CLogonDlg* dialog = OpenDialog();
    EXPECT_FALSE(dialog->m_pLoginPage->IsImage1Loaded());
    EXPECT_TRUE(LogonDlgProbe::ImagesPending(*dialog)) << "the timer keeps looking";
    WriteFile(DataPath("login1.png"), TinyPng());
    // Called directly instead of waiting for the timer, which keeps the test independent of
    // timing. One call has to serve all three pages.
    EXPECT_TRUE(LogonDlgProbe::CheckImages(*dialog));
    EXPECT_TRUE(dialog->m_pLoginPage->IsImage1Loaded());
    EXPECT_TRUE(dialog->m_pServicePage->IsImage1Loaded());
    EXPECT_TRUE(dialog->m_pTwoDimensionPage->IsImage1Loaded());
    EXPECT_FALSE(LogonDlgProbe::ImagesPending(*dialog));
}

// The settings may name the QR page's code image (the service's); until it decodes, the page
// keeps the code of the resources and the timer looks again.
TEST_F(LoginWindowTest, QrPageShowsTheCodeImageTheSettingsName)
{
    // SetUp empties the other two image names itself but leaves this one to Reset, on which this
    // first half relies.
    CLogonDlg* plain = OpenDialog();
    EXPECT_FALSE(plain->m_pTwoDimensionPage->IsQrImageLoaded());
    EXPECT_FALSE(LogonDlgProbe::ImagesPending(*plain)) << "no image named, none waited for";
    ReleaseLogonDlg();
    PumpMessages();

    // Named while no dialog is open, so the next one starts out with it.
    Settings.m_strQrImageName = "qr.png";
    WriteFile(DataPath("qr.png"), "PNG, half written");
    CLogonDlg* dialog = OpenDialog();
    EXPECT_FALSE(dialog->m_pTwoDimensionPage->IsQrImageLoaded());
    EXPECT_TRUE(LogonDlgProbe::ImagesPending(*dialog));
    WriteFile(DataPath("qr.png"), TinyPng());
    EXPECT_TRUE(LogonDlgProbe::CheckImages(*dialog));
    EXPECT_TRUE(dialog->m_pTwoDimensionPage->IsQrImageLoaded());
    EXPECT_FALSE(LogonDlgProbe::ImagesPending(*dialog));
}

TEST_F(LoginWindowTest, DialogLogonAfterAWebOneIsADialogLogonAgain)
{
    CLogonDlg* dialog = OpenDialog();
    CString account("webuser"), password("");
    // The message carries the addresses of two local strings. That works because SendMessage
    // returns only after the handler is done; a posted message could outlive them.
    dialog->SendMessage(WM_WEB_LOGON, reinterpret_cast<WPARAM>(&account), reinterpret_cast<LPARAM>(&password));
    EXPECT_EQ(LOGON_MODE_WEB, dialog->m_nLogonMode);
    EXPECT_STREQ("webuser", dialog->m_szAccount);
    dialog->m_pLoginPage->SetAccountText("player");
    // Without strings of its own this logon has to take the account from the page, so "webuser"
    // here would mean that the web logon's account had stuck.
    dialog->StartLogon(false, nullptr, nullptr);
    EXPECT_EQ(LOGON_MODE_DIALOG, dialog->m_nLogonMode);
    EXPECT_STREQ("player", dialog->m_szAccount);
    // One notice is expected from each of the two logons, so index 1 belongs to the dialog's.
    ASSERT_EQ(2u, ShownMessages().size());
    EXPECT_EQ("登录密码不能为空，请重新输入登录密码！", ShownMessages()[1].text);
}

TEST_F(LoginWindowTest, TermsLinkLeadsToTheWebSitesTermsPage)
{
    Settings.m_strWebSite = "http://www.site.test";
    CLogonDlg* dialog = OpenDialog();
    CLabelUI* terms = nullptr;
    for (int i = 0; i < dialog->m_pLoginPage->GetCount(); ++i) {
        CControlUI* control = dialog->m_pLoginPage->GetItemAt(i);
        // The link is found by class and text. The class is compared first because the static_cast
        // checks nothing; if the text changes, terms stays null and the assert below ends the
        // test.
        if (CStdString(control->GetClass()) == "LabelUI" && control->GetText() == "同意条款") terms = static_cast<CLabelUI*>(control);
    }
    ASSERT_NE(nullptr, terms);
    EXPECT_STREQ("http://www.site.test/index/service.htm", terms->GetLinkUrl().GetString());
    EXPECT_TRUE(terms->IsEnabled());
}

// The reply's result decides whether the player object stays: an accepted result that ends in
// a cancel (no text for it) takes the object out again.
TEST_F(LoginWindowTest, PlayerObjectOfAReplyByResult)
{
    // Only 5 and 100 get a text, so the rows cover a result with and without one on both sides of
    // 100.
    WriteDiction("<Item Key=\"5\" Text=\"notice five\"/><Item Key=\"100\" Text=\"refused\"/>");
    const struct {
        DWORD result;
        bool playerStays;
        const char* shown;
        int seconds;
        bool attemptEnds;  // cancelled (or, for 5, logged on)
    } rows[] = {
        {5, true, "notice five", 0, true},
        {7, false, "非常抱歉，您的登录过程发生异常，请稍后再试，谢谢！", 10, true},
        {100, false, "refused", 0, true},
        {0xFFFFFFFF, false, "非常抱歉，您的登录过程发生异常，请稍后再试，谢谢！", 10, true},
    };
    for (const auto& row : rows) {
        ShownMessages().clear();
        CLogonDlg* dialog = OpenDialog();
        // Set by hand, as no request goes out in this test.
        LogonDlgProbe::SetAttempt(*dialog, true);
        // Gives each row its own user: 4205, 4207, 4300 and 4455. An object left by one row can't
        // pass for another's.
        const DWORD user = 4200 + (row.result & 0xFF);
        tagLogonReply reply{};
        reply.dwResult = row.result;
        reply.dwUserID = user;
        std::memcpy(reply.szToken, "00000001000000ff", 16);
        dialog->OnLogonReply(reinterpret_cast<const BYTE*>(&reply), sizeof reply);
        // Results below 100 create the object, so 5 and 7 have one at this point. The comparison
        // is unsigned: 0xFFFFFFFF is above 100, where a signed -1 would count as accepted.
        EXPECT_EQ(row.result < 100, PlayerManager.FindObject(user) != nullptr) << row.result << ": filled by the reply";
        // The event comes after the reply and settles the outcome: 5 keeps its object, 7 loses the
        // one just made.
        dialog->OnLogonEvent(0x1001, row.result);
        PumpMessages();
        EXPECT_EQ(row.playerStays, PlayerManager.FindObject(user) != nullptr) << row.result;
        ASSERT_EQ(1u, ShownMessages().size()) << row.result;
        EXPECT_EQ(row.shown, ShownMessages()[0].text) << row.result;
        EXPECT_EQ(row.seconds, ShownMessages()[0].seconds) << row.result;
        EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), ShownMessages()[0].type) << row.result;
        EXPECT_FALSE(LogonDlgProbe::Attempt(*dialog)) << row.result;
        if (IGameObject* player = PlayerManager.FindObject(user)) {
            // The token is read as two hexadecimal halves: the last eight digits, 000000ff, end up
            // in value 254 and the first eight, 00000001, in 255.
            EXPECT_EQ(0xFFu, player->GetValue(254));
            EXPECT_EQ(1u, player->GetValue(255));
            PlayerManager.RemoveObject(user);
        }
        ReleaseLogonDlg();
        PumpMessages();
    }
}

// However the verification ends, the attempt waits no longer, unless its page sent the request
// again first.
TEST_F(LoginWindowTest, MobileCheckClosedWithoutAResendCancelsTheAttempt)
{
    for (bool resend : {true, false}) {
        CLogonDlg* dialog = OpenDialog();
        LogonDlgProbe::SetAttempt(*dialog, true);
        tagLogonReply reply{};
        reply.dwResult = LOGON_RESULT_MOBILE_CHECK;
        reply.dwUserID = 4299;
        std::memcpy(reply.szToken, "0000000000000099", 16);
        dialog->OnLogonReply(reinterpret_cast<const BYTE*>(&reply), sizeof reply);
        // The verification's result counts as accepted at first, so there is an object for the
        // cancel to take out.
        ASSERT_NE(nullptr, PlayerManager.FindObject(4299));
        const HWND login = dialog->m_hWnd;
        // Closes the verification once it runs, as its page or its close button would.
        static bool s_resend;
        static HWND s_login;
        // Assigned in each round, since an initialiser of a static would run only in the first.
        // They are static because a timer callback is a plain function and its lambda can't
        // capture.
        s_resend = resend;
        s_login = login;
        // RunMobileCheck doesn't return until the verification closes, so the closing has to come
        // from a timer that its message loop dispatches.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND check = nullptr;
            for (HWND window = ::GetWindow(::GetDesktopWindow(), GW_CHILD); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
                RECT rect;
                // Looks for a visible window owned by the login dialog and sized 535 x 350. If the
                // verification's size changes, change it here too, or the window is never found
                // and the test doesn't end.
                if (::GetWindow(window, GW_OWNER) == s_login && ::IsWindowVisible(window) && ::GetWindowRect(window, &rect) &&
                    rect.right - rect.left == 535 && rect.bottom - rect.top == 350)
                    check = window;
            }
            // Not up yet: the timer keeps running and looks again at the next tick.
            if (!check) return;
            ::KillTimer(nullptr, id);
            // Sent, not posted, so the new request is out before the close is handled.
            if (s_resend) ::SendMessageA(s_login, WM_COMMAND, IDC_SEND_LOGON, 0);
            ::PostMessageA(check, WM_CLOSE, 0, 0);
        });
        LogonDlgProbe::RunMobileCheck(*dialog);
        ::KillTimer(nullptr, timer);
        PumpMessages();
        EXPECT_EQ(resend, LogonDlgProbe::Attempt(*dialog)) << (resend ? "sent again" : "closed");
        // Counts just the resend, because the attempt itself was set by hand and sent nothing.
        EXPECT_EQ(resend ? 1 : 0, LogonDlgProbe::Requests(*dialog));
        EXPECT_EQ(resend, PlayerManager.FindObject(4299) != nullptr) << "the object of the 99 reply";
        ReleaseLogonDlg();
        PumpMessages();
    }
}

}  // namespace
