/*
 * Serves the process id, clock and log hooks through plain Win32 calls, with results in the
 * header's own types.
 */
#include "SystemHooks.h"

#include <windows.h>

namespace common_internal {

DWORD CurrentProcessId() { return GetCurrentProcessId(); }

ULONGLONG CurrentFileTime()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Widened first, because a 32-bit value cannot be shifted by 32.
    return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

LocalTimeParts CurrentLocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void WriteDefaultLog(const char* text)
{
    OutputDebugStringA(text);
    OutputDebugStringA("\n");
}

}  // namespace common_internal
