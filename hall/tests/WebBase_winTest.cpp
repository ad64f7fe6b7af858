// The hall's web panes: which page functions each kind of page is offered, that only the
// service's own pages may call them, and what each does (the hall's frame loaded beside).
#include <windows.h>
#include <oleauto.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "HallTestHost_win.h"
#include "PageFunctions.h"
#include "WebBase_win.h"
#include "common/DataEncode.h"
#include "common/StringUtils.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "platform/CodePage.h"

namespace {

// A pane whose page address the test chooses.
class CTestPane : public CWebBase {
public:
    explicit CTestPane(HallPage page) : CWebBase(page) {}
    CString GetPageAddress() const override { return address; }
    CString address = "http://127.0.0.1:9/index/index-new.htm";
};

// A parent window that counts WM_CLOSE.
class CParent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int closes = 0;
};

std::wstring Wide(const char* text) { return platform::MultiByteToWide(CP_ACP, text, std::strlen(text)); }

class WebPanes : public SharedHallTest {
protected:
    void SetUp() override
    {
        SharedHallTest::SetUp();
        SetHallSites();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "pane", WS_POPUP, CRect(0, 0, 640, 480), nullptr, 0));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        SharedHallTest::TearDown();
    }
    // The dispatch id of a name on the pane's window.external, or -1 when it is not offered.
    static DISPID IdOf(CWebBase& pane, const char* name)
    {
        IDispatch* external = pane.GetIDispatch(TRUE);
        std::wstring wide = Wide(name);
        LPOLESTR names[] = {&wide[0]};
        DISPID id = -1;
        const HRESULT found = external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        external->Release();
        return SUCCEEDED(found) ? id : -1;
    }
    // Calls a page function as a page does; the result code, and the answer in result.
    static HRESULT Call(CWebBase& pane, const char* name, const char* argument, std::string* result = nullptr)
    {
        const DISPID id = IdOf(pane, name);
        if (id < 0) return DISP_E_UNKNOWNNAME;
        IDispatch* external = pane.GetIDispatch(TRUE);
        VARIANT arg;
        ::VariantInit(&arg);
        DISPPARAMS params{nullptr, nullptr, 0, 0};
        if (argument) {
            arg.vt = VT_BSTR;
            arg.bstrVal = ::SysAllocString(Wide(argument).c_str());
            params.rgvarg = &arg;
            params.cArgs = 1;
        }
        VARIANT answer;
        ::VariantInit(&answer);
        const HRESULT called = external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer, nullptr, nullptr);
        if (result && answer.vt == VT_BSTR) *result = VariantToAnsi(answer).GetString();
        ::VariantClear(&answer);
        ::VariantClear(&arg);
        external->Release();
        return called;
    }
    CParent m_parent;
};

// Each kind of page sees only its functions: a row per page, a column per function (1 to 12).
TEST_F(WebPanes, EachPageIsOfferedItsFunctionsOnly)
{
    const struct {
        HallPage page;
        const char* offered;
    } rows[] = {
        {HallPage::Main, "111111110011"},  {HallPage::Right, "110001000001"},
        {HallPage::Detail, "110001000011"}, {HallPage::Exit, "000000001100"},
        {HallPage::PlayerCenter, "001111111100"},
    };
    for (const auto& row : rows) {
        CTestPane pane(row.page);
        for (int id = 1; id <= PF_COUNT; ++id)
            EXPECT_EQ(row.offered[id - 1] == '1', IdOf(pane, PageFunctionName(id)) > 0)
                << static_cast<int>(row.page) << " " << PageFunctionName(id);
        EXPECT_EQ(-1, IdOf(pane, "toString"));
    }
}

// The ticket: the local time, the two ticket words and the user id, enciphered, Base64 with its
// line feeds, URL-escaped.
TEST_F(WebPanes, TicketForOwnPagesOnly)
{
    CTestPane pane(HallPage::Main);
    ASSERT_TRUE(pane.CreatePane(&m_parent, 1033, CRect(0, 0, 400, 300), TRUE));
    std::string ticket;
    ASSERT_EQ(S_OK, Call(pane, "getTicket", nullptr, &ticket));
    ASSERT_FALSE(ticket.empty());
    const CString base64 = CStringUtils::URLDecode(ticket.c_str());
    std::vector<BYTE> cipher(base64.GetLength() + 8);
    std::string oneLine(base64.GetString());
    oneLine.erase(std::remove(oneLine.begin(), oneLine.end(), '\n'), oneLine.end());
    const UINT length = CStringUtils::Base64ToBin(oneLine.c_str(), cipher.data());
    BYTE* plain = nullptr;
    const WORD plainLength = CDataEncode::DecryptBuffer(cipher.data(), &plain, length);
    ASSERT_NE(nullptr, plain);
    const std::string text(reinterpret_cast<char*>(plain), plainLength);
    ::free(plain);
    ASSERT_EQ(19u + 1 + 16 + 1 + 5, text.size()) << text;
    EXPECT_EQ("|f65d9d1d56853e54|10001", text.substr(19));
    EXPECT_EQ(ticket.find('\n'), std::string::npos);

    // Another site's page gets nothing, and the call is refused.
    pane.address = "http://evil.example/steal.htm";
    ticket = "untouched";
    EXPECT_EQ(E_ACCESSDENIED, Call(pane, "getTicket", nullptr, &ticket));
    EXPECT_EQ("untouched", ticket);
    pane.address = "http://127.0.0.1:9@evil.example/";
    EXPECT_EQ(E_ACCESSDENIED, Call(pane, "getTicket", nullptr, &ticket));
}

TEST_F(WebPanes, FunctionsReachTheHall)
{
    CTestPane pane(HallPage::Main);
    ASSERT_TRUE(pane.CreatePane(&m_parent, 1033, CRect(0, 0, 400, 300), TRUE));
    const struct {
        const char* name;
        const char* argument;
        const char* logged;
    } rows[] = {
        {"OnUpdataMoney", "500|20", "Halvedorn: UpdateMoney 500 20"},
        {"OnUpdataMoney", "500", "Halvedorn: UpdateMoney 0 500"},
        {"OnUpdataFace", "3|face3.png", "Halvedorn: UpdateFace 3 face3.png"},
        {"OnEnterRoomAndSitDown", "12003", "hall: entering room 12003"},
        {"OnSignKockOutGame", "150001", "hall: the match rows of room 150001 ask again"},
    };
    // Game 12 is not installed: its download question is answered no.
    AnswerWindows answers;
    answers.AnswerBoxesWith(IDNO);
    for (const auto& row : rows) {
        HallLog::Clear();
        EXPECT_EQ(S_OK, Call(pane, row.name, row.argument)) << row.name;
        EXPECT_TRUE(HallLog::Has(row.logged)) << row.name << " " << row.argument;
    }
    EXPECT_EQ(1, Frame()->m_bAutoSitDown);  // armed by OnEnterRoomAndSitDown
    // An empty address opens nothing; a web address opens in the main pane.
    const CString before = Frame()->m_MainPane.GetLocation();
    EXPECT_EQ(S_OK, Call(pane, "OnShowURLByOstrz", ""));
    EXPECT_EQ(before, Frame()->m_MainPane.GetLocation());
    EXPECT_EQ(S_OK, Call(pane, "OnShowURLByOstrz", "http://127.0.0.1:9/event.htm"));
    EXPECT_STREQ("http://127.0.0.1:9/event.htm", Frame()->m_MainPane.GetLocation().GetString());
    // A call with the wrong number of arguments is refused by the table.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(pane, "getTicket", "x"));
}

// Two calls within 100 ms open one player centre, on the first address; the call returns
// before the dialog runs.
TEST_F(WebPanes, PlayerCenterSoonAndOnce)
{
    CTestPane pane(HallPage::Main);
    ASSERT_TRUE(pane.CreatePane(&m_parent, 1033, CRect(0, 0, 400, 300), TRUE));
    AnswerWindows answers;
    answers.ClickInWindowSized(712, 552, POINT{684, 18});
    EXPECT_EQ(S_OK, Call(pane, "OnShowPlayerCenter", "http://127.0.0.1:9/first.htm"));
    EXPECT_EQ(S_OK, Call(pane, "OnShowPlayerCenter", "http://127.0.0.1:9/second.htm"));
    EXPECT_FALSE(HallLog::Has("hall page 10013"));
    EXPECT_TRUE(pane.IsPlayerCenterPending());
    ASSERT_TRUE(WaitFor([&] { return !pane.IsPlayerCenterPending(); }, 5000));
    EXPECT_EQ(1, HallLog::Count("hall page 10013: http://127.0.0.1:9/first.htm"));
    EXPECT_FALSE(HallLog::Has("second.htm"));
}

// A page's address for the player centre that is no web address opens nothing: its browser
// would hand it to the shell.
TEST_F(WebPanes, PlayerCenterOpensOnlyWebAddresses)
{
    CTestPane pane(HallPage::Main);
    ASSERT_TRUE(pane.CreatePane(&m_parent, 1033, CRect(0, 0, 400, 300), TRUE));
    for (const char* address : {"ms-settings:", "shell:startup", "file:///c:/windows/win.ini", ""}) {
        HallLog::Clear();
        EXPECT_EQ(S_OK, Call(pane, "OnShowPlayerCenter", address));
        EXPECT_FALSE(pane.IsPlayerCenterPending()) << address;
        EXPECT_TRUE(HallLog::Has("hall: a page asked for the player centre on an address that is not http(s)"));
    }
}

// The boxes closed by a page are this process's own; the recharge page follows the page's call.
TEST_F(WebPanes, ClickOkAndCharge)
{
    CTestPane pane(HallPage::PlayerCenter);
    ASSERT_TRUE(pane.CreatePane(&m_parent, 10013, CRect(0, 0, 400, 300), TRUE));
    CParent box;
    ASSERT_TRUE(box.CreateEx(0, nullptr, "提示消息", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 50), nullptr, 0));
    EXPECT_EQ(S_OK, Call(pane, "OnClickOK", nullptr));
    EXPECT_EQ(1, box.closes);
    AnswerWindows answers;
    answers.ClickInWindowSized(712, 552, POINT{684, 18});
    EXPECT_EQ(S_OK, Call(pane, "OnClickCharge", nullptr));
    EXPECT_EQ(2, box.closes);
    EXPECT_FALSE(HallLog::Has("hall page 10013: http://127.0.0.1:9/pay.htm"));  // not inside the call
    ASSERT_TRUE(WaitFor([] { return HallLog::Has("hall page 10013: http://127.0.0.1:9/pay.htm"); }, 5000));
    box.DestroyWindow();
    std::string data = "x";
    EXPECT_EQ(S_OK, Call(pane, "OnGetData", nullptr, &data));
    EXPECT_EQ("", data);
    EXPECT_EQ(S_OK, Call(pane, "onCloseLeaveDlg", nullptr));
    EXPECT_EQ(1, m_parent.closes);
}

}  // namespace
