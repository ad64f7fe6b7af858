// Crash dumps of the worker thread base.
#include "common/ServiceThread.h"

#include <dbghelp.h>

#include <cstdio>
#include <cstring>

namespace {

// Must match the library's MiniDumpWriteDump exactly: the function is looked up by name, and the
// cast in WriteCrashDump hides a mismatch from the compiler.
typedef BOOL(WINAPI* MiniDumpWriteDumpProc)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                            PMINIDUMP_EXCEPTION_INFORMATION,
                                            PMINIDUMP_USER_STREAM_INFORMATION,
                                            PMINIDUMP_CALLBACK_INFORMATION);

// The debugging library comes from the system folder by full path: a DBGHELP.DLL planted in
// the current or the program's folder must not be loaded into a crashing process.
HMODULE LoadSystemDbgHelp()
{
    char path[MAX_PATH];
    const char name[] = "\\DBGHELP.DLL";
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    // sizeof name counts the terminating 0, so it is 13; a system folder of 19 characters needs 32
    // bytes. A folder too long for path makes the call return the size it needs, which fails this
    // test too.
    if (length == 0 || length + sizeof name > MAX_PATH) return nullptr;
    std::memcpy(path + length, name, sizeof name);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void WriteDumpFile(MiniDumpWriteDumpProc writeDump, EXCEPTION_POINTERS* info)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Relative to the current directory. The result is ignored because the folder may already
    // exist; if it is missing, CreateFileA fails below.
    CreateDirectoryA("Dump", nullptr);

    char fileName[MAX_PATH];
    std::snprintf(fileName, sizeof fileName, "%s\\%.4i%.2i%.2i_%.2i%.2i%.2i%.3i.dmp", "Dump",
                  now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;

    MINIDUMP_EXCEPTION_INFORMATION exception;
    // Names the calling thread, so this has to run on the thread that raised the exception.
    exception.ThreadId = GetCurrentThreadId();
    exception.ExceptionPointers = info;
    exception.ClientPointers = TRUE;
    writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &exception,
              nullptr, nullptr);
    CloseHandle(file);
}

}  // namespace

// Each path returns EXCEPTION_CONTINUE_SEARCH, so the search for a handler goes on whether or not
// a dump was written.
LONG WriteCrashDump(EXCEPTION_POINTERS* info)
{
    HMODULE dbgHelp = LoadSystemDbgHelp();
    if (dbgHelp == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    auto writeDump = reinterpret_cast<MiniDumpWriteDumpProc>(
        reinterpret_cast<void*>(GetProcAddress(dbgHelp, "MiniDumpWriteDump")));
    if (writeDump != nullptr) WriteDumpFile(writeDump, info);
    FreeLibrary(dbgHelp);
    return EXCEPTION_CONTINUE_SEARCH;
}
