// IDownloadDigest: what a download module may offer beside IEbbrathine so that the hall can
// check a downloaded cabinet before anything runs it: the digest the update check named. The
// hall asks for it through the module's QueryInterface; a module without it answers null, and
// its downloads are not run.
#pragma once

#if !defined(_WIN32)
#error "The download-service module is Windows only"
#endif
#include <windows.h>

#include "modules/DownloadInfo.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

inline constexpr GUID IID_IDownloadDigest = {0x0dfe15da, 0x1ab9, 0x4c37, {0xa1, 0x58, 0x90, 0xff, 0x72, 0xc6, 0x3c, 0x00}};
constexpr DWORD VER_IDownloadDigest = INTERFACE_VERSION;

class IDownloadDigest : public IUnknownEx {
public:
    // The SHA-256 (64 hexadecimal digits and a terminator into digest) that the last update
    // check of info's cabinet named; FALSE when it named none.
    virtual BOOL GetCabinetDigest(const tagDownloadInfo* info, char digest[65]) = 0;

protected:
    ~IDownloadDigest() = default;
};
