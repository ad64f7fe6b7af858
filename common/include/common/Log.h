// CCommonLog: the common library's process-wide log hook (a level and a text).
#pragma once

#include "common/Api.h"

enum class LogLevel : int { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Receives every line; context is the value given with the sink.
typedef void (*LogSink)(void* context, LogLevel level, const char* text);

class PELLUCINOR_API CCommonLog {
public:
    // Installs a sink (the networking kernel's event service, a test); null restores the
    // default sink, which writes to the debugger on Windows and to stderr natively.
    static void SetSink(LogSink sink, void* context);

    // Hands one line to the current sink; null text is ignored.
    static void Write(LogLevel level, const char* text);

    // printf-style Write.
    static void Format(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The process's record of lasting conditions already reported, so that a condition is said
    // once while it lasts, however many modules meet it: each library that links its own copy of
    // a reader (the configuration files) shares this one record. MarkReported answers true when
    // key was not marked yet, and marks it; ClearReported unmarks it, so that the condition is
    // said again when it comes back. A null key is never marked.
    static bool MarkReported(const char* key);
    static void ClearReported(const char* key);
};
