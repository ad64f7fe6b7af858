#include "common/Log.h"

#include <cstdarg>
#include <set>
#include <string>

#include "SystemHooks.h"
#include "platform/CString.h"
#include "platform/CriticalSection.h"

namespace {

struct SinkSlot {
    CCriticalSection lock;
    LogSink sink = nullptr;
    void* context = nullptr;
};

// A function-level static, so that other libraries' static constructors may log safely.
SinkSlot& Slot()
{
    static SinkSlot slot;
    return slot;
}

struct ReportedSet {
    CCriticalSection lock;
    std::set<std::string> keys;
};

ReportedSet& Reported()
{
    static ReportedSet reported;
    return reported;
}

}  // namespace

void CCommonLog::SetSink(LogSink sink, void* context)
{
    SinkSlot& slot = Slot();
    CSingleLock hold(&slot.lock, TRUE);
    slot.sink = sink;
    slot.context = context;
}

void CCommonLog::Write(LogLevel level, const char* text)
{
    if (!text) return;
    SinkSlot& slot = Slot();
    // The sink is called under the lock so that it cannot be uninstalled while it runs; the
    // lock is recursive, so a sink that logs again does not deadlock.
    CSingleLock hold(&slot.lock, TRUE);
    if (slot.sink) {
        slot.sink(slot.context, level, text);
    } else {
        common_internal::WriteDefaultLog(text);
    }
}

void CCommonLog::Format(LogLevel level, const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    Write(level, text);
}

bool CCommonLog::MarkReported(const char* key)
{
    if (!key) return false;
    ReportedSet& reported = Reported();
    CSingleLock hold(&reported.lock, TRUE);
    return reported.keys.insert(key).second;
}

void CCommonLog::ClearReported(const char* key)
{
    if (!key) return;
    ReportedSet& reported = Reported();
    CSingleLock hold(&reported.lock, TRUE);
    reported.keys.erase(key);
}
