// The settings record and its XML file.
#include "host/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "ReplaceFile.h"
#include "common/Log.h"
#include "common/XML.h"

CSettings Settings;

namespace {

// The attribute of the named child of root, when both exist.
bool ReadText(const CXMLElement* root, const char* element, const char* name, CString& value)
{
    const CXMLElement* child = root->GetElementByName(element);
    const CXMLAttribute* attribute = child ? child->GetAttribute(name) : nullptr;
    if (!attribute) return false;
    value = attribute->GetValue();
    return true;
}

void ReadInto(const CXMLElement* root, const char* element, const char* name, CString& field)
{
    CString value;
    if (ReadText(root, element, name, value)) field = value;
}

// Reads a decimal number up to limit into field; anything else keeps the field.
template <typename T>
void ReadNumber(const CXMLElement* root, const char* element, const char* name, unsigned long limit, T& field)
{
    CString value;
    if (!ReadText(root, element, name, value) || value.IsEmpty()) return;
    const char* text = value;
    if (*text < '0' || *text > '9') return;
    char* end = nullptr;
    errno = 0;
    unsigned long number = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || number > limit) return;
    field = static_cast<T>(number);
}

// A printf format that takes at most one text and nothing else: "%%" and one "%s" are the
// only conversions.
bool IsFormatOfOneText(const char* format)
{
    int texts = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (*p != 's' || ++texts > 1) return false;
    }
    return true;
}

bool IsAbsolutePath(const CString& path)
{
    if (path.GetLength() >= 2 && path[1] == ':') return true;
    return !path.IsEmpty() && (path[0] == '\\' || path[0] == '/');
}

CString Joined(const CString& folder, const char* name)
{
    CString path = folder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
    path += name ? name : "";
    return path;
}

CString WithoutFinalSeparator(CString path)
{
    while (path.GetLength() > 1 && (path[path.GetLength() - 1] == '\\' || path[path.GetLength() - 1] == '/'))
        path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

CSettings::CSettings()
{
    Reset();
}

void CSettings::Reset()
{
    CString installDir = m_strInstallDir;
    m_strTitle = "游戏大厅";
    m_strSiteUrl = "http://127.0.0.1:8080/%s";
    m_strInstallDir = installDir;
    m_strDataDir = installDir;
    m_bSkipUpdates = FALSE;
    m_strServerHost = "127.0.0.1";
    m_wServerPort = 9100;
    m_cbProxyType = 0;
    m_wProxyPort = 0;
    m_strProxyHost.Empty();
    m_strProxyUser.Empty();
    m_strProxyPassword.Empty();
    m_strImage1Name = "LoginImage1.png";
    m_strImage1Url.Empty();
    m_strImage2Name = "LoginImage2.png";
    m_strImage2Url.Empty();
    m_strRegisterUrl.Empty();
    m_strIconUrl.Empty();
    m_strRechargeUrl.Empty();
    m_strVipUrl.Empty();
    m_strDepositBoxUrl.Empty();
    for (CString& part : m_strUpdateParts) part.Empty();
}

CString CSettings::GetUpdateAddress() const
{
    return m_strUpdateParts[0] + m_strUpdateParts[1] + m_strUpdateParts[2];
}

BOOL CSettings::FromXML(const CXMLElement* root, const SecretCodec& codec)
{
    if (!root || !root->IsNamed("Settings")) return FALSE;

    ReadInto(root, "Hall", "Title", m_strTitle);
    CString site;
    if (ReadText(root, "Hall", "Site", site)) {
        // The hall formats it with the web ticket: anything but that one text would be read
        // from arguments that are not there.
        if (IsFormatOfOneText(site))
            m_strSiteUrl = site;
        else
            CCommonLog::Write(LogLevel::Error, "settings: the site address is not a format of one %s; the default is kept");
    }
    CString dataDir;
    if (ReadText(root, "Hall", "DataDir", dataDir) && !dataDir.IsEmpty())
        m_strDataDir = WithoutFinalSeparator(IsAbsolutePath(dataDir) ? dataDir : Joined(m_strInstallDir, dataDir));
    ReadNumber(root, "Hall", "SkipUpdates", 1, m_bSkipUpdates);

    ReadInto(root, "Server", "Host", m_strServerHost);
    ReadNumber(root, "Server", "Port", 0xFFFF, m_wServerPort);

    ReadNumber(root, "Proxy", "Type", 0xFF, m_cbProxyType);
    ReadInto(root, "Proxy", "Host", m_strProxyHost);
    ReadNumber(root, "Proxy", "Port", 0xFFFF, m_wProxyPort);
    ReadInto(root, "Proxy", "User", m_strProxyUser);
    CString stored;
    if (ReadText(root, "Proxy", "Password", stored) && !stored.IsEmpty()) {
        CString clear;
        if (codec.Unprotect && codec.Unprotect(stored, clear)) {
            m_strProxyPassword = clear;
        } else {
            m_strProxyPassword.Empty();
            CCommonLog::Write(LogLevel::Error, "settings: the proxy password cannot be opened by this user; it is left empty");
        }
    }

    ReadInto(root, "LoginImage1", "Name", m_strImage1Name);
    ReadInto(root, "LoginImage1", "Url", m_strImage1Url);
    ReadInto(root, "LoginImage2", "Name", m_strImage2Name);
    ReadInto(root, "LoginImage2", "Url", m_strImage2Url);

    ReadInto(root, "Pages", "Register", m_strRegisterUrl);
    ReadInto(root, "Pages", "Icon", m_strIconUrl);
    ReadInto(root, "Pages", "Recharge", m_strRechargeUrl);
    ReadInto(root, "Pages", "Vip", m_strVipUrl);
    ReadInto(root, "Pages", "DepositBox", m_strDepositBoxUrl);

    ReadInto(root, "Update", "Part1", m_strUpdateParts[0]);
    ReadInto(root, "Update", "Part2", m_strUpdateParts[1]);
    ReadInto(root, "Update", "Part3", m_strUpdateParts[2]);
    return TRUE;
}

CXMLElement* CSettings::ToXML(const SecretCodec& codec) const
{
    CString storedPassword;
    if (!m_strProxyPassword.IsEmpty() && (!codec.Protect || !codec.Protect(m_strProxyPassword, storedPassword)))
        return nullptr;

    std::unique_ptr<CXMLElement> root(new CXMLElement(nullptr, "Settings"));
    CString number;
    CXMLElement* hall = root->AddElement("Hall");
    hall->AddAttribute("Title", m_strTitle);
    hall->AddAttribute("Site", m_strSiteUrl);
    hall->AddAttribute("DataDir", m_strDataDir);
    hall->AddAttribute("SkipUpdates", m_bSkipUpdates ? "1" : "0");

    CXMLElement* server = root->AddElement("Server");
    server->AddAttribute("Host", m_strServerHost);
    number.Format("%u", static_cast<unsigned>(m_wServerPort));
    server->AddAttribute("Port", number);

    CXMLElement* proxy = root->AddElement("Proxy");
    number.Format("%u", static_cast<unsigned>(m_cbProxyType));
    proxy->AddAttribute("Type", number);
    proxy->AddAttribute("Host", m_strProxyHost);
    number.Format("%u", static_cast<unsigned>(m_wProxyPort));
    proxy->AddAttribute("Port", number);
    proxy->AddAttribute("User", m_strProxyUser);
    proxy->AddAttribute("Password", storedPassword);

    CXMLElement* image1 = root->AddElement("LoginImage1");
    image1->AddAttribute("Name", m_strImage1Name);
    image1->AddAttribute("Url", m_strImage1Url);
    CXMLElement* image2 = root->AddElement("LoginImage2");
    image2->AddAttribute("Name", m_strImage2Name);
    image2->AddAttribute("Url", m_strImage2Url);

    CXMLElement* pages = root->AddElement("Pages");
    pages->AddAttribute("Register", m_strRegisterUrl);
    pages->AddAttribute("Icon", m_strIconUrl);
    pages->AddAttribute("Recharge", m_strRechargeUrl);
    pages->AddAttribute("Vip", m_strVipUrl);
    pages->AddAttribute("DepositBox", m_strDepositBoxUrl);

    CXMLElement* update = root->AddElement("Update");
    update->AddAttribute("Part1", m_strUpdateParts[0]);
    update->AddAttribute("Part2", m_strUpdateParts[1]);
    update->AddAttribute("Part3", m_strUpdateParts[2]);
    return root.release();
}

BOOL CSettings::LoadFile(const char* path, const SecretCodec& codec)
{
    Reset();
    std::unique_ptr<CXMLElement> root(CXMLElement::FromFile(path, FALSE));
    return root && FromXML(root.get(), codec);
}

BOOL CSettings::SaveFile(const char* path, const SecretCodec& codec) const
{
    std::unique_ptr<CXMLElement> root(ToXML(codec));
    if (!root) return FALSE;
    CString text = root->ToString(TRUE, TRUE);
    return host::WriteFileReplacing(path, text.GetString(), static_cast<size_t>(text.GetLength()));
}

CString CSettings::InstallPath(const char* name) const
{
    return Joined(m_strInstallDir, name);
}

CString CSettings::DataPath(const char* name) const
{
    return Joined(m_strDataDir, name);
}
