// The configuration files the hall frame and the login view read: App.config (page addresses
// and the window icon), Skin.xml (optional hall buttons), and the two .ini files (the frame's
// window state, the first-run guide's flag).
//   CHallConfig, the page-path constants, and the Windows-only icon and .ini helpers
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

// Paths of the default pages, put after the web site's address.
#define HALLPAGE_MAIN "/index/index-new.htm"
#define HALLPAGE_RIGHT "/index/index-right.htm"
#define HALLPAGE_HECHENG "/client/frame.htm?url=../hechengnew/index.php"
#define HALLPAGE_HECHENG_EX "/hechengnew/index.php"
#define HALLPAGE_SAFE_CENTER "/v2/user.htm?url=user.security.htm"
#define HALLPAGE_SECURITY "/v2/user.htm?url=user.security.phone.htm"
#define HALLPAGE_GET_PWD "/v2/user.forgot.pwd.htm"
#define HALLPAGE_MOBILE_CHECK "/v2/user.login.warn.htm"
// Default allowance service, formatted with the server host.
#define HALL_BASIC_LIVING_FORMAT "http://%s:8080/volm/schemas/"

// The folders the files lie in. Each read opens and parses its file anew and frees the
// document afterwards, so a file changed on disk is seen by the next read. Element names match
// without regard to case; the first child of a name counts.
class CHallConfig {
public:
    // installDir: where the host program and the libraries lie (App.config's icon);
    // dataDir: per-installation data (App.config's pages, OstravineSet.ini);
    // programDir: the host program's own folder (Skin.xml). No final separator needed.
    CHallConfig(const char* installDir, const char* dataDir, const char* programDir);

    // Url of Provider/name in the data folder's App.config; empty when the element or its Url
    // is missing (callers put their default in place of an empty text).
    CString ReadProviderUrl(const char* name) const;
    // The allowance address: the default formatted with serverHost, replaced by the Url of
    // Provider/BasicLiving whenever that element exists (also by an empty or missing Url).
    CString ReadBasicLivingUrl(const char* serverHost) const;
    // PlayerCenter/name: starts from the default (site + path for SafeCenter and SecurityPage,
    // empty for other names); replaced by the element's Url whenever the element exists.
    CString ReadPlayerCenterUrl(const char* name, const char* site) const;
    // A login-view page under PlayerCenter (GetPwdPage, GetMobileCheck): the element's Url
    // when it is there and not empty, else site + defaultPath.
    CString ReadLoginPageUrl(const char* name, const char* site, const char* defaultPath) const;
    // The icon attribute of the root of the install folder's file when the root is named
    // "configuration"; empty otherwise (missing, unreadable, other root, empty attribute).
    CString ReadIconFile(const char* fileName) const;
    // Skin.xml beside the program: the element's "visible" attribute read as a decimal number
    // is not 0. A missing file, element or attribute, or a null name: false.
    bool IsSkinButtonVisible(const char* name) const;

    // "<data folder>\OstravineSet.ini".
    CString WindowStateFile() const;

    const CString& InstallDir() const { return m_installDir; }
    const CString& DataDir() const { return m_dataDir; }
    const CString& ProgramDir() const { return m_programDir; }

    // folder + separator + name (a backslash on Windows).
    static CString JoinPath(const char* folder, const char* name);

private:
    CString m_installDir;
    CString m_dataDir;
    CString m_programDir;
};

#if defined(_WIN32)
#include <windows.h>

// The icon named by App.config in config's install folder, loaded from its file at its own
// size; null when there is none (callers then take their own icon resource 128). A relative
// name is taken from the current folder, as LoadImage does.
HICON LoadConfiguredIcon(const CHallConfig& config, const char* fileName);

// WindowSize/bMax of the data folder's OstravineSet.ini: true when the frame was maximised.
bool ReadWindowMaximised(const CHallConfig& config);
// Writes bMax: "1" when maximised, else "0".
bool SaveWindowState(const CHallConfig& config, bool maximised);

// OstraGuideSetting/doRunFirst of "OstraGuideSetting.ini" in the Windows folder (the file is
// named without a folder, so the private-profile functions put it there); default 1.
int ReadGuideRunFirst();
bool WriteGuideRunFirst(int value);
#endif
