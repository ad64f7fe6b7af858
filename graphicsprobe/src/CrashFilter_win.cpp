/*
 * Turns an unhandled exception into a minidump and a second run of the program in report mode.
 * PrepareCrashReport builds the command line ahead of time; GraphicsCrashFilter later writes the
 * dump and starts that command line. LockExceptionFilter makes further SetUnhandledExceptionFilter
 * calls in this process do nothing and return null, so the filter has to be installed before it
 * runs.
 */
#include "CrashFilter_win.h"

#include <dbghelp.h>

#include <string>
#include <vector>

#include "ProbeSettings_win.h"
#include "graphicsprobe/ProbeCommandLine.h"
#include "platform/CodePage.h"

namespace graphicsprobe {

// Windows drops a trailing blank from file names, so the name has none.
const wchar_t kDumpFileName[] = L"Ferrolynde.dmp";

namespace {

// Prepared before the crash; CreateProcessW may write into its command-line buffer.
std::vector<wchar_t> g_reportCommandLine;
// Set to 1 by the first crash and not reset, so a crash in another thread or inside the filter
// itself skips the dump and the restart.
volatile LONG g_filterEntered = 0;

void StartReportProcess()
{
    // Empty until PrepareCrashReport has run: a crash before then starts no process.
    if (g_reportCommandLine.empty())
        return;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(nullptr, g_reportCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

}  // namespace

void PrepareCrashReport(const CString& userId)
{
    const CString tail = BuildReportTail(userId);
    // The quotes keep a path with blanks in one piece, so CommandLineTail skips the whole program
    // name.
    std::wstring line = L"\"" + ProgramPath() + L"\" ";
    line += platform::MultiByteToWide(CP_ACP, tail.GetString(), static_cast<size_t>(tail.GetLength()));
    g_reportCommandLine.assign(line.begin(), line.end());
    g_reportCommandLine.push_back(L'\0');
}

BOOL WriteProbeDump(const wchar_t* path, EXCEPTION_POINTERS* info)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    MINIDUMP_EXCEPTION_INFORMATION exception = {};
    exception.ThreadId = GetCurrentThreadId();
    exception.ExceptionPointers = info;
    exception.ClientPointers = FALSE;
    // With a null info the dump is still attempted, only without exception details.
    const BOOL written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal,
                                           info ? &exception : nullptr, nullptr, nullptr);
    CloseHandle(file);
    return written;
}

LONG WINAPI GraphicsCrashFilter(EXCEPTION_POINTERS* info)
{
    if (InterlockedExchange(&g_filterEntered, 1) != 0)
        return EXCEPTION_EXECUTE_HANDLER;
    // The result is ignored: a failed dump does not hold back the report.
    WriteProbeDump(kDumpFileName, info);
    StartReportProcess();
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL LockExceptionFilter()
{
#if defined(__x86_64__) || defined(_M_X64)
    static const BYTE kReturnZero[] = {0x33, 0xC0, 0xC3};  // xor eax, eax; ret
#else
    // Under stdcall the called function removes its one 4-byte argument, hence ret 4.
    static const BYTE kReturnZero[] = {0x33, 0xC0, 0xC2, 0x04, 0x00};  // xor eax, eax; ret 4
#endif
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    void* entry = kernel ? reinterpret_cast<void*>(GetProcAddress(kernel, "SetUnhandledExceptionFilter")) : nullptr;
    if (!entry)
        return FALSE;
    DWORD oldProtection = 0;
    if (!VirtualProtect(entry, sizeof kReturnZero, PAGE_EXECUTE_READWRITE, &oldProtection))
        return FALSE;
    memcpy(entry, kReturnZero, sizeof kReturnZero);
    DWORD unused = 0;
    VirtualProtect(entry, sizeof kReturnZero, oldProtection, &unused);
    FlushInstructionCache(GetCurrentProcess(), entry, sizeof kReturnZero);
    return TRUE;
}

}  // namespace graphicsprobe
