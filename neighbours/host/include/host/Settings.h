// CSettings: the host's settings record, read from "Settings.xml" beside the program;
// SecretCodec: how the file keeps its secrets.
#pragma once

#include "host/HostApi.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CXMLElement;

// Turns a secret (the proxy password) into the form the settings file stores and back. The
// program uses the system's per-user protection (DPAPI) with the result as hexadecimal text;
// DefaultSecretCodec gives it.
struct SecretCodec {
    // FALSE when the text cannot be protected; nothing is stored then.
    BOOL (*Protect)(const char* clear, CString& stored);
    // FALSE when the stored form cannot be opened (another user's, damaged).
    BOOL (*Unprotect)(const char* stored, CString& clear);
};

// The settings file, an XML document (element and attribute names without regard to case):
//
//   <Settings>
//     <Hall Title="..." Site="http://.../%s" WebSite="http://..." WebApi="http://..." DataDir="Data"
//           SkipUpdates="0"/>
//     <Server Host="127.0.0.1" Port="9100"/>
//     <Proxy Type="0" Host="" Port="0" User="" Password="(protected, hexadecimal)"/>
//     <LoginImage1 Name="login1.png" Url="http://..."/>
//     <LoginImage2 Name="login2.png" Url="http://..."/>
//     <Pages Register="..." Icon="..." Recharge="..." Vip="..." DepositBox="..."/>
//     <Update Part1="http://host" Part2="/update" Part3="/check.php"/>
//   </Settings>
//
// A missing file, element or attribute keeps the default. A value that cannot mean its setting
// keeps the default too: a number that does not read or is out of its range (ports 1 to 65535,
// the proxy port 0 to 65535, proxy types 0 to 2, SkipUpdates 0 or 1), a site address that is not
// a format of at most one %s (a literal percent sign is written %%). DataDir is taken relative to
// the install folder unless it is absolute; the install folder is the program's own and is not
// read. Every such problem, and every element or attribute that no setting reads, is logged
// (common/Log.h) with the file, the element, the value and what is used instead.
class OSTRAVINE_API CSettings {
public:
    CSettings();

    CString m_strTitle;           // window title of the login dialog and the hall
    CString m_strSiteUrl;         // the web site's address, one %s for the web ticket
    CString m_strWebSite;         // the web site's base (scheme, host, port) before default page paths
    CString m_strWebApi;          // the base of the web APIs (match rows and the like)
    CString m_strInstallDir;      // folder of the program and the libraries, no final backslash
    CString m_strDataDir;         // folder of per-installation data, no final backslash
    BOOL m_bSkipUpdates;          // installed games are not offered updates
    CString m_strServerHost;      // logon and apply-service server
    WORD m_wServerPort;
    BYTE m_cbProxyType;           // 0 none, 1 HTTP CONNECT, 2 SOCKS5
    WORD m_wProxyPort;
    CString m_strProxyHost;
    CString m_strProxyUser;
    CString m_strProxyPassword;   // clear in memory only; protected in the file
    CString m_strImage1Name;      // login image 1: file name in the data folder, and its address
    CString m_strImage1Url;
    CString m_strImage2Name;      // login image 2
    CString m_strImage2Url;
    CString m_strQrImageName;     // the QR page's code image (none when the name is empty)
    CString m_strQrImageUrl;
    CString m_strRegisterUrl;     // player-centre pages
    CString m_strIconUrl;
    CString m_strRechargeUrl;
    CString m_strVipUrl;
    CString m_strDepositBoxUrl;
    CString m_strUpdateParts[3];  // update check address, joined in this order

    // The largest settings file read; far more than a real one holds.
    enum { maxFileBytes = 1 << 20 };

    // Back to the defaults; the install folder is kept.
    void Reset();
    // The three update-address parts joined.
    CString GetUpdateAddress() const;

    // Reads the record from a settings document (its root element). Returns FALSE, leaving
    // the record as it was, for a root not named "Settings". A protected password that does
    // not open leaves the password empty. Problems are logged as above.
    BOOL FromXML(const CXMLElement* root, const SecretCodec& codec);
    // A new settings document of the record (the caller deletes it); null when the password
    // cannot be protected, so a clear password is never written.
    CXMLElement* ToXML(const SecretCodec& codec) const;

    // Reset, then FromXML of the file at path; FALSE (with the defaults, and a log line saying
    // which) when the file is missing, cannot be read, is larger than maxFileBytes, is not
    // well-formed XML or is not a settings document.
    BOOL LoadFile(const char* path, const SecretCodec& codec);
    // Writes the file; FALSE when it cannot (the old file is then left as it was).
    BOOL SaveFile(const char* path, const SecretCodec& codec) const;

    // The install folder with a backslash and name appended.
    CString InstallPath(const char* name) const;
    // The data folder with a backslash and name appended.
    CString DataPath(const char* name) const;
};

#if defined(_WIN32)
// DPAPI protection for the current user (CryptProtectData), as hexadecimal text.
OSTRAVINE_API const SecretCodec& DefaultSecretCodec();
#endif

// The host's settings record.
extern OSTRAVINE_API CSettings Settings;
