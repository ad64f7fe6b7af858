// What runs when the graphics driver crashes the probe. The faulting process does the least:
// it writes the minidump and starts the program again in report mode, which sends the report,
// tells the player and opens the help page from a sound process.
#pragma once

#include <windows.h>

#include "platform/CString.h"

namespace graphicsprobe {

// The dump's file name, in the current folder.
extern const wchar_t kDumpFileName[];

// Makes, before anything can crash, the command line that starts this program again in report
// mode for userId, so the filter allocates nothing.
void PrepareCrashReport(const CString& userId);

// The process's unhandled-exception filter: writes the dump of the current thread's exception,
// starts the report process, and ends this one without the system's error report
// (EXCEPTION_EXECUTE_HANDLER). A fault inside the filter itself ends the process at once.
LONG WINAPI GraphicsCrashFilter(EXCEPTION_POINTERS* info);

// Writes a normal minidump of this process for the exception to path (replacing an old file);
// FALSE when the file cannot be made or written.
BOOL WriteProbeDump(const wchar_t* path, EXCEPTION_POINTERS* info);

// Makes SetUnhandledExceptionFilter return at once from now on, so no driver or library in
// the process can replace the probe's filter. FALSE when it could not be patched.
BOOL LockExceptionFilter();

}  // namespace graphicsprobe
