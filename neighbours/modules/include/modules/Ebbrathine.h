// The download-service module Ebbrathine as the hall frame uses it: update checks and
// downloads of games and hall components.
//   tagDownloadInfo, IEbbrathine
//
// Choices of the project where the hall's needs leave the module open:
// - CheckUpdate asks the check address over HTTP (GET); the reply is a line of JSON
//   {"count":n,"cab":"http://..."}: count updates wait, cab is where the cabinet lies (when it
//   is missing, the cabinet is taken from the check address's folder). No answer: 0.
// - Download fetches the cabinet synchronously into the download folder (through a temporary
//   name, renamed once whole); the two integer arguments are not used. GetDownloadResult is 1
//   after a download that completed, else 0.
// - Only http:// and https:// addresses are fetched, and the cab name must be a bare file name.
#pragma once

#if !defined(_WIN32)
#error "The download-service module is Windows only"
#endif
#include <windows.h>

#include <cstddef>

#include "platform/Types.h"
#include "toolkit/Component.h"

inline constexpr GUID IID_IEbbrathine = {0x1c3a2ad1, 0xed37, 0x4bdf, {0xaa, 0x13, 0x9c, 0xab, 0x5d, 0x3d, 0xae, 0xf9}};
constexpr DWORD VER_IEbbrathine = INTERFACE_VERSION_DOWNLOAD;
#define EBBRATHINE_MODULE "Ebbrathine.dll"
#define EBBRATHINE_CREATOR "CreateEbbrathine"

#pragma pack(push, 1)
// What to check or download; every text is cut to its field and padded with zeros.
struct tagDownloadInfo {
    BYTE cbReserved;
    char szName[128];            // game name or component title
    char szCabName[260];         // "Game%d.cab"
    char szDownloadFolder[260];  // data folder + "\Download\"
    char szCheckUrl[260];        // update address + "?version=%s&gid=%d"
    char szInstallFolder[260];   // install folder + "\" + folder + "\"
    BYTE cbTail[15];
};
#pragma pack(pop)
static_assert(sizeof(tagDownloadInfo) == 1184, "the download record is 1184 bytes");
static_assert(offsetof(tagDownloadInfo, szCabName) == 129, "cab name at 129");
static_assert(offsetof(tagDownloadInfo, szDownloadFolder) == 389, "download folder at 389");
static_assert(offsetof(tagDownloadInfo, szCheckUrl) == 649, "check address at 649");
static_assert(offsetof(tagDownloadInfo, szInstallFolder) == 909, "install folder at 909");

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
