#include "HostLog.h"

#include <windows.h>

#include "common/Log.h"
#if defined(HOST_KERNEL_LOG)
#include "netkernel/EventService.h"
#endif
#include "platform/CString.h"

namespace {

HANDLE g_file = INVALID_HANDLE_VALUE;

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "log";
}

void WriteAll(HANDLE handle, const CString& text)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    DWORD written = 0;
    WriteFile(handle, text.GetString(), static_cast<DWORD>(text.GetLength()), &written, nullptr);
}

// Called under the log's own lock, so lines never interleave.
void WriteLine(void*, LogLevel level, const char* text)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString line;
    line.Format("%04u-%02u-%02u %02u:%02u:%02u %s: %s\r\n", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond, LevelName(level), text);
    OutputDebugStringA(line);
    WriteAll(g_file, line);
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), line);
}

#if defined(HOST_KERNEL_LOG)
void KernelLine(void*, int level, const char* text)
{
    CCommonLog::Write(level == LOG_ERROR ? LogLevel::Error : LogLevel::Info, text);
}
#endif

}  // namespace

namespace host {

void StartLog(const char* path)
{
    StopLog();
    g_file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = g_file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    CCommonLog::SetSink(&WriteLine, nullptr);
#if defined(HOST_KERNEL_LOG)
    // The networking kernel's log (the logon link's trace, the login view's texts) joins it.
    CEventService::SetLogSink(&KernelLine, nullptr);
#endif
    if (error != 0)
        CCommonLog::Format(LogLevel::Warning, "host: the log file %s cannot be written (system error %lu)", path,
                           static_cast<unsigned long>(error));
}

void StopLog()
{
#if defined(HOST_KERNEL_LOG)
    CEventService::SetLogSink(nullptr, nullptr);
#endif
    CCommonLog::SetSink(nullptr, nullptr);
    if (g_file != INVALID_HANDLE_VALUE) CloseHandle(g_file);
    g_file = INVALID_HANDLE_VALUE;
}

}  // namespace host
