// CCrallowen: the host's download helper; a file fetched over HTTP in the background.
#pragma once

#include "host/HostApi.h"
#include "platform/Types.h"

class OSTRAVINE_API CCrallowen {
public:
    // Starts fetching url into localPath on a thread of its own and returns at once. The
    // bytes go to a temporary file in the target folder, which takes the final name only once
    // the whole file has arrived, so the file appearing is the sign of completion; a failed
    // download leaves nothing under the final name (an older file there stays as it was).
    // Only http:// and https:// addresses are taken. TRUE when a download was started, or
    // when one for the same local path is still running; FALSE for a refused address or path
    // and after Shutdown. The text and number arguments after localPath are not used
    // (callers pass empty texts and zeros); title likewise.
    static BOOL UpdateMission(const char* title, const char* url, const char* localPath,
                              const char* reserved1, const char* reserved2, DWORD reserved3,
                              DWORD reserved4);

    // Waits up to milliseconds for the running downloads; TRUE when none is left.
    static BOOL WaitIdle(DWORD milliseconds);

    // Aborts the running downloads, waits for their threads and refuses new ones. The host
    // calls it before it exits.
    static void Shutdown();
};
