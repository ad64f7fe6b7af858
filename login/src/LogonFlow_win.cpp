// The logon attempt of the login dialog: input check, engine start, connect, request, reply,
// the result texts and cancel. User-interface thread only.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LoginPage_win.h"
#include "LogonDlg_win.h"
#include "LogonLink_win.h"
#include "LogonProtocol.h"
#include "common/Packet.h"
#include "common/WinFileInfo.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Profiles.h"
#include "host/Settings.h"
#include "hostlink/PlayerValues.h"
#include "hostlink/PlayerWriter_win.h"
#include "netkernel/Connection.h"
#include "netkernel/EventService.h"

extern HINSTANCE g_hTessamond;

namespace {

const char kApology[] = "非常抱歉，您的登录过程发生异常，请稍后再试，谢谢！";
const char kConnectFailed[] = "非常抱歉，连接服务器失败，请检查您的网络设置是否正常！";

// The Text of the Diction.xml entry for code in group ("Sys" or "Logon"); empty when none.
CString DictionText(const char* group, DWORD code)
{
    CXMLElement* section = Profiles.SeekXML("Diction", "Keyword", group);
    char key[16];
    std::snprintf(key, sizeof key, "%i", static_cast<int>(code));
    CXMLElement* entry = section ? Profiles.LookupKey(section, key) : nullptr;
    return entry ? entry->GetAttributeValue("Text", "") : CString();
}

// Every player object goes: an attempt starts, and a cancelled or refused one ends, with
// nobody logged in.
void RemoveEveryPlayer()
{
    while (IGameObject* player = PlayerManager.GetFirst())
        if (!PlayerManager.RemoveObject(PlayerNumber(player, UA_USERID))) break;
}

// Reads an attribute packet with the login view's ids and writes it into one player object, on
// the dialog's thread (the host link's writer refuses any other).
void WriteAttributePacket(HWND dialog, IGameObject* player, const std::string& body)
{
    TPlayerValues values;
    ReadPlayerValues(reinterpret_cast<const BYTE*>(body.data()), body.size(), kLogonAttributeTable, values);
    WritePlayerValues(dialog, player, values);
}

DWORD LibraryClientVersion()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(g_hTessamond, path, MAX_PATH);
    CWinFileInfo info;
    DWORD ms = 0, ls = 0;
    if (!info.OpenWinFile(path) || !info.GetProductVersion(ms, ls)) return 0;
    return MakeClientVersion(ms, ls);
}

}  // namespace

void CLogonDlg::StartLogon(bool web, const char* account, const char* password)
{
    if (m_bAttemptRunning) return;
    // A dialog logon after a web one must not be sent (or left unsaved) as a web logon.
    m_nLogonMode = web ? LOGON_MODE_WEB : LOGON_MODE_DIALOG;
    if (web) {
        CopyTextField(m_szAccount, sizeof m_szAccount, account);
        CopyTextField(m_szPassword, sizeof m_szPassword, password);
    }
    if (!ValidateLogonInput()) return;
    ApplyService().SetTarget(m_hWnd);
    if (!ApplyService().StartService()) {
        ShowLogonMessage("游戏服务引擎驱动失败，请重新安装游戏大厅！", 0, MB_ICONINFORMATION);
        return;
    }
    m_bAttemptRunning = true;
    m_nRequestsSent = 0;
    EnableLoginPage(FALSE);
    // Nothing of an earlier attempt (or of the user before a switch of account) is left to
    // pass for this attempt's user.
    RemoveEveryPlayer();
    m_dwReplyUser = 0;
    m_heldValues.Reset();
    ConnectLogonServer();
}

BOOL CLogonDlg::ValidateLogonInput()
{
    auto fail = [this](const char* text, bool focusPassword) {
        ShowLogonMessage(text, 0, MB_ICONINFORMATION);
        if (m_pLoginPage) m_pLoginPage->FocusEdit(focusPassword ? FALSE : TRUE);
        return FALSE;
    };
    if (m_nLogonMode != LOGON_MODE_DIALOG && m_nLogonMode != LOGON_MODE_WEB)
        return fail("登录模式无效，请重新选择帐号登录！", false);
    if (m_nLogonMode == LOGON_MODE_WEB) {
        m_bPasswordEdited = FALSE;
        m_pLoginPage->SetAgreed(TRUE);
    } else {
        CopyTextField(m_szAccount, sizeof m_szAccount, m_pLoginPage->GetAccountText());
    }
    if (m_szAccount[0] == '\0') return fail("用户名不能为空，请重新输入用户名！", false);
    bool passwordRead = false;
    if (m_bPasswordEdited) {
        m_bPasswordEdited = FALSE;
        // The shadow holds what the player meant: substituted keys turned back, pasted and
        // soft-keyboard characters as they are.
        CopyTextField(m_szPassword, sizeof m_szPassword, m_passwordShadow.Text().c_str());
        passwordRead = true;
    }
    if (m_szPassword[0] == '\0') return fail("登录密码不能为空，请重新输入登录密码！", passwordRead);
    if (!m_pLoginPage->IsAgreed())
        return fail("尊敬的用户，您需要阅读并同意用户协议才能登录游戏。请您勾选“同意条款”，表示您已阅读并同意用户协议", true);
    return TRUE;
}

BOOL CLogonDlg::ConnectLogonServer()
{
    DWORD address = CConnection::TranslateAddr(Settings.m_strServerHost);
    BOOL connected = address != INADDR_NONE && ApplyService().ConnectWithEvent(address, Settings.m_wServerPort, LOGON_SOCKET_ID);
    if (connected) return TRUE;
    char text[255];
    std::snprintf(text, sizeof text, "连接服务器错误，请检查网络，或联系网络管理员！错误代码：%i", ::WSAGetLastError());
    ShowLogonMessage(text, 0, MB_ICONINFORMATION);
    PostMessage(WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

void CLogonDlg::SendLogonRequest()
{
    ++m_nRequestsSent;  // asked for, by the connect or by a verification page
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    if (!engine || !m_pLoginPage) return;
    tagPacketHeader header{};
    header.dwCommand = CMD_LOGON_REQUEST;
    CPacket* packet = nullptr;
    if (!engine->CreatePacket(&packet, header) || !packet) return;
    BYTE adapters[16] = {};
    GetAdapterAddresses(adapters, sizeof adapters);
    tagLogonRequest request;
    BuildLogonRequest(request, m_nLogonMode, m_pLoginPage->IsLocked() != FALSE, m_szAccount, m_szPassword, adapters,
                      LibraryClientVersion());
    if (!packet->WriteValue(&request, sizeof request)) {
        packet->Release();
        return;
    }
    ApplyService().SendPacket(packet, LOGON_SOCKET_ID);
    CEventService::CreateEventA(EVENT_LOGON_REPLY, LOGON_SOCKET_ID, LogonEventCallback, LOGON_EVENT_MS,
                                reinterpret_cast<DWORD_PTR>(m_hWnd));
}

void CLogonDlg::OnLogonReply(const BYTE* body, size_t size)
{
    if (size < sizeof(tagLogonReply)) return;
    tagLogonReply reply;
    std::memcpy(&reply, body, sizeof reply);
    if (IsAcceptedResult(reply.dwResult)) {
        ULONGLONG token = 0;
        // A token that is not 16 hexadecimal digits is no logon: the reply is ignored like a
        // short one, and the reply event times out.
        if (!ParseLogonToken(reply.szToken, token)) {
            CEventService::Message(LOG_ERROR, "logon reply with a malformed token ignored");
            return;
        }
        // The reply names the user; the object of an earlier accepted reply of this attempt
        // (a verification answered for someone else) goes.
        if (m_dwReplyUser && m_dwReplyUser != reply.dwUserID) PlayerManager.RemoveObject(m_dwReplyUser);
        IGameObject* player = PlayerManager.FindObject(reply.dwUserID);
        if (!player) player = PlayerManager.CreateObject(reply.dwUserID);
        size_t dropped = 0;
        const std::vector<std::string> held = m_heldValues.Accept(reply.dwUserID, dropped);
        if (dropped)
            CEventService::Message(LOG_ERROR, "logon: %u attribute packets for other users than %u dropped",
                                   static_cast<unsigned>(dropped), static_cast<unsigned>(reply.dwUserID));
        if (player) {
            for (const std::string& body : held) WriteAttributePacket(m_hWnd, player, body);
            player->SetValue(UA_TOKEN_LOW, static_cast<DWORD>(token & 0xFFFFFFFFu));
            player->SetValue(UA_TOKEN_HIGH, static_cast<DWORD>(token >> 32));
            player->SetValue(UA_PASSWORD, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(nullptr, m_szPassword)));
        }
        m_dwReplyUser = reply.dwUserID;
    }
    CEventService::ResetEvent(EVENT_LOGON_REPLY, LOGON_SOCKET_ID, reply.dwResult, 0);
}

void CLogonDlg::OnPlayerValues(const std::string& body)
{
    if (!m_bAttemptRunning) {
        CEventService::Message(LOG_ERROR, "logon: attribute packet outside an attempt dropped");
        return;
    }
    DWORD user = 0;
    switch (m_heldValues.Offer(reinterpret_cast<const BYTE*>(body.data()), body.size(), user)) {
    case CHeldPlayerValues::Verdict::Take:
        if (IGameObject* player = PlayerManager.FindObject(user)) WriteAttributePacket(m_hWnd, player, body);
        break;
    case CHeldPlayerValues::Verdict::OtherUser:
        CEventService::Message(LOG_ERROR, "logon: attribute packet for user %u dropped: the logon is user %u's",
                               static_cast<unsigned>(user), static_cast<unsigned>(m_heldValues.User()));
        break;
    case CHeldPlayerValues::Verdict::NoUser:
        CEventService::Message(LOG_ERROR, "logon: attribute packet without a user dropped");
        break;
    case CHeldPlayerValues::Verdict::Held:
        break;
    }
}

void CLogonDlg::OnLogonEvent(WORD kind, DWORD result)
{
    if (!m_bAttemptRunning) return;  // a late event of an attempt already cancelled
    CString text = DictionText(kind == EVENT_CONNECT ? "Sys" : "Logon", result);
    TLogonStep step = DecideLogonStep(kind, result, !text.IsEmpty());
    if (step.removePlayer && m_dwReplyUser) PlayerManager.RemoveObject(m_dwReplyUser);
    switch (step.show) {
    case TLogonStep::ShowText:
        ShowLogonMessage(text, 0, MB_ICONINFORMATION);
        break;
    case TLogonStep::ShowConnectFailure:
        ShowLogonMessage(kConnectFailed, 0, MB_ICONINFORMATION);
        break;
    case TLogonStep::ShowApology:
        ShowLogonMessage(kApology, 10, MB_ICONINFORMATION);
        break;
    default:
        break;
    }
    if (step.next == TLogonStep::Cancel) PostMessage(WM_COMMAND, IDCANCEL, 0);
    if (step.next == TLogonStep::Succeed) PostMessage(WM_LOGON_SUCCEEDED, 0, 0);
    if (step.next == TLogonStep::MobileCheck) RunMobileCheck();
}

void CLogonDlg::OnLogonSucceeded()
{
    if (!m_bAttemptRunning) return;
    if (m_nLogonMode != LOGON_MODE_WEB) SaveAccount("UserName");
    m_bLoggedOn = 1;
    m_bAttemptRunning = false;
    m_heldValues.Reset();
    ApplyService().SetTarget(nullptr);
    CloseShadow();
    CDialog::OnOK();
}

BOOL CLogonDlg::CancelAttempt()
{
    if (!m_bAttemptRunning && !theApp.m_EngineHelper.GetInterface()) return FALSE;
    CEventService::ResetEvent(EVENT_CONNECT, LOGON_SOCKET_ID);
    CEventService::ResetEvent(EVENT_LOGON_REPLY, LOGON_SOCKET_ID);
    ApplyService().CloseSocket(LOGON_SOCKET_ID);
    EnableLoginPage(TRUE);
    ApplyService().StopService();
    ApplyService().SetTarget(nullptr);
    // A reply may have filled the player object (a verification closed unfinished, an accepted
    // result without a text): an attempt that ends here leaves nobody logged in.
    if (m_bAttemptRunning) RemoveEveryPlayer();
    m_bAttemptRunning = false;
    m_dwReplyUser = 0;
    m_heldValues.Reset();
    return TRUE;
}

void CLogonDlg::EnableLoginPage(BOOL enable)
{
    if (m_pLoginPage) m_pLoginPage->Enable(enable);
    // With both edits disabled nothing would hold the focus, and Esc would reach the dialog
    // only as a system key: the dialog keeps the focus itself, so Esc still cancels.
    if (!enable && m_hWnd) ::SetFocus(m_hWnd);
}

bool CLogonDlg::HandleLogonMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LOGON_REPLY: {
        std::unique_ptr<BYTE[]> body(reinterpret_cast<BYTE*>(lParam));
        if (m_bAttemptRunning && body) OnLogonReply(body.get(), sizeof(tagLogonReply));
        return true;
    }
    case WM_LOGON_VALUES: {
        std::unique_ptr<std::string> body(reinterpret_cast<std::string*>(lParam));
        if (body) OnPlayerValues(*body);
        return true;
    }
    case WM_LOGON_EVENT:
        OnLogonEvent(LOWORD(wParam), static_cast<DWORD>(lParam));
        return true;
    case WM_LOGON_SUCCEEDED:
        OnLogonSucceeded();
        return true;
    case WM_REGISTER_INFO:
        if (auto* account = reinterpret_cast<CString*>(wParam)) m_pLoginPage->SetAccountText(*account);
        m_pLoginPage->SetPasswordText("");
        return true;
    case WM_WEB_LOGON: {
        auto* account = reinterpret_cast<CString*>(wParam);
        auto* password = reinterpret_cast<CString*>(lParam);
        StartLogon(true, account ? account->GetString() : "", password ? password->GetString() : "");
        return true;
    }
    default:
        return false;
    }
}
