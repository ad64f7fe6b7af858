// The page functions of the login view's web pages, called through window.external as a
// page's script would: by name, then by dispatch id.
#include <memory>
#include <string>
#include <vector>

#include "LoginPage_win.h"
#include "LoginWindows_winTest.h"
#include "LogonProtocol.h"
#include "WebBase_win.h"
#include "common/DataEncode.h"
#include "common/StringUtils.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "platform/ole/DispatchTable.h"

namespace {

// A view whose page address the test sets.
class PageView : public CWebBase {
public:
    // The view tolerates a null owner; some tests use one to see what the page functions do by
    // themselves.
    explicit PageView(IWebPageOwner* owner) : CWebBase(owner) {}
    // SetLoginSites in SetUp makes this address one of the accepted sites, so a test that leaves
    // it alone gets past the address check.
    CString address = "http://127.0.0.1:8080/v2/user.reg.htm";

protected:
    CString GetPageAddress() const override { return address; }
};

// Calls window.external.name(args...) and gives the result (a string result as text).
HRESULT CallPage(PageView& view, const wchar_t* name, const std::vector<std::string>& args, std::string* text = nullptr)
{
    // GetIDispatch hands over a reference here, which the Release at the end gives back on success
    // and failure alike.
    IDispatch* external = view.GetIDispatch(TRUE);
    LPOLESTR member = const_cast<LPOLESTR>(name);
    DISPID id = DISPID_UNKNOWN;
    // A name the view does not know, or a refusal at this stage, skips the call, and that result
    // is returned in place of Invoke's.
    HRESULT hr = external->GetIDsOfNames(IID_NULL, &member, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
        std::vector<VARIANT> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            VariantInit(&values[i]);
            values[i].vt = VT_BSTR;
            // DISPPARAMS holds arguments in reverse order. For {"qquser", "pw"}, values[0] gets
            // "pw" and values[1] gets "qquser", so the page function sees them in the order
            // written in the test.
            values[i].bstrVal = AnsiToBstr(args[args.size() - 1 - i].c_str());  // last first
        }
        DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr, static_cast<UINT>(values.size()), 0};
        VARIANT result;
        VariantInit(&result);
        hr = external->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        // Any other result type leaves the caller's text as it was, so a test can tell a missing
        // string by its still being empty.
        if (text && result.vt == VT_BSTR) *text = VariantToAnsi(result).GetString();
        VariantClear(&result);
        // The caller of Invoke owns the argument strings, so they are freed here whatever Invoke
        // returned.
        for (VARIANT& value : values) VariantClear(&value);
    }
    external->Release();
    return hr;
}

class WebPageTest : public LoginWindowTest {
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        // Must follow the base set-up. A test that rewrites App.config calls it again so that the
        // new page address is accepted.
        SetLoginSites();
    }
};

TEST_F(WebPageTest, DispatchIdsFollowTheTableOrder)
{
    PageView view(nullptr);
    IDispatch* external = view.GetIDispatch(TRUE);
    const wchar_t* names[] = {L"closeWindow", L"getRegisterInfo", L"getTicket", L"onLoginSuccess", L"getMobileCheck"};
    // Ids count from 1 while the array counts from 0: getTicket is names[2] and must get id 3.
    // Moving an entry of the table changes its id and fails here.
    for (DISPID expected = 1; expected <= 5; ++expected) {
        LPOLESTR member = const_cast<LPOLESTR>(names[expected - 1]);
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(S_OK, external->GetIDsOfNames(IID_NULL, &member, 1, LOCALE_SYSTEM_DEFAULT, &id));
        EXPECT_EQ(expected, id);
    }
    external->Release();
}

TEST_F(WebPageTest, RegistrationHandsTheAccountToTheLoginPage)
{
    CLogonDlg* dialog = OpenDialog();
    dialog->m_pLoginPage->SetAccountText("old");
    // A password is filled in first, so that the empty field expected below proves registration
    // cleared it.
    dialog->m_pLoginPage->SetPasswordText("secret");
    PageView view(dialog);
    EXPECT_EQ(S_OK, CallPage(view, L"getRegisterInfo", {"newbie"}));
    EXPECT_STREQ("newbie", dialog->m_pLoginPage->GetAccountText().GetString());
    EXPECT_STREQ("", dialog->m_pLoginPage->GetPasswordText().GetString());
}

TEST_F(WebPageTest, PagesOfOtherSitesReachNothing)
{
    CLogonDlg* dialog = OpenDialog();
    dialog->m_pLoginPage->SetAccountText("old");
    PageView view(dialog);
    // The last address begins with the accepted host's text, but its host is really
    // 127.0.0.1.evil.test. A check that compared only the beginning of the address would let it
    // through.
    for (const char* address : {"http://evil.test/v2/user.reg.htm", "file:///C:/page.htm", "http://127.0.0.1.evil.test/"}) {
        view.address = address;
        // CallPage gives back the first failure, so the refusal may come from the name lookup or
        // from the call itself.
        EXPECT_EQ(E_ACCESSDENIED, CallPage(view, L"getRegisterInfo", {"intruder"})) << address;
        EXPECT_EQ(E_ACCESSDENIED, CallPage(view, L"onLoginSuccess", {"intruder", "pw"})) << address;
    }
    EXPECT_STREQ("old", dialog->m_pLoginPage->GetAccountText().GetString());
    EXPECT_EQ(LOGON_MODE_DIALOG, dialog->m_nLogonMode);
    // App.config's password page is one of the service's own.
    WriteFile(DataPath("App.config"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><PlayerCenter>"
                                      "<GetPwdPage Url=\"https://pw.example.test/forgot.htm\"/></PlayerCenter></configuration>\n");
    SetLoginSites();
    // The configured Url has no query, so this shows that a page is still accepted when one
    // follows its address.
    view.address = "https://pw.example.test/forgot.htm?step=2";
    EXPECT_EQ(S_OK, CallPage(view, L"getRegisterInfo", {"fromconfig"}));
    EXPECT_STREQ("fromconfig", dialog->m_pLoginPage->GetAccountText().GetString());
}

TEST_F(WebPageTest, LoginFromAPageIsAWebLogon)
{
    CLogonDlg* dialog = OpenDialog();
    PageView view(dialog);
    // An empty password is valid here: the page has already done the login, and the account alone
    // switches the dialog to the web mode.
    EXPECT_EQ(S_OK, CallPage(view, L"onLoginSuccess", {"qquser", ""}));
    EXPECT_EQ(LOGON_MODE_WEB, dialog->m_nLogonMode);
    EXPECT_STREQ("qquser", dialog->m_szAccount);
    EXPECT_TRUE(dialog->m_pLoginPage->IsAgreed()) << "a web logon counts as agreed";
}

TEST_F(WebPageTest, VerificationPageSendsTheRequestAgain)
{
    CLogonDlg* dialog = OpenDialog();
    PageView view(dialog);
    EXPECT_EQ(S_OK, CallPage(view, L"getMobileCheck", {}));
    EXPECT_EQ(1, LogonDlgProbe::Requests(*dialog));
}

TEST_F(WebPageTest, TicketCarriesTheLoggedInPlayer)
{
    PageView view(nullptr);
    std::string ticket;
    IGameObject* player = PlayerManager.CreateObject(10001);
    // The two values become one 16-digit hexadecimal field, property 255 first: 0x01234567 and
    // 0x89abcdef give 0123456789abcdef.
    player->SetValue(255, 0x01234567);
    player->SetValue(254, 0x89abcdef);
    EXPECT_EQ(S_OK, CallPage(view, L"getTicket", {}, &ticket));
    // Stops the test here, as the decoding below needs a ticket.
    ASSERT_FALSE(ticket.empty());
    // Undo the escape, the Base64 (one line here) and the cipher.
    const CString base64 = CStringUtils::URLDecode(ticket.c_str());
    // Base64 turns four characters into at most three bytes, so a buffer as long as the text is
    // more than enough.
    std::vector<BYTE> cipher(base64.GetLength() + 4);
    const UINT length = CStringUtils::Base64ToBin(base64, cipher.data());
    BYTE* plain = nullptr;
    // DecryptBuffer allocates the plain text and gives its length separately. The string is built
    // from both, and the block then goes back through std::free.
    const WORD plainLength = CDataEncode::DecryptBuffer(cipher.data(), &plain, length);
    ASSERT_NE(nullptr, plain);
    const std::string text(reinterpret_cast<const char*>(plain), plainLength);
    std::free(plain);
    EXPECT_EQ("|0123456789abcdef|10001", text.substr(text.find('|'))) << text;
    // The text before the first separator takes indexes 0 to 18, which puts the separator at 19.
    // Only its length is checked, since its content changes from run to run.
    EXPECT_EQ(19u, text.find('|')) << "the time first: " << text;
}

// A view made without an owner hands nothing on: an open login dialog is not reached, and no
// page function fails.
TEST_F(WebPageTest, AViewWithoutAnOwnerReachesNoDialog)
{
    CLogonDlg* dialog = OpenDialog();
    dialog->m_pLoginPage->SetAccountText("old");
    PageView view(nullptr);
    for (const wchar_t* name : {L"getMobileCheck", L"closeWindow"}) EXPECT_EQ(S_OK, CallPage(view, name, {}));
    EXPECT_EQ(S_OK, CallPage(view, L"getRegisterInfo", {"stray"}));
    EXPECT_EQ(S_OK, CallPage(view, L"onLoginSuccess", {"stray", "pw"}));
    EXPECT_STREQ("old", dialog->m_pLoginPage->GetAccountText().GetString());
    EXPECT_EQ(LOGON_MODE_DIALOG, dialog->m_nLogonMode);
    // getMobileCheck ran above, so a count of 0 shows that the request did not find its way to the
    // open dialog.
    EXPECT_EQ(0, LogonDlgProbe::Requests(*dialog));
    EXPECT_FALSE(LogonDlgProbe::Attempt(*dialog));
}

// The owner hears each page function with its arguments as the page gave them.
TEST_F(WebPageTest, PagesHandTheirRequestsToTheirOwner)
{
    // Each call becomes one string with its parts joined by '|', so a single comparison covers
    // both the function and its arguments.
    struct Recorder : IWebPageOwner {
        std::vector<std::string> calls;
        void OnPageRegistered(const char* account) override { calls.push_back(std::string("registered|") + account); }
        void OnPageLogon(const char* account, const char* password) override
        {
            calls.push_back(std::string("logon|") + account + "|" + password);
        }
        void OnPageMobileCheck() override { calls.push_back("mobile check"); }
    } owner;
    PageView view(&owner);
    // The password "p|w" contains the recorder's own separator; the whole string is compared, so
    // it must arrive uncut. The empty account must still be reported, not dropped.
    const struct {
        const wchar_t* function;
        std::vector<std::string> args;
        const char* heard;  // null: the owner hears nothing
    } cases[] = {
        {L"getRegisterInfo", {"新用户"}, "registered|新用户"},
        {L"getRegisterInfo", {""}, "registered|"},
        {L"onLoginSuccess", {"qquser", "p|w"}, "logon|qquser|p|w"},
        {L"onLoginSuccess", {"qquser", ""}, "logon|qquser|"},
        {L"getMobileCheck", {}, "mobile check"},
        {L"closeWindow", {}, nullptr},
        {L"getTicket", {}, nullptr},
    };
    for (const auto& row : cases) {
        // One owner serves all rows, so what the previous row recorded must go first.
        owner.calls.clear();
        EXPECT_EQ(S_OK, CallPage(view, row.function, row.args));
        if (row.heard) {
            // An ASSERT, because the next line reads calls[0], which exists only if something was
            // heard.
            ASSERT_EQ(1u, owner.calls.size());
            EXPECT_EQ(row.heard, owner.calls[0]);
        } else {
            // The message is evaluated only when the expectation fails, and then the list has a
            // first element to show.
            EXPECT_TRUE(owner.calls.empty()) << owner.calls[0];
        }
    }
}

}  // namespace
