#include "WebBase_win.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FrameMessages.h"
#include "HallDialogs_win.h"
#include "HallPaths_win.h"
#include "MainFrame_win.h"
#include "common/DataEncode.h"
#include "hall/Korvaline.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "modules/Halvedorn.h"
#include "netkernel/EventService.h"
#include "platform/win/ResourceHandle.h"

namespace {

constexpr UINT_PTR kPlayerCenterTimer = 1;
constexpr UINT_PTR kChargeTimer = 2;
const char kMessageBoxTitle[] = "提示消息";

IKorvaline* HallInterface() { return theApp.m_KorvalineHelper.GetInterface(); }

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
    return FALSE;
}

// A local file as the browser names it.
CString FileAddress(const CString& path)
{
    CString address = "file:///" + path;
    address.Replace('\\', '/');
    return address;
}

}  // namespace

CWebBase::~CWebBase()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CWebBase::CreatePane(CWnd* parent, UINT id, const RECT& rect, BOOL visible)
{
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    return CreateEx(0, nullptr, "", style, rect, parent, id);
}

BOOL CWebBase::CreateFromControl(CWnd* dialog, UINT controlId)
{
    HWND place = dialog ? ::GetDlgItem(dialog->m_hWnd, static_cast<int>(controlId)) : nullptr;
    RECT rect{0, 0, 0, 0};
    if (place) {
        ::GetWindowRect(place, &rect);
        ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::DestroyWindow(place);
    }
    return CreatePane(dialog, controlId, rect, TRUE);
}

void CWebBase::OnInitialUpdate()
{
    Navigate(m_strStartAddress);
}

void CWebBase::Navigate(const char* address)
{
    m_strLocation = address ? address : "";
    CEventService::Message(LOG_TRACE, "hall page %u: %s", static_cast<unsigned>(::GetDlgCtrlID(m_hWnd)),
                           m_strLocation.GetString());
}

// History and loading belong to the browser the pane embeds; the pane holds none of its own.
void CWebBase::GoBack() {}
void CWebBase::GoForward() {}
void CWebBase::Refresh() { Navigate(m_strLocation); }
void CWebBase::Stop() {}

std::vector<std::string> CWebBase::OwnSites()
{
    std::vector<std::string> sites;
    auto add = [&sites](const CString& address) {
        if (!address.IsEmpty()) sites.emplace_back(address.GetString());
    };
    add(Settings.m_strWebSite);
    const CHallConfig config = HallConfig();
    for (const char* name : {"MainFrameWeb", "AddWeb", "HeCheng", "HeCheng_Ex"}) add(config.ReadProviderUrl(name));
    for (const char* name : {"SafeCenter", "SecurityPage"}) add(config.ReadPlayerCenterUrl(name, Settings.m_strWebSite));
    for (const CString* page : {&Settings.m_strIconUrl, &Settings.m_strRechargeUrl, &Settings.m_strVipUrl,
                                &Settings.m_strDepositBoxUrl})
        add(*page);
    const CString exitPage = Settings.InstallPath("exit\\index-exit.htm");
    add(exitPage);
    add(FileAddress(exitPage));
    return sites;
}

BOOL CWebBase::CallPageFunction(int id, const char* documentAddress, const char* argument, CString& result)
{
    result.Empty();
    const char* name = PageFunctionName(id);
    if (!IsPageFunctionAllowed(m_page, id)) {
        CEventService::Message(LOG_ERROR, "hall page: %s is not offered to this page", name ? name : "?");
        return FALSE;
    }
    if (!IsOwnSite(documentAddress, OwnSites())) {
        CEventService::Message(LOG_ERROR, "hall page: %s refused to %s", name, documentAddress ? documentAddress : "");
        return FALSE;
    }
    RunPageFunction(id, argument ? argument : "", result);
    return TRUE;
}

void CWebBase::RunPageFunction(int id, const char* argument, CString& result)
{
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
}

void CWebBase::ShowPlayerCenterSoon(const char* address)
{
    if (m_bPlayerCenterPending || !HallInterface()) return;
    m_bPlayerCenterPending = true;
    m_strPendingPlayerCenter = address;
    SetTimer(kPlayerCenterTimer, 100);
}

void CWebBase::CloseOwnMessageBox()
{
    HWND box = nullptr;
    ::EnumWindows(FindOwnMessageBox, reinterpret_cast<LPARAM>(&box));
    if (box) ::SendMessageA(box, WM_CLOSE, 0, 0);
}

LRESULT CWebBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kPlayerCenterTimer) {
        KillTimer(kPlayerCenterTimer);
        const CString address = m_strPendingPlayerCenter;
        if (IKorvaline* hall = HallInterface()) hall->ShowPlayerCenter(address);
        m_strPendingPlayerCenter.Empty();
        m_bPlayerCenterPending = false;
        return 0;
    }
    if (message == WM_TIMER && wParam == kChargeTimer) {
        KillTimer(kChargeTimer);
        if (m_bChargePending && HallInterface()) {
            m_bChargePending = false;
            CResourceSwitch use(g_hKorvaline);
            CPlayerCenterDlg dialog(nullptr);
            dialog.SetUrl(Settings.m_strRechargeUrl);
            dialog.DoModal();
        }
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        ::FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CString CWebBase::EncodeTicket(const char* text)
{
    const UINT length = static_cast<UINT>(std::strlen(text ? text : ""));
    BYTE* cipher = nullptr;
    const WORD cipherLength = CDataEncode::EncryptBuffer(text ? text : "", &cipher, length);
    if (cipherLength == CDataEncode::kCipherFailed || !cipher) return CString();
    std::unique_ptr<BYTE, decltype(&std::free)> owned(cipher, &std::free);
    const UINT base64Capacity = (cipherLength + 2) / 3 * 4 + cipherLength / 48 + 2;
    std::string base64(base64Capacity, '\0');
    const WORD written = CDataEncode::Base64Encode(cipher, cipherLength, &base64[0], base64Capacity);
    if (written == CDataEncode::kBase64NoRoom) return CString();
    base64.resize(written);
    // The line feed after the last line is dropped; the ones inside stay (escaped below).
    if (!base64.empty() && base64.back() == '\n') base64.pop_back();
    std::string escaped(base64.size() * 3 + 1, '\0');
    const UINT escapedLength = CDataEncode::UrlEscape(base64.c_str(), &escaped[0], static_cast<UINT>(escaped.size()));
    return CString(escaped.c_str(), static_cast<int>(escapedLength));
}

CString MakeWebTicket()
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return CString();
    TicketPlayer who{static_cast<DWORD>(player->GetValue(255)), static_cast<DWORD>(player->GetValue(254)),
                     static_cast<LONG>(player->GetValue(0))};
    return CWebBase::EncodeTicket(BuildTicketText(CurrentTicketTime(), &who));
}
