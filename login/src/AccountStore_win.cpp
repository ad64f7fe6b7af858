// The dialog's side of the saved accounts: saving after a logon, the list at start and the
// choice of an account. The document logic is SavedAccounts.cpp.
#include <cstring>

#include "AccountList_win.h"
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

}  // namespace

void CLogonDlg::SaveLogonInfo() { Profiles.SaveXML(Settings.DataPath("Profiles.xml"), "LogonInfo"); }

void CLogonDlg::SaveAccount(const char*)
{
    if (!m_pLoginPage) return;
    CString account = m_pLoginPage->GetAccountText();
    SaveAccountEntry(LogonInfo(true), account, m_pLoginPage->IsRemember() ? m_szPassword : nullptr,
                     m_pLoginPage->IsLocked() != FALSE, PasswordCodec());
    // The list shows the document again: a saved account that existed moved, and a new one
    // may have pushed out the oldest, so adding one row would show a row twice or a gone one.
    if (m_pAccountList) {
        m_pAccountList->Clear();
        for (CXMLElement* entry : ListSavedAccounts(LogonInfo(false)))
            m_pAccountList->AddAccount(entry->GetAttributeValue("UserName"), entry);
    }
    SaveLogonInfo();
}

void CLogonDlg::LoadAccountList()
{
    std::vector<CXMLElement*> entries = ListSavedAccounts(LogonInfo(false));
    if (m_pAccountList) {
        for (CXMLElement* entry : entries) m_pAccountList->AddAccount(entry->GetAttributeValue("UserName"), entry);
        m_pAccountList->SelectMostRecent();
    } else if (!entries.empty()) {
        SetPageAccount(entries.back()->GetAttributeValue("UserName"), entries.back());
    }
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
