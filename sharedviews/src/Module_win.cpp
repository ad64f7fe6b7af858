#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "Module_win.h"
#include "platform/Gbk.h"
#include "sharedviews/WebAddressOpener.h"
#include "ui/UILabel.h"

namespace sharedviews {
namespace {

void OpenWithShell(const char* url) { ::ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOW); }

WebAddressOpener g_opener = &OpenWithShell;

bool IsWebAddress(const char* url)
{
    return url && (_strnicmp(url, "http://", 7) == 0 || _strnicmp(url, "https://", 8) == 0);
}

// The link labels of this library's control framework open through the same opener.
void OpenFromLabel(const char* url) { OpenWebAddress(url); }

struct LabelOpenerInstaller {
    LabelOpenerInstaller() { CLabelUI::s_openLink = &OpenFromLabel; }
} g_labelOpener;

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

void OpenWebAddress(const char* url)
{
    if (IsWebAddress(url) && g_opener) g_opener(url);
}

}  // namespace sharedviews

WebAddressOpener SetWebAddressOpener(WebAddressOpener opener)
{
    WebAddressOpener previous = sharedviews::g_opener;
    sharedviews::g_opener = opener ? opener : &sharedviews::OpenWithShell;
    return previous;
}
