// libFuzzer target for the allow-list's reading of page addresses: any text is refused or
// gives a plain lower-case host that the list, holding that host, allows.
#include <string>

#include "toolkit/SiteAllowList.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string host;
    if (!CSiteAllowList::HostOf(text.c_str(), host)) return 0;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')) __builtin_trap();
    CSiteAllowList list;
    if (!list.Add(host.c_str()) || !list.Allows(text.c_str())) __builtin_trap();
    CSiteAllowList other;
    other.Add(("x" + host).c_str());
    if (other.Allows(text.c_str())) __builtin_trap();
    return 0;
}
