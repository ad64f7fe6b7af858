#include "HostLog.h"

#include <windows.h>

#include <string>

#include "common/Log.h"
#if defined(HOST_KERNEL_LOG)
#include "netkernel/EventService.h"
#endif
#include "platform/CString.h"
#include "platform/CriticalSection.h"

namespace {

// The log writes to the debugger, the file and standard error at most once every kLogDelayMs.
// A line that comes after a quiet moment is written at once, by the thread that logs it; the
// lines that follow it within the moment are queued, and the writer thread writes them together
// when the moment is over. Under Wine each of those calls is a trip to the Wine server (the
// debugger's through an exception), which every line of a burst made the user-interface
// thread pay three times over.
struct LogState {
    CCriticalSection lock;  // over queued, accepted, bounded and lastWrite
    CCriticalSection writing;  // held while a batch is taken and written, so batches keep their order
    std::string queued;
    size_t accepted = 0;    // bytes queued since the start, for the bound
    bool bounded = false;   // the bound's line is queued; nothing more is
    ULONGLONG lastWrite = 0;  // when the last batch was taken (GetTickCount64)
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE errors = nullptr;  // standard error at the start
    HANDLE wake = nullptr;    // set when the queue stops being empty
    HANDLE stop = nullptr;    // set when the log stops
    HANDLE writer = nullptr;
};

LogState& State()
{
    static LogState state;
    return state;
}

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

CString Stamped(LogLevel level, const char* text)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString line;
    line.Format("%04u-%02u-%02u %02u:%02u:%02u %s: %s\r\n", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond, LevelName(level), text);
    return line;
}

void WriteAll(HANDLE handle, const std::string& text)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// A debugger takes a text 4 KiB at a time: whole lines up to that at a time.
void ToDebugger(const std::string& text)
{
    constexpr size_t kPiece = 4000;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.size();
        if (end - start > kPiece) {
            end = text.rfind('\n', start + kPiece - 1);
            end = end == std::string::npos || end < start ? start + kPiece : end + 1;
        }
        OutputDebugStringA(text.substr(start, end - start).c_str());
        start = end;
    }
}

void WriteQueued()
{
    LogState& state = State();
    CSingleLock write(&state.writing, TRUE);
    std::string batch;
    {
        CSingleLock hold(&state.lock, TRUE);
        batch.swap(state.queued);
        state.lastWrite = GetTickCount64();
    }
    if (batch.empty()) return;
    ToDebugger(batch);
    WriteAll(state.file, batch);
    WriteAll(state.errors, batch);
}

DWORD WINAPI WriterThread(void*)
{
    LogState& state = State();
    HANDLE events[2] = {state.stop, state.wake};
    for (;;) {
        // A queued line woke it: the moment since the last write ends first, unless the log stops.
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            ULONGLONG since;
            {
                CSingleLock hold(&state.lock, TRUE);
                since = GetTickCount64() - state.lastWrite;
            }
            if (since < host::kLogDelayMs) WaitForSingleObject(state.stop, static_cast<DWORD>(host::kLogDelayMs - since));
        }
        WriteQueued();
        if (WaitForSingleObject(state.stop, 0) == WAIT_OBJECT_0) return 0;
    }
}

// The sink, called under the common log's lock, so lines never interleave.
void QueueLine(void*, LogLevel level, const char* text)
{
    LogState& state = State();
    CString line = Stamped(level, text);
    bool wake = false;
    bool quiet = false;
    {
        CSingleLock hold(&state.lock, TRUE);
        if (state.bounded) return;
        // The bound keeps room for the line that says it was reached.
        constexpr size_t kNoticeRoom = 128;
        if (state.accepted + static_cast<size_t>(line.GetLength()) + kNoticeRoom > host::kLogBound) {
            CString notice;
            notice.Format("host: the log reached its bound of %u MiB; nothing more is written",
                          static_cast<unsigned>(host::kLogBound >> 20));
            line = Stamped(LogLevel::Warning, notice);
            state.bounded = true;
        }
        wake = state.queued.empty();
        quiet = wake && GetTickCount64() - state.lastWrite >= host::kLogDelayMs;
        state.queued.append(line.GetString(), static_cast<size_t>(line.GetLength()));
        state.accepted += static_cast<size_t>(line.GetLength());
    }
    // Without a writer thread every line is written at once.
    if (quiet || !state.writer) WriteQueued();
    else if (wake) SetEvent(state.wake);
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
    LogState& state = State();
    state.file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = state.file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    state.errors = GetStdHandle(STD_ERROR_HANDLE);
    state.accepted = 0;
    state.bounded = false;
    state.lastWrite = 0;
    state.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    state.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (state.wake && state.stop) state.writer = CreateThread(nullptr, 0, &WriterThread, nullptr, 0, nullptr);
    CCommonLog::SetSink(&QueueLine, nullptr);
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
    // No line reaches the sink after this; the writer then writes what has queued and ends.
    CCommonLog::SetSink(nullptr, nullptr);
    LogState& state = State();
    if (state.writer) {
        SetEvent(state.stop);
        WaitForSingleObject(state.writer, INFINITE);
        CloseHandle(state.writer);
        state.writer = nullptr;
    }
    WriteQueued();
    for (HANDLE* event : {&state.wake, &state.stop}) {
        if (*event) CloseHandle(*event);
        *event = nullptr;
    }
    if (state.file != INVALID_HANDLE_VALUE) CloseHandle(state.file);
    state.file = INVALID_HANDLE_VALUE;
    state.errors = nullptr;
}

}  // namespace host
