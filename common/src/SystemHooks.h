// The few operating-system services the common library's platform-free code needs: the
// Win32 forms are in SystemHooks_win.cpp, the native ones in SystemHooks_posix.cpp.
#pragma once

#include "platform/Types.h"

namespace common_internal {

DWORD CurrentProcessId();

// The current system time as a FILETIME value: 100-nanosecond units since 1601-01-01 UTC.
ULONGLONG CurrentFileTime();

struct LocalTimeParts {
    int year, month, day, hour, minute, second;
};
LocalTimeParts CurrentLocalTime();

// Where log lines go when no sink is installed.
void WriteDefaultLog(const char* text);

}  // namespace common_internal
