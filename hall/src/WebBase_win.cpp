/*
 * Gives the hall's browser panes functions that their pages can call, and carries those calls out
 * on the hall's interfaces. The constructor registers what the pane's kind of page allows; a
 * page's call then reaches RunPageFunction with at most one string argument. Opening the player
 * centre is put off: the call only stores a pending flag and starts a timer, and WindowProc does
 * the work when the timer message comes. Two free functions serve all panes: one builds the list
 * of sites given to the browser view, the other turns the first player's values into an encoded
 * ticket.
 */
#include "WebBase_win.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FrameMessages.h"
#include "HallDialogs_win.h"
#include "HallModule_win.h"
#include "HallPaths_win.h"
#include "common/DataEncode.h"
#include "hall/Korvaline.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "modules/Halvedorn.h"
#include "netkernel/EventService.h"
#include "toolkit/SiteAllowList.h"
#include "platform/win/ResourceHandle.h"

namespace {

constexpr UINT_PTR kPlayerCenterTimer = 1;
constexpr UINT_PTR kChargeTimer = 2;
const char kMessageBoxTitle[] = "提示消息";

IKorvaline* HallInterface() { return theApp.m_KorvalineHelper.GetInterface(); }

// The cast takes the returned pointer as it is, so riid and version must be those of Interface, as
// the callers pair IID_IHalvedorn with IHalvedorn. Null without a hall, so callers test the
// result.
template <class Interface>
Interface* QueryHall(const GUID& riid, DWORD version)
{
    IKorvaline* hall = HallInterface();
    return hall ? static_cast<Interface*>(hall->QueryInterface(riid, version)) : nullptr;
}

// The first top-level window of this process with the message box's title.
BOOL CALLBACK FindOwnMessageBox(HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId()) return TRUE;
    char title[32] = {};
    ::GetWindowTextA(window, title, sizeof title);
    if (CString(title) != kMessageBoxTitle) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE ends EnumWindows at the first match; with no match the caller's handle stays null.
    return FALSE;
}

}  // namespace

// m_page is set before the body runs, which AddHallFunctions relies on to choose the functions.
CWebBase::CWebBase(HallPage page) : CQexHtmlView(false), m_page(page) { AddHallFunctions(); }

// Only the functions of this pane's kind of page are offered; the others are unknown to it.
void CWebBase::AddHallFunctions()
{
    for (int id = 1; id <= PF_COUNT; ++id) {
        if (!IsPageFunctionAllowed(m_page, id)) continue;
        const bool takesArgument = PageFunctionTakesArgument(id);
        AddPageFunction(PageFunctionName(id), takesArgument ? 1 : 0, PageFunctionHasResult(id),
                        [this, id, takesArgument](const std::vector<CString>& args) {
                            // A call without an argument passes an empty string, not null, because
                            // RunPageFunction's cases read the argument without a null test.
                            return RunPageFunction(id, takesArgument && !args.empty() ? args[0].GetString() : "");
                        });
    }
}

BOOL CWebBase::CreatePane(CWnd* parent, UINT id, const RECT& rect, BOOL visible)
{
    if (!CreateChild(rect, parent, id)) {
        CEventService::Message(LOG_ERROR, "hall page %u: the browser view was not created (0x%lx)",
                               static_cast<unsigned>(id), static_cast<unsigned long>(GetCreateResult()));
        return FALSE;
    }
    if (!visible) ShowWindow(SW_HIDE);
    return TRUE;
}

void CWebBase::OnInitialUpdate()
{
    CQexHtmlView::OnInitialUpdate();
    m_bDownloadComplete = false;
    SetContextMenuMode(3);
    // The start address must be set before this point. The call goes through the override, so the
    // first load is remembered and logged too.
    Navigate(m_strStartAddress);
}

void CWebBase::Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrame, LPCSTR headers, LPVOID postData, DWORD postLength)
{
    // A null url is remembered as an empty string, while the base class still receives the null.
    m_strLocation = url ? url : "";
    CEventService::Message(LOG_TRACE, "hall page %u: %s", static_cast<unsigned>(::GetDlgCtrlID(m_hWnd)),
                           m_strLocation.GetString());
    CQexHtmlView::Navigate(url, flags, targetFrame, headers, postData, postLength);
}

// Goes straight to the browser object and not through Navigate, so m_strLocation is not changed
// here. Does nothing while there is no browser object.
void CWebBase::GoBack()
{
    if (IWebBrowser2* browser = GetBrowser()) browser->GoBack();
}

void CWebBase::GoForward()
{
    if (IWebBrowser2* browser = GetBrowser()) browser->GoForward();
}

void CWebBase::Refresh()
{
    if (IWebBrowser2* browser = GetBrowser()) browser->Refresh();
}

void CWebBase::Stop()
{
    if (IWebBrowser2* browser = GetBrowser()) browser->Stop();
}

// Builds the whole list anew from the settings and the config as they are now; an address changed
// later needs another call. Empty addresses are left out.
void SetHallSites()
{
    CSiteAllowList sites;
    auto add = [&sites](const CString& address) {
        if (!address.IsEmpty()) sites.Add(address);
    };
    add(Settings.m_strWebSite);
    const CHallConfig config = HallConfig();
    for (const char* name : {"MainFrameWeb", "AddWeb", "HeCheng", "HeCheng_Ex"}) add(config.ReadProviderUrl(name));
    for (const char* name : {"SafeCenter", "SecurityPage"}) add(config.ReadPlayerCenterUrl(name, Settings.m_strWebSite));
    for (const CString* page : {&Settings.m_strIconUrl, &Settings.m_strRechargeUrl, &Settings.m_strVipUrl,
                                &Settings.m_strDepositBoxUrl})
        add(*page);
    CQexHtmlView::SetTrustedSites(sites);
}

// Only PF_GET_TICKET and PF_GET_DATA fill the result; the other ids, unknown ones included, return
// an empty string. A case that needs the hall's interface does nothing when it is null.
CString CWebBase::RunPageFunction(int id, const char* argument)
{
    CString result;
    std::string first, second;
    switch (id) {
    case PF_ENTER_ROOM_AND_SIT_DOWN:
        if (IKorvaline* hall = HallInterface()) {
            hall->EnterRoom(static_cast<DWORD>(ReadDecimal(argument)));
            hall->SetAutoSitDown(TRUE);
        }
        break;
    case PF_SHOW_PLAYER_CENTER:
        ShowPlayerCenterSoon(argument);
        break;
    case PF_UPDATE_FACE:
        SplitTwoValues(argument, first, second);
        if (auto* user = QueryHall<IHalvedorn>(IID_IHalvedorn, VER_IHalvedorn))
            user->UpdateFace(ReadDecimal(first.c_str()), CString(second));
        break;
    case PF_UPDATE_MONEY:
        SplitTwoValues(argument, first, second);
        if (auto* user = QueryHall<IHalvedorn>(IID_IHalvedorn, VER_IHalvedorn))
            user->UpdateMoney(ReadDecimal(first.c_str()), ReadDecimal(second.c_str()));
        break;
    case PF_UPDATE_OBJECT:
        if (auto* method = QueryHall<IHallMethod>(IID_IHallMethod, VER_IHallMethod))
            method->ConnectApplyService(static_cast<DWORD>(ReadDecimal(argument)));
        break;
    case PF_GET_TICKET:
        result = MakeWebTicket();
        break;
    case PF_CLICK_OK:
        CloseOwnMessageBox();
        break;
    case PF_CLICK_CHARGE:
        CloseOwnMessageBox();
        // The player centre's modal loop starts after the page's call has returned.
        m_bChargePending = true;
        SetTimer(kChargeTimer, 0);
        break;
    case PF_GET_DATA:
        result = m_strDataText;
        break;
    case PF_CLOSE_LEAVE_DLG:
        if (HWND parent = GetParent()) ::SendMessageA(parent, WM_CLOSE, 0, 0);
        break;
    case PF_SIGN_KNOCKOUT_GAME:
        if (IKorvaline* hall = HallInterface()) hall->RefreshMatchRow(static_cast<DWORD>(ReadDecimal(argument)));
        break;
    case PF_SHOW_URL:
        if (*argument)
            if (IKorvaline* hall = HallInterface()) hall->OpenUrl(argument, FALSE);
        break;
    default:
        break;
    }
    return result;
}

void CWebBase::ShowPlayerCenterSoon(const char* address)
{
    // One request at a time: if a page asks for address A and then for B before the timer has
    // fired, B is dropped and A is shown.
    if (m_bPlayerCenterPending || !HallInterface()) return;
    // The player centre's browser would hand any other kind of address to the shell.
    if (!IsWebAddress(address)) {
        CEventService::Message(LOG_ERROR, "hall: a page asked for the player centre on an address that is not http(s)");
        return;
    }
    m_bPlayerCenterPending = true;
    m_strPendingPlayerCenter = address;
    SetTimer(kPlayerCenterTimer, 100);
}

void CWebBase::CloseOwnMessageBox()
{
    HWND box = nullptr;
    ::EnumWindows(FindOwnMessageBox, reinterpret_cast<LPARAM>(&box));
    // SendMessageA returns only once the box has handled WM_CLOSE, so the caller goes on after
    // that.
    if (box) ::SendMessageA(box, WM_CLOSE, 0, 0);
}

LRESULT CWebBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kPlayerCenterTimer) {
        // A window timer repeats until it is killed. Killing it first keeps a message loop run
        // during the call below from getting a second tick.
        KillTimer(kPlayerCenterTimer);
        const CString address = m_strPendingPlayerCenter;
        if (IKorvaline* hall = HallInterface()) hall->ShowPlayerCenter(address);
        m_strPendingPlayerCenter.Empty();
        // Cleared only after ShowPlayerCenter has returned, so requests made while it runs are
        // still turned away.
        m_bPlayerCenterPending = false;
        return 0;
    }
    if (message == WM_TIMER && wParam == kChargeTimer) {
        KillTimer(kChargeTimer);
        if (m_bChargePending && HallInterface()) {
            // Cleared before DoModal, whose loop goes on dispatching messages; clearing it
            // afterwards would wipe out a charge request made in the meantime.
            m_bChargePending = false;
            // Declared ahead of the dialog and so destroyed after it: it covers the dialog's whole
            // life.
            CResourceSwitch use(g_hKorvaline);
            CPlayerCenterDlg dialog(nullptr);
            dialog.SetUrl(Settings.m_strRechargeUrl);
            dialog.DoModal();
        }
        return 0;
    }
    return CQexHtmlView::WindowProc(message, wParam, lParam);
}

// Enciphers, then Base64-encodes, then URL-escapes; a failure in either of the first two steps
// gives an empty string. A null text is treated as an empty one.
CString CWebBase::EncodeTicket(const char* text)
{
    const UINT length = static_cast<UINT>(std::strlen(text ? text : ""));
    BYTE* cipher = nullptr;
    const WORD cipherLength = CDataEncode::EncryptBuffer(text ? text : "", &cipher, length);
    if (cipherLength == CDataEncode::kCipherFailed || !cipher) return CString();
    // From here on each return frees the cipher buffer, with std::free.
    std::unique_ptr<BYTE, decltype(&std::free)> owned(cipher, &std::free);
    // Four characters for every three bytes begun, a line feed for each full 48 bytes (64
    // characters), and 2 spare. For 100 bytes: 136 + 2 + 2 = 140.
    const UINT base64Capacity = (cipherLength + 2) / 3 * 4 + cipherLength / 48 + 2;
    std::string base64(base64Capacity, '\0');
    const WORD written = CDataEncode::Base64Encode(cipher, cipherLength, &base64[0], base64Capacity);
    if (written == CDataEncode::kBase64NoRoom) return CString();
    base64.resize(written);
    // The line feed after the last line is dropped; the ones inside stay (escaped below).
    if (!base64.empty() && base64.back() == '\n') base64.pop_back();
    // Room for the worst case, three characters for each one (as in %2B), and a closing zero: 10
    // characters get 31 bytes.
    std::string escaped(base64.size() * 3 + 1, '\0');
    const UINT escapedLength = CDataEncode::UrlEscape(base64.c_str(), &escaped[0], static_cast<UINT>(escaped.size()));
    return CString(escaped.c_str(), static_cast<int>(escapedLength));
}

CString MakeWebTicket()
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return CString();
    // The values go in by position: high token word, low token word, user id.
    TicketPlayer who{PlayerNumber(player, UA_TOKEN_HIGH), PlayerNumber(player, UA_TOKEN_LOW),
                     static_cast<LONG>(PlayerNumber(player, UA_USERID))};
    return CWebBase::EncodeTicket(BuildTicketText(CurrentTicketTime(), &who));
}
