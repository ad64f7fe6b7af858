/*
 * Hands an address on to one replaceable opener, the shell's by default, once it has passed the
 * check for the two web schemes.
 */
#include "WebAddress_win.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace roompanels {
namespace {

void OpenWithShell(const char* url) { ::ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL); }

SideAddressOpener g_opener = &OpenWithShell;

}  // namespace

bool IsWebAddress(const char* url)
{
    return url != nullptr && (_strnicmp(url, "http://", 7) == 0 || _strnicmp(url, "https://", 8) == 0);
}

bool OpenWebAddress(const char* url)
{
    // A null url stops here too, so an installed opener is not called with null.
    if (!IsWebAddress(url)) return false;
    g_opener(url);
    return true;
}

SideAddressOpener SetSideAddressOpener(SideAddressOpener opener)
{
    SideAddressOpener previous = g_opener;
    g_opener = opener ? opener : &OpenWithShell;
    return previous;
}

}  // namespace roompanels
