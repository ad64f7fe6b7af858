/*
 * Finds the settings file from the running program's path and reads each host on its own, so one
 * missing key falls back to its default without affecting the other.
 */
#include "ProbeSettings_win.h"

#include <windows.h>

#include <vector>

#include "platform/CodePage.h"

namespace graphicsprobe {

const char kDefaultApiHost[] = "client.merrowtide.com";
const char kDefaultWebHost[] = "www.merrowtide.com";

namespace {

CString ReadSetting(const std::wstring& file, const wchar_t* key, const char* fallback)
{
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(L"Service", key, L"", value, 1024, file.c_str());
    CString text(platform::WideToMultiByte(CP_ACP, value, wcslen(value)).c_str());
    // Trimming comes before the empty test, so a value of blanks alone also gives the fallback.
    text.Trim();
    return text.IsEmpty() ? CString(fallback) : text;
}

}  // namespace

std::wstring ProgramPath()
{
    std::vector<wchar_t> path(MAX_PATH);
    while (path.size() <= 32768) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            break;
        // A length equal to the buffer size means the path was cut, so the buffer doubles, from
        // 260 to 520 characters and on.
        if (length < path.size())
            return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
    return std::wstring();
}

ProbeSettings LoadProbeSettings()
{
    std::wstring file = ProgramPath();
    // Adding 1 keeps the backslash; with no backslash, npos + 1 wraps to 0 and the bare file name
    // remains.
    file = file.substr(0, file.find_last_of(L'\\') + 1) + L"Ferrolynde.ini";
    ProbeSettings settings;
    settings.apiHost = ReadSetting(file, L"ApiHost", kDefaultApiHost);
    settings.webHost = ReadSetting(file, L"WebHost", kDefaultWebHost);
    return settings;
}

}  // namespace graphicsprobe
