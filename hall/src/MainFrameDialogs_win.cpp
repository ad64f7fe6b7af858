// The allowance (its request to the allowance service, its dialog and its tip), the web ticket,
// and the making of the first-run guide.
#include <climits>

#include "Allowance.h"
#include "BasicLivingDlg_win.h"
#include "GuideDlg_win.h"
#include "HallPaths_win.h"
#include "MainFrame_win.h"
#include "PageFunctions.h"
#include "common/Packet.h"
#include "dataengine/BankerMessages.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "netkernel/EventService.h"
#include "platform/win/InputQueue.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/HttpRequest2.h"

namespace {

constexpr DWORD kAllowanceTimeoutMs = 6000;
// The reply is one small object (a result, a text, an amount); a longer one is not read.
constexpr DWORD kAllowanceReplyBytes = 16 * 1024;

int AddMoney(int shown, int granted)
{
    const long long sum = static_cast<long long>(shown) + granted;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// Posts the request and waits for it: the reply text, or false when there was no exchange, it
// failed, timed out or had no 2xx status. The request takes the packet whatever happens.
bool PostAllowanceRequest(const CString& address, CPacket* request, CString& reply)
{
    CHttpRequest2 builder;
    CHttpRequestThread* exchange = builder.CreateRequest(address, "GetBasicLiving", FALSE);
    if (!exchange) {
        request->Release();
        CEventService::Message(LOG_ERROR, "hall: no allowance request could be made for \"%s\"", address.GetString());
        return false;
    }
    exchange->SetMaxReplyBytes(kAllowanceReplyBytes);
    const BOOL done = exchange->SendPacket(request, kAllowanceTimeoutMs);
    if (done) reply = exchange->GetResponse();
    else
        CEventService::Message(LOG_ERROR, "hall: the allowance request to %s failed (status %u)", address.GetString(),
                               static_cast<unsigned>(exchange->GetStatusCode()));
    delete exchange;
    return done != FALSE;
}

}  // namespace

void CMainFrame::RequestBasicLiving()
{
    if (!m_DataEngineHelper.CreateInstance()) {
        CEventService::Message(LOG_ERROR, "hall: the data engine did not load: %s", m_DataEngineHelper.m_szErrorText);
        return;
    }
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const DWORD userId = PlayerNumber(player, UA_USERID);
    const CString token = PlayerTokenHex(player);
    CPacket* request = nullptr;
    m_DataEngineHelper->CreatePacket(&request, "GetBasicLiving");
    const CString address = HallConfig().ReadBasicLivingUrl(Settings.m_strServerHost);
    if (auto* record = dynamic_cast<sGetBasicLiving*>(request)) {
        record->userid = userId;
        record->authentic = token;
    }
    CString replyText;
    const bool answered = request && PostAllowanceRequest(address, request, replyText);
    // The hall read no input while it waited: a click made meanwhile (on this button again,
    // say) is not taken as made now.
    DropQueuedClicks();
    // A failed exchange ends the request without a word; the engine stays loaded until the next.
    if (!answered) return;

    CPacket* replyPacket = nullptr;
    m_DataEngineHelper->CreatePacket(&replyPacket, "RespBasicLiving");
    const TAllowanceReply reply = ReadAllowanceReply(replyPacket, replyText, replyText.GetLength());
    if (replyPacket) replyPacket->Release();
    if (reply.read)
        CEventService::Message(LOG_TRACE, "hall: allowance %d, money %d: %s", reply.hRet, reply.money,
                               reply.hReason.GetString());
    else
        CEventService::Message(LOG_ERROR, "hall: the allowance reply could not be read (%d bytes)", replyText.GetLength());

    INT_PTR answer;
    {
        CResourceSwitch use(g_hKorvaline);
        CBasicLivingDlg dialog;
        dialog.SetText(reply.hReason);
        dialog.SetMode(AllowanceDialogMode(reply.hRet));
        answer = dialog.DoModal();
    }
    // A reply that could not be read grants nothing: the shown money stays.
    if (reply.read)
        if (IHalvedorn* userInfo = m_UserInfoHelper.GetInterface())
            userInfo->UpdateMoney(AddMoney(static_cast<int>(PlayerNumber(player, UA_SILVER)), reply.money),
                                  static_cast<int>(PlayerNumber(player, UA_BALANCE2)));
    m_DataEngineHelper.CloseInstance();
    if (answer == ALLOWANCE_RESULT_RECHARGE) OpenRechargePage();
}

void CMainFrame::OpenRechargePage()
{
    if (!IsWebAddress(Settings.m_strRechargeUrl)) {
        CEventService::Message(LOG_ERROR, "hall: the recharge page is not an http(s) address");
        return;
    }
    ShowPlayerCenter(Settings.m_strRechargeUrl);
}

void CMainFrame::ShowBasicLivingTip(BOOL show)
{
    if (!show) {
        if (!m_hToolTip) return;
        ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolInfo));
        return;
    }
    if (!EnsureToolTip()) return;
    static char text[] = "领取1000银子";
    m_ToolInfo.lpszText = text;
    ::SendMessageA(m_hToolTip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&m_ToolInfo));
    ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolInfo));
    RECT window;
    GetWindowRect(&window);
    ::SetWindowPos(m_hToolTip, nullptr, window.left + 80, window.top + 94, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::BuildWebToken(CString& out) { out = MakeWebTicket(); }

CGuideDlg* CMainFrame::CreateGuide()
{
    auto* guide = new CGuideDlg;
    guide->m_rcOwner = RECT{0, 0, FRAME_DESIGN_WIDTH, FRAME_DESIGN_HEIGHT};
    BOOL made;
    {
        CResourceSwitch use(g_hKorvaline);
        made = guide->Create(10012, this);
    }
    if (made) return guide;
    CEventService::Message(LOG_ERROR, "hall: the first-run guide was not created");
    delete guide;
    return nullptr;
}
