#include "SideSites_win.h"

#include <windows.h>

#include "RoomPanelsModule_win.h"
#include "toolkit/HallConfig.h"
#include "webaddress/WebAddress.h"

namespace roompanels {

namespace {

const char kDefaultSite[] = "http://127.0.0.1:8080";

CString ModuleFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(Module(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return CString();
    CString folder(path);
    const int slash = folder.ReverseFind('\\');
    return slash < 0 ? CString() : folder.Left(slash);
}

std::string SiteOf(const CHallConfig& config, const char* name)
{
    // Pages are put after it and opened with the shell: it is taken as the address rule gives it.
    std::string site = webaddress::CheckWebAddress(config.ReadProviderUrl(name)).address;
    if (site.empty()) return kDefaultSite;
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site;
}

}  // namespace

SideSites ReadSideSites()
{
    const CString folder = ModuleFolder();
    const CHallConfig config(folder, folder, folder);
    return SideSites{SiteOf(config, "MatchSite"), SiteOf(config, "ClientPageSite")};
}

}  // namespace roompanels
