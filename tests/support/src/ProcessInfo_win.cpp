/*
 * Asks Win32 for the process id and program path.
 */
#include "ProcessInfo.h"

#include <windows.h>

namespace testsupport {

unsigned long ProcessId()
{
    return GetCurrentProcessId();
}

std::string ProgramPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A truncated path reports MAX_PATH and becomes empty.
    return std::string(path, length < MAX_PATH ? length : 0);
}

}  // namespace testsupport
