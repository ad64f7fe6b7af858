// The dialog's side of the saved accounts: the file read at start (and an unreadable one set
// aside), saving after a logon, the list at start and the choice of an account. The document
// logic is SavedAccounts.cpp.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "AccountList_win.h"
#include "LoginPage_win.h"
#include "LogonProtocol.h"
#include "LogonDlg_win.h"
#include "SavedAccounts.h"
#include "host/Profiles.h"
#include "host/Settings.h"
#include "netkernel/EventService.h"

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

// Puts the saved-account document of the file at path into the profile store; false when the
// file does not read as one (an XML document whose root is not "LogonInfo" is none either).
bool LoadLogonInfoFile(const char* path)
{
    std::unique_ptr<CXMLElement> document(CXMLElement::FromFile(path));
    if (!document || document->GetName().CompareNoCase("LogonInfo") != 0) return false;
    Profiles.FreeXML("LogonInfo");
    Profiles.AddElement(document.release());
    return true;
}

// Up to limit bytes from the start of the file; empty when it cannot be read.
std::string ReadFileHead(const char* path, size_t limit)
{
    std::string bytes;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(limit);
    DWORD total = 0, read = 0;
    while (total < limit && ::ReadFile(file, &bytes[total], static_cast<DWORD>(limit - total), &read, nullptr) && read > 0)
        total += read;
    ::CloseHandle(file);
    bytes.resize(total);
    return bytes;
}

// A free name beside path that says the file could not be read: path + ".unreadable", then
// ".unreadable-2" and so on, so an earlier copy is never replaced. Empty when none is free.
CString SetAsideName(const CString& path)
{
    for (int n = 1; n <= 99; ++n) {
        CString name = path + ".unreadable";
        if (n > 1) name.AppendFormat("-%d", n);
        if (::GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND) return name;
    }
    return CString();
}

}  // namespace

void CLogonDlg::LoadSavedAccountFile()
{
    const CString path = Settings.DataPath("Profiles.xml");
    if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        LoadLogonInfoFile(Settings.InstallPath("Profiles.xml"));
        return;
    }
    if (LoadLogonInfoFile(path)) return;

    // The file is there but cannot be read: it is moved aside before anything is written in
    // its place, and what can be read of it whole is kept.
    const std::string head = ReadFileHead(path, kSalvageBytes);
    const CString aside = SetAsideName(path);
    if (!aside.IsEmpty() && ::MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) {
        CEventService::Message(LOG_ERROR, "login: the saved accounts %s cannot be read; the file is kept as %s",
                               path.GetString(), aside.GetString());
    } else {
        m_bKeepProfilesFile = true;
        CEventService::Message(LOG_ERROR,
                               "login: the saved accounts %s cannot be read nor set aside (system error %lu); "
                               "the file is left as it is and not written",
                               path.GetString(), static_cast<unsigned long>(::GetLastError()));
    }
    if (CXMLElement* kept = SalvageSavedAccounts(head.data(), head.size())) {
        Profiles.FreeXML("LogonInfo");
        Profiles.AddElement(kept);
        CEventService::Message(LOG_ERROR, "login: %d saved accounts read whole from it are kept",
                               static_cast<int>(ListSavedAccounts(kept).size()));
        SaveLogonInfo();
    } else {
        LoadLogonInfoFile(Settings.InstallPath("Profiles.xml"));
    }
}

void CLogonDlg::SaveLogonInfo()
{
    if (m_bKeepProfilesFile) {
        CEventService::Message(LOG_ERROR, "login: the saved accounts are not written over the unreadable file");
        return;
    }
    Profiles.SaveXML(Settings.DataPath("Profiles.xml"), "LogonInfo");
}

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
