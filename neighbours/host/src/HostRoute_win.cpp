// The program's export through which its service engine learns the proxy and server of the
// settings (see tagHostRoute).
#include <windows.h>

#include <cstring>

#include "host/HostEngine.h"
#include "host/Settings.h"

namespace {

void CopyText(char* buffer, size_t size, const char* text)
{
    std::strncpy(buffer, text ? text : "", size - 1);
    buffer[size - 1] = '\0';
}

}  // namespace

extern "C" __declspec(dllexport) BOOL OstravineGetRoute(tagHostRoute* route)
{
    if (!route) return FALSE;
    std::memset(route, 0, sizeof *route);
    route->cbProxyType = Settings.m_cbProxyType;
    CopyText(route->szProxyHost, sizeof route->szProxyHost, Settings.m_strProxyHost);
    route->wProxyPort = Settings.m_wProxyPort;
    CopyText(route->szProxyUser, sizeof route->szProxyUser, Settings.m_strProxyUser);
    CopyText(route->szProxyPassword, sizeof route->szProxyPassword, Settings.m_strProxyPassword);
    CopyText(route->szServerHost, sizeof route->szServerHost, Settings.m_strServerHost);
    route->wServerPort = Settings.m_wServerPort;
    return TRUE;
}
