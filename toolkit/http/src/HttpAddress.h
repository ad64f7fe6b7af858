// SplitHttpAddress: the address rule of the HTTP client ("http://host[:port]/path", and the
// same with "https://"). Platform-free, so it is tested and fuzzed natively.
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

struct HttpAddress {
    CString host;
    WORD port = 80;
    CString path;   // from the first "/" after the host to the end, query included
    bool secure = false;
};

// TRUE when address is "http://" or "https://" (case-sensitive), a host, an optional ":port"
// and a path that starts with "/". The port is 1 to 65535 in decimal digits; without one it is
// 80 for http and 443 for https. out is written only on success.
bool SplitHttpAddress(const char* address, HttpAddress& out);
