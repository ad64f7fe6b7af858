/*
 * Gives login web pages a handful of functions they can call and turns each call into a request to
 * the dialog's owner, a ticket string, or the closing of the hosting dialog. A page's result goes
 * to the owner first, and only then is the parent window told to close. The list of sites for
 * these views is built separately from the settings.
 */
#include "WebBase_win.h"

#include "common/DataEncode.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "toolkit/HallConfig.h"
#include "toolkit/TicketEncoder.h"

CWebBase::CWebBase(IWebPageOwner* owner) : CQexHtmlView(true, true), m_pOwner(owner)
{
    // The number after each name is how many arguments its lambda reads, and only getTicket
    // returns more than an empty string. Inserting a function between these would shift the ids of
    // those after it.
    AddPageFunction("closeWindow", 0, false, [this](const std::vector<CString>&) {
        CloseWindow();
        return CString();
    });
    AddPageFunction("getRegisterInfo", 1, false, [this](const std::vector<CString>& args) {
        GetRegisterInfo(args[0]);
        return CString();
    });
    AddPageFunction("getTicket", 0, true, [this](const std::vector<CString>&) { return GetTicket(); });
    AddPageFunction("onLoginSuccess", 2, false, [this](const std::vector<CString>& args) {
        OnLoginSuccess(args[0], args[1]);
        return CString();
    });
    AddPageFunction("getMobileCheck", 0, false, [this](const std::vector<CString>&) {
        GetMobileCheck();
        return CString();
    });
}

void CWebBase::OnInitialUpdate()
{
    // The address is read here, so SetStartAddress must run before the view is created.
    SetContextMenuMode(3);
    Navigate(m_strStartAddress);
}

void CWebBase::CloseWindow()
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent) ::SendMessageA(parent, WM_CLOSE, 0, 0);
}

void CWebBase::GetRegisterInfo(const char* account)
{
    // The owner is told while the dialog is still open; a null account reaches it as an empty
    // string.
    if (m_pOwner) m_pOwner->OnPageRegistered(account ? account : "");
    CloseWindow();
}

CString CWebBase::GetTicket()
{
    IGameObject* player = PlayerManager.GetFirst();
    const TicketPlayer who{PlayerNumber(player, UA_TOKEN_HIGH), PlayerNumber(player, UA_TOKEN_LOW),
                           static_cast<LONG>(PlayerNumber(player, UA_USERID))};
    return EncodeTicket(BuildTicketText(CurrentTicketTime(), player ? &who : nullptr));
}

void CWebBase::OnLoginSuccess(const char* account, const char* password)
{
    if (m_pOwner) m_pOwner->OnPageLogon(account ? account : "", password ? password : "");
    CloseWindow();
}

void CWebBase::GetMobileCheck()
{
    if (m_pOwner) m_pOwner->OnPageMobileCheck();
    CloseWindow();
}

void SetLoginSites()
{
    CSiteAllowList sites;
    auto add = [&sites](const CString& address) {
        if (!address.IsEmpty()) sites.Add(address);
    };
    const CHallConfig config(Settings.m_strInstallDir, Settings.m_strDataDir, Settings.m_strInstallDir);
    add(Settings.m_strWebSite);
    add(Settings.m_strRegisterUrl);
    // The same keys and defaults as in GetPwdPageUrl and GetMobileCheckUrl; change them together,
    // or a dialog may open an address this list lacks.
    add(config.ReadLoginPageUrl("GetPwdPage", Settings.m_strWebSite, HALLPAGE_GET_PWD));
    add(config.ReadLoginPageUrl("GetMobileCheck", Settings.m_strWebSite, HALLPAGE_MOBILE_CHECK));
    CQexHtmlView::SetTrustedSites(sites);
}
