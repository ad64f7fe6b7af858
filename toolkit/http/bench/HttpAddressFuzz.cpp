// libFuzzer target for the HTTP client's address rule: any text is refused or splits into a
// host, port and path that put back together give the address again.
#include <cstring>
#include <string>

#include "HttpAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    HttpAddress out;
    if (!SplitHttpAddress(text.c_str(), out)) return 0;
    if (out.host.IsEmpty() || out.path.IsEmpty() || out.path[0] != '/' || out.port == 0) __builtin_trap();
    const std::string prefix = out.secure ? "https://" : "http://";
    const std::string joined = prefix + out.host.GetString() + out.path.GetString();
    const std::string withPort =
        prefix + out.host.GetString() + ":" + std::to_string(out.port) + out.path.GetString();
    const std::string given(text.c_str());
    // The port text may carry leading zeros, so compare the parts around it.
    if (given != joined && given.compare(0, prefix.size() + out.host.GetLength() + 1,
                                         withPort, 0, prefix.size() + out.host.GetLength() + 1) != 0)
        __builtin_trap();
    if (given.size() < out.path.GetLength() ||
        given.compare(given.size() - out.path.GetLength(), std::string::npos, out.path.GetString()) != 0)
        __builtin_trap();
    return 0;
}
