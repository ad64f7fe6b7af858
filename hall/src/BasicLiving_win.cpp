// The allowance: its request to the allowance service, its dialog and its tip.
#include "BasicLiving_win.h"

#include <climits>

#include "Allowance.h"
#include "BasicLivingDlg_win.h"
#include "HallModule_win.h"
#include "HallPaths_win.h"
#include "PageFunctions.h"
#include "common/Packet.h"
#include "dataengine/BankerMessages.h"
#include "hall/Korvaline.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "netkernel/EventService.h"
#include "platform/win/InputQueue.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/HallConfig.h"
#include "toolkit/HttpRequest2.h"

namespace {

constexpr DWORD kAllowanceTimeoutMs = 6000;
// The reply is one small object (a result, a text, an amount); a longer one is not read.
constexpr DWORD kAllowanceReplyBytes = 16 * 1024;

// The tip's text (the tool record points at it) and its place from the frame's top left corner.
char g_tipText[] = "领取1000银子";
constexpr POINT kTipOffset{80, 94};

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

CBasicLiving::CBasicLiving(IKorvaline& hall, CTempldateHelper<IHalvedorn>& userInfo)
    : m_Hall(hall), m_UserInfo(userInfo)
{
}

void CBasicLiving::RequestBasicLiving()
{
    if (!m_DataEngine.CreateInstance()) {
        CEventService::Message(LOG_ERROR, "hall: the data engine did not load: %s", m_DataEngine.m_szErrorText);
        return;
    }
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const DWORD userId = PlayerNumber(player, UA_USERID);
    const CString token = PlayerTokenHex(player);
    CPacket* request = nullptr;
    m_DataEngine->CreatePacket(&request, "GetBasicLiving");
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
    m_DataEngine->CreatePacket(&replyPacket, "RespBasicLiving");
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
    // A reply that could not be read grants nothing: the shown money stays. The module is asked
    // for after the dialog: the hall may have let it go meanwhile.
    if (reply.read)
        if (IHalvedorn* userInfo = m_UserInfo.GetInterface())
            userInfo->UpdateMoney(AddMoney(static_cast<int>(PlayerNumber(player, UA_SILVER)), reply.money),
                                  static_cast<int>(PlayerNumber(player, UA_BALANCE2)));
    m_DataEngine.CloseInstance();
    if (answer == ALLOWANCE_RESULT_RECHARGE) OpenRechargePage();
}

void CBasicLiving::OpenRechargePage()
{
    if (!IsWebAddress(Settings.m_strRechargeUrl)) {
        CEventService::Message(LOG_ERROR, "hall: the recharge page is not an http(s) address");
        return;
    }
    m_Hall.ShowPlayerCenter(Settings.m_strRechargeUrl);
}

void CBasicLiving::ShowTip(HWND frame, BOOL show)
{
    if (!show) {
        if (!m_hToolTip) return;
        ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolInfo));
        return;
    }
    if (!EnsureTip(frame)) return;
    m_ToolInfo.lpszText = g_tipText;
    ::SendMessageA(m_hToolTip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&m_ToolInfo));
    ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolInfo));
    FollowFrame(frame);
}

bool CBasicLiving::EnsureTip(HWND frame)
{
    if (m_hToolTip) return true;
    if (!frame) return false;
    m_hToolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, frame, nullptr, theApp.m_hInstance,
                                   nullptr);
    if (!m_hToolTip) return false;
    m_ToolInfo = TOOLINFOA{};
    m_ToolInfo.cbSize = TTTOOLINFOA_V2_SIZE;
    m_ToolInfo.uFlags = TTF_IDISHWND;
    m_ToolInfo.hwnd = frame;
    m_ToolInfo.uId = reinterpret_cast<UINT_PTR>(frame);
    m_ToolInfo.rect = RECT{0, 0, 100, 100};
    m_ToolInfo.hinst = theApp.m_hInstance;
    m_ToolInfo.lpszText = g_tipText;
    ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&m_ToolInfo));
    return true;
}

void CBasicLiving::FollowFrame(HWND frame)
{
    if (!m_hToolTip) return;
    RECT window;
    ::GetWindowRect(frame, &window);
    ::SetWindowPos(m_hToolTip, nullptr, window.left + kTipOffset.x, window.top + kTipOffset.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBasicLiving::DestroyTip()
{
    if (m_hToolTip) ::DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
}

bool CBasicLiving::WantsTip()
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return false;
    return PlayerText(player, UA_MOBILE).GetLength() != 11;
}
