#include <windows.h>

#include <string>

#include "Module_win.h"
#include "platform/Gbk.h"
#include "sharedviews/WebAddressOpener.h"
#include "webaddress/ShellOpen.h"

namespace sharedviews {
namespace {

// The opener a test installed in place of the shell; null: the shell.
WebAddressOpener g_opener = nullptr;

void LaunchWithOpener(const char* address, int) { g_opener(address); }

}  // namespace

HINSTANCE Module()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&Module), &module);
    return module;
}

std::string ModuleFolder(HINSTANCE module)
{
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    // The last separator on a character boundary: 0x5C may be the second byte of a character.
    int cut = -1;
    for (int pos = 0; pos < static_cast<int>(length); pos += platform::CharLength(path, static_cast<int>(length), pos))
        if (path[pos] == '\\') cut = pos;
    return cut < 0 ? std::string() : std::string(path, static_cast<size_t>(cut) + 1);
}

void OpenWebAddress(const char* url) { webaddress::OpenWithShell(url, SW_SHOW); }

}  // namespace sharedviews

// The library's copy of the address rule hands what it accepts (from the box and from the link
// labels of its control framework alike) to the opener.
WebAddressOpener SetWebAddressOpener(WebAddressOpener opener)
{
    const WebAddressOpener previous = sharedviews::g_opener;
    sharedviews::g_opener = opener;
    webaddress::SetShellLauncher(opener ? &sharedviews::LaunchWithOpener : nullptr);
    return previous;
}
