// libFuzzer target for the address rule of the shell: whatever the text, an accepted address is
// an http(s) address of bounded length whose every byte may stand in a URL, and it is accepted
// again unchanged.
#include <cstring>
#include <string>

#include "webaddress/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const webaddress::ShellAddress checked = webaddress::CheckWebAddress(text.c_str());
    if (!checked.Accepted()) {
        if (!*checked.refusal) __builtin_trap();
        return 0;
    }
    const std::string& address = checked.address;
    if (address.size() > webaddress::kMaxShellAddress) __builtin_trap();
    if (address.compare(0, 7, "http://") != 0 && address.compare(0, 8, "https://") != 0) __builtin_trap();
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) __builtin_trap();
    if (webaddress::CheckWebAddress(address.c_str()).address != address) __builtin_trap();
    return 0;
}
