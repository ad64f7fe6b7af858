// The allowance under Wine against a loopback HTTP server: the request the frame posts, the
// dialog each result brings (the recharge link with 102), the money handed to the user panel,
// the failures that end the request without a word, and the tip.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Allowance.h"
#include "BasicLivingDlg_win.h"
#include "DialogScript_win.h"
#include "HallTestHost_win.h"
#include "HttpServerDouble.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "ui/UILabel.h"

namespace {

constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 160;
const POINT kOk{299, 131};      // "DLG_OK"
const POINT kCharge{480, 125};  // "basicliving_charge" (its text is 16 high)

// "领取成功" on the wire (UTF-8).
const char kGrantedUtf8[] = "\xe9\xa2\x86\xe5\x8f\x96\xe6\x88\x90\xe5\x8a\x9f";

struct TSeen {
    bool shown = false;
    int mode = -1;
    std::string text;
    bool chargeLink = false;
};

class Allowance : public SharedHallTest {
protected:
    void SetUp() override
    {
        SharedHallTest::SetUp();
        NewServer();
        Reply(200, "{\"hRet\":0,\"hReason\":\"x\",\"money\":1000}");
    }
    // A server of its own, named by the App.config as the allowance service.
    void NewServer()
    {
        m_server = std::make_unique<CHttpServerDouble>([this](const CHttpServerDouble::Request&) {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_onRequest) m_onRequest();
            m_onRequest = nullptr;
            return m_reply;
        });
        WriteAppConfig("<BasicLiving Url=\"" + m_server->Url("/volm/schemas/") + "\"/>");
    }
    void TearDown() override
    {
        ::DeleteFileA(DataAppConfig().c_str());
        m_server.reset();
        SharedHallTest::TearDown();
    }

    static std::string DataAppConfig() { return InstallDir() + "\\Data\\App.config"; }
    static void WriteAppConfig(const std::string& provider)
    {
        std::ofstream(DataAppConfig(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><configuration><Provider>" << provider
            << "</Provider></configuration>";
    }
    void Reply(int status, const std::string& body)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_reply = CHttpServerDouble::Reply();
        m_reply.status = status;
        m_reply.reason = status == 200 ? "OK" : "Error";
        m_reply.body = body;
    }

    // Presses "btnBasicLiving" with the dialogs answered by steps; what the allowance dialog showed.
    TSeen Request(std::vector<CDialogScript::Step> steps)
    {
        TSeen seen;
        CDialogScript script(std::move(steps), [&seen](HWND window) {
            RECT r;
            ::GetWindowRect(window, &r);
            if (r.right - r.left != kDialogWidth) return;
            auto* dialog = static_cast<CBasicLivingDlg*>(CWnd::FromHandlePermanent(window));
            if (!dialog) return;
            seen.shown = true;
            seen.mode = dialog->m_nMode;
            seen.text = dialog->m_pMessage ? dialog->m_pMessage->GetText().GetString() : "";
            seen.chargeLink = dialog->m_pCharge != nullptr && dialog->m_pCharge->IsVisible();
        });
        ClickControl("btnBasicLiving");
        Pump(100);
        m_done = script.Done();
        return seen;
    }

    std::unique_ptr<CHttpServerDouble> m_server;
    std::mutex m_lock;
    CHttpServerDouble::Reply m_reply;
    std::function<void()> m_onRequest;  // under m_lock: runs at the next request, once
    size_t m_done = 0;
};

CDialogScript::Step Click(int width, int height, POINT at) { return CDialogScript::Step{width, height, at, 0}; }

TEST_F(Allowance, TheRequestNamesTheUserAndItsToken)
{
    // Small ticket words keep their leading zeros.
    PlayerManager.GetFirst()->SetValue(255, 0x1);
    PlayerManager.GetFirst()->SetValue(254, 0xabc);
    Request({Click(kDialogWidth, kDialogHeight, kOk)});
    const auto requests = m_server->Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/volm/schemas/", requests[0].path);
    EXPECT_EQ("{\"authentic\":\"0000000100000abc\",\"userid\":10001}\n", requests[0].body);
}

TEST_F(Allowance, EachResultShowsItsDialog)
{
    const struct {
        const char* label;
        std::string body;
        bool clickCharge;
        int mode;
        const char* text;        // GBK; null: the text for an unreadable reply
        const char* money;       // the user panel's UpdateMoney, null when none
        bool playerCentre;
    } rows[] = {
        {"granted", std::string("{\"hRet\":0,\"hReason\":\"") + kGrantedUtf8 + "\",\"money\":1000}", false, 0,
         "领取成功", "Halvedorn: UpdateMoney 13345 678", false},
        {"already claimed", "{\"hRet\":1,\"hReason\":\"claimed\",\"money\":0}", false, 0, "claimed",
         "Halvedorn: UpdateMoney 12345 678", false},
        {"token refused", "{\"hRet\":-4,\"hReason\":\"who\",\"money\":0}", false, 0, "who",
         "Halvedorn: UpdateMoney 12345 678", false},
        {"not in need", "{\"hRet\":101,\"hReason\":\"rich\",\"money\":0}", false, 0, "rich",
         "Halvedorn: UpdateMoney 12345 678", false},
        {"another result", "{\"hRet\":7,\"hReason\":\"seven\",\"money\":5}", false, 0, "seven",
         "Halvedorn: UpdateMoney 12350 678", false},
        {"recharge, closed", "{\"hRet\":102,\"hReason\":\"pay\",\"money\":0}", false, 1, "pay",
         "Halvedorn: UpdateMoney 12345 678", false},
        {"recharge, link", "{\"hRet\":102,\"hReason\":\"pay\",\"money\":0}", true, 1, "pay",
         "Halvedorn: UpdateMoney 12345 678", true},
        {"unreadable", "<html>busy</html>", false, 0, nullptr, nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        HallLog::Clear();
        Reply(200, row.body);
        std::vector<CDialogScript::Step> steps{Click(kDialogWidth, kDialogHeight, row.clickCharge ? kCharge : kOk)};
        if (row.playerCentre) steps.push_back(CDialogScript::Step{712, 552, {0, 0}, IDCANCEL});
        const TSeen seen = Request(steps);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(row.mode, seen.mode);
        EXPECT_EQ(row.mode == 1, seen.chargeLink);
        EXPECT_EQ(row.text ? row.text : kAllowanceUnreadable, seen.text);
        // A reply that could not be read changes no money.
        EXPECT_EQ(row.money ? 1 : 0, HallLog::Count("Halvedorn: UpdateMoney"));
        if (row.money) {
            EXPECT_TRUE(HallLog::Has(row.money));
        }
        // The link ends the dialog with 9, which opens the recharge page in the player centre.
        EXPECT_EQ(steps.size(), m_done);
    }
}

TEST_F(Allowance, FailuresEndWithoutADialog)
{
    const struct {
        const char* label;
        std::string provider;  // the App.config element, empty: the server's address
        int status;
        const char* logged;
    } rows[] = {
        {"a server error", "", 500, "hall: the allowance request to"},
        {"no address", "<BasicLiving Url=\"\"/>", 200, "hall: no allowance request could be made for \"\""},
        {"not http", "<BasicLiving Url=\"file:///C:/allowance\"/>", 200, "hall: no allowance request could be made"},
        {"nothing listens", "<BasicLiving Url=\"http://127.0.0.1:1/volm/schemas/\"/>", 200,
         "hall: the allowance request to http://127.0.0.1:1/volm/schemas/ failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        HallLog::Clear();
        if (!row.provider.empty()) WriteAppConfig(row.provider);
        Reply(row.status, "{\"hRet\":0,\"hReason\":\"x\",\"money\":1000}");
        const TSeen seen = Request({Click(kDialogWidth, kDialogHeight, kOk)});
        EXPECT_FALSE(seen.shown);
        EXPECT_FALSE(HallLog::Has("Halvedorn: UpdateMoney"));
        EXPECT_TRUE(HallLog::Has(row.logged));
    }
}

// A service that answers a byte a second, one that never answers and one whose answer is past the
// reply's bound: the hall has control back at the request's time-out (6 s) at the latest, shows
// nothing, and a second click on the button made while it waited does not ask again.
TEST_F(Allowance, ASlowOrHostileServiceHoldsTheHallNoLongerThanTheTimeOut)
{
    CControlUI* button = FindControl("btnBasicLiving");
    ASSERT_NE(nullptr, button);
    const RECT r = button->GetPos();
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const HWND frame = FrameWindow();
    const struct {
        const char* label;
        size_t piece;
        DWORD pauseMs;
        size_t stallAt;
        size_t bodyBytes;
        long long atLeastMs;
    } rows[] = {
        {"a byte a second", 1, 1000, CHttpServerDouble::npos, 100, 5900},
        {"no answer", 0, 0, 0, 100, 5900},
        {"an answer past the bound", 0, 0, CHttpServerDouble::npos, 100000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        HallLog::Clear();
        const size_t before = m_server->RequestCount();
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_reply = CHttpServerDouble::Reply();
            m_reply.body = "{\"hRet\":0,\"hReason\":\"x\",\"money\":1000,\"pad\":\"" + std::string(row.bodyBytes, 'x') + "\"}";
            m_reply.piece = row.piece;
            m_reply.pauseMs = row.pauseMs;
            m_reply.stallAt = row.stallAt;
            // The player presses the button again while the hall waits.
            m_onRequest = [frame, at] {
                ::PostMessageA(frame, WM_LBUTTONDOWN, MK_LBUTTON, at);
                ::PostMessageA(frame, WM_LBUTTONUP, 0, at);
            };
        }
        const DWORD start = ::GetTickCount();
        const TSeen seen = Request({Click(kDialogWidth, kDialogHeight, kOk)});
        const long long held = static_cast<long long>(::GetTickCount() - start);
        EXPECT_GE(held, row.atLeastMs);
        EXPECT_LT(held, 6000 + 1000) << "the hall was held past the time-out";
        EXPECT_FALSE(seen.shown);
        EXPECT_FALSE(HallLog::Has("Halvedorn: UpdateMoney"));
        EXPECT_TRUE(HallLog::Has("hall: the allowance request to"));
        Pump(300);
        EXPECT_EQ(before + 1, m_server->RequestCount()) << "the click made while the hall waited asked again";
        // The connection held by the slow answer goes with this server.
        m_server->ReleaseStalls();
        m_server.reset();
        NewServer();
    }
}

TEST_F(Allowance, ARechargePageThatIsNotAWebAddressIsNotOpened)
{
    Settings.m_strRechargeUrl = "file:///C:/pay.htm";
    Reply(200, "{\"hRet\":102,\"hReason\":\"pay\",\"money\":0}");
    // The player centre would be a second window to answer; none comes.
    Request({Click(kDialogWidth, kDialogHeight, kCharge), CDialogScript::Step{712, 552, {0, 0}, IDCANCEL}});
    EXPECT_EQ(1u, m_done);
    EXPECT_TRUE(HallLog::Has("hall: the recharge page is not an http(s) address"));
}

TEST_F(Allowance, TheTipShowsNearTheTopLeft)
{
    HWND tip = Frame()->Allowance().TipWindow();
    ASSERT_NE(nullptr, tip);
    Hall()->ShowBasicLivingTip(TRUE);
    Pump(200);
    EXPECT_TRUE(::IsWindowVisible(tip));
    RECT frame, shown;
    ::GetWindowRect(FrameWindow(), &frame);
    ::GetWindowRect(tip, &shown);
    EXPECT_EQ(frame.left + 80, shown.left);
    EXPECT_EQ(frame.top + 94, shown.top);
    char text[64] = {};
    TOOLINFOA info = Frame()->Allowance().TipInfo();
    info.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ("领取1000银子", text);
    // It follows the frame.
    ::SetWindowPos(FrameWindow(), nullptr, frame.left + 10, frame.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(100);
    ::GetWindowRect(tip, &shown);
    EXPECT_EQ(frame.left + 90, shown.left);
    EXPECT_EQ(frame.top + 114, shown.top);
    ::SetWindowPos(FrameWindow(), nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Hall()->ShowBasicLivingTip(FALSE);
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(tip));
}

}  // namespace
