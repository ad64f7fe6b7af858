#include "HttpAddress.h"

#include <cstring>

namespace {

// A port is one to five decimal digits naming 1 to 65535; anything else would make the client
// connect somewhere the address does not say.
bool ReadPort(const char* text, size_t length, WORD& port)
{
    if (length == 0 || length > 5) return false;
    unsigned value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<WORD>(value);
    return true;
}

}  // namespace

bool SplitHttpAddress(const char* address, HttpAddress& out)
{
    if (!address) return false;
    static const char kHttp[] = "http://";
    static const char kHttps[] = "https://";
    HttpAddress parsed;
    const char* rest;
    if (std::strncmp(address, kHttp, sizeof kHttp - 1) == 0) {
        rest = address + sizeof kHttp - 1;
    } else if (std::strncmp(address, kHttps, sizeof kHttps - 1) == 0) {
        rest = address + sizeof kHttps - 1;
        parsed.port = 443;
        parsed.secure = true;
    } else {
        return false;
    }
    const char* slash = std::strchr(rest, '/');
    if (!slash) return false;  // an address without a path is refused
    size_t hostLength = static_cast<size_t>(slash - rest);
    // A colon counts only after the host's first character.
    const void* colon = hostLength > 1 ? std::memchr(rest + 1, ':', hostLength - 1) : nullptr;
    if (colon) {
        const char* portText = static_cast<const char*>(colon) + 1;
        if (!ReadPort(portText, static_cast<size_t>(slash - portText), parsed.port)) return false;
        hostLength = static_cast<size_t>(static_cast<const char*>(colon) - rest);
    }
    if (hostLength == 0) return false;
    parsed.host = CString(rest, static_cast<int>(hostLength));
    parsed.path = slash;
    out = parsed;
    return true;
}
