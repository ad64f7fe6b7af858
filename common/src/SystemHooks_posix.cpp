// Natively built only: the Windows build takes SystemHooks_win.cpp instead.
#include "SystemHooks.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace common_internal {

DWORD CurrentProcessId() { return static_cast<DWORD>(getpid()); }

ULONGLONG CurrentFileTime()
{
    // Seconds between 1601-01-01 and 1970-01-01, the two epochs.
    const ULONGLONG kEpochGap = 11644473600ULL;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<ULONGLONG>(now.tv_sec) + kEpochGap) * 10000000ULL +
           static_cast<ULONGLONG>(now.tv_nsec) / 100;
}

LocalTimeParts CurrentLocalTime()
{
    const time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void WriteDefaultLog(const char* text) { std::fprintf(stderr, "%s\n", text); }

}  // namespace common_internal
