/*
 * Finds the running program's folder and builds from it, and from the host's settings, the hall's
 * configuration and page addresses.
 */
#include "HallPaths_win.h"

#include <windows.h>

#include <vector>

#include "host/Settings.h"

CString ProgramFolder()
{
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return CString(".");
        if (n < path.size()) break;
        // A full buffer means the path was cut, so it doubles from 260 until the path fits; at
        // 33280 it gives up and returns the current folder.
        if (path.size() >= 32768) return CString(".");
        path.resize(path.size() * 2);
    }
    CString full(path.data());
    const int slash = full.ReverseFind('\\');
    return slash < 0 ? CString(".") : full.Left(slash);
}

CHallConfig HallConfig()
{
    return CHallConfig(Settings.m_strInstallDir, Settings.m_strDataDir, ProgramFolder());
}

CString ProviderPage(const CHallConfig& config, const char* name, const char* defaultPath)
{
    CString page = config.ReadProviderUrl(name);
    if (page.IsEmpty()) page = Settings.m_strWebSite + defaultPath;
    return page;
}
