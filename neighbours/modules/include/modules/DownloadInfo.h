// tagDownloadInfo: the record the hall hands the download-service module for an update check
// or a download (1184 bytes, every text cut to its field and padded with zeros).
// Platform-free, so the code that fills it is tested natively too.
#pragma once

#include <cstddef>

#include "platform/Types.h"

#pragma pack(push, 1)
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
static_assert(offsetof(tagDownloadInfo, szName) == 1, "name at 1");
static_assert(offsetof(tagDownloadInfo, szCabName) == 129, "cab name at 129");
static_assert(offsetof(tagDownloadInfo, szDownloadFolder) == 389, "download folder at 389");
static_assert(offsetof(tagDownloadInfo, szCheckUrl) == 649, "check address at 649");
static_assert(offsetof(tagDownloadInfo, szInstallFolder) == 909, "install folder at 909");
static_assert(offsetof(tagDownloadInfo, cbTail) == 1169, "tail at 1169");
