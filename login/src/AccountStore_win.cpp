// The dialog's side of the saved accounts: saving after a logon, the list at start and the
// choice of an account. The document logic is SavedAccounts.cpp.
#include <cstring>

#include "LoginPage_win.h"
#include "LogonProtocol.h"
#include "LogonDlg_win.h"
#include "SavedAccounts.h"
#include "host/Profiles.h"
#include "host/Settings.h"

namespace {

const TPasswordCodec& PasswordCodec()
{
    static const TPasswordCodec codec{DefaultSecretCodec().Protect, DefaultSecretCodec().Unprotect};
    return codec;
}

CXMLElement* LogonInfo(bool create)
{
    CXMLElement* document = Profiles["LogonInfo"];
    if (!document && create) document = Profiles.AddElement("LogonInfo");
    return document;
}

void SaveLogonInfo() { Profiles.SaveXML(Settings.DataPath("Profiles.xml"), "LogonInfo"); }

}  // namespace

void CLogonDlg::SaveAccount(const char*)
{
    if (!m_pLoginPage) return;
    CString account = m_pLoginPage->GetAccountText();
    SaveAccountEntry(LogonInfo(true), account, m_pLoginPage->IsRemember() ? m_szPassword : nullptr,
                     m_pLoginPage->IsLocked() != FALSE, PasswordCodec());
    SaveLogonInfo();
}

void CLogonDlg::LoadAccountList()
{
    std::vector<CXMLElement*> entries = ListSavedAccounts(LogonInfo(false));
    if (!entries.empty()) SetPageAccount(entries.back()->GetAttributeValue("UserName"), entries.back());
}

void CLogonDlg::SetPageAccount(const char* name, CXMLElement* entry)
{
    m_pLoginPage->SetAccountText(name);  // its change notification forgets the chosen account first
    SelectAccount(entry);
}

void CLogonDlg::SelectAccount(CXMLElement* entry)
{
    bool rewritten = false;
    CString password = ReadSavedPassword(entry, PasswordCodec(), rewritten);
    if (rewritten) SaveLogonInfo();
    std::memset(m_szPassword, 0, sizeof m_szPassword);
    if (m_pLoginPage) m_pLoginPage->SetLocked(entry && entry->GetAttribute("LockMach"));
    CopyTextField(m_szPassword, sizeof m_szPassword, password);
    m_bSettingPassword = true;
    if (m_pLoginPage) {
        m_pLoginPage->SetPasswordText(m_szPassword[0] ? "**********" : "");
        m_pLoginPage->SetRemember(m_szPassword[0] ? TRUE : FALSE);
    }
    m_bSettingPassword = false;
    m_bPasswordEdited = FALSE;
}
