// The download-service module Ebbrathine as the hall frame uses it: update checks and
// downloads of games and hall components.
//   IEbbrathine (tagDownloadInfo: modules/DownloadInfo.h)
//
// Choices of the project where the hall's needs leave the module open:
// - CheckUpdate asks the check address over HTTP (GET); the reply is a line of JSON
//   {"count":n,"cab":"http://...","sha256":"..."}: count updates wait, cab is where the
//   cabinet lies (when it is missing, the cabinet is taken from the check address's folder).
//   No answer: 0.
// - Download fetches the cabinet synchronously into the download folder (through a temporary
//   name, renamed once whole); the two integer arguments are not used. GetDownloadResult is 1
//   after a download that completed, else 0.
// - Both are bounded, as their caller waits for them: a check ends within 10 s whatever its
//   server does; a download ends once its server has sent nothing for 10 s, or past the length
//   it announced or 256 MiB, and leaves nothing of itself behind.
// - Only http:// and https:// addresses are fetched, and the cab name must be a bare file name.
// - The check's reply may name the cabinet's SHA-256 ("sha256", 64 hexadecimal digits). The
//   module hands it to the hall through an interface of its own (modules/DownloadDigest.h);
//   IEbbrathine itself has the three slots every download module has.
#pragma once

#if !defined(_WIN32)
#error "The download-service module is Windows only"
#endif
#include <windows.h>

#include "modules/DownloadInfo.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

inline constexpr GUID IID_IEbbrathine = {0x1c3a2ad1, 0xed37, 0x4bdf, {0xaa, 0x13, 0x9c, 0xab, 0x5d, 0x3d, 0xae, 0xf9}};
constexpr DWORD VER_IEbbrathine = INTERFACE_VERSION_DOWNLOAD;
#define EBBRATHINE_MODULE "Ebbrathine.dll"
#define EBBRATHINE_CREATOR "CreateEbbrathine"

class IEbbrathine : public IUnknownEx {
public:
    virtual BOOL Download(tagDownloadInfo* info, int showProgress, int reserved) = 0;
    // The number of updates waiting.
    virtual int CheckUpdate(tagDownloadInfo* info) = 0;
    // 1 when the last download is complete.
    virtual int GetDownloadResult() = 0;

protected:
    ~IEbbrathine() = default;
};
