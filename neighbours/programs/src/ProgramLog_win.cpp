/*
 * Appends formatted lines to a log beside the running executable, opening and closing the file for
 * each line.
 */
#include "ProgramLog_win.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Gbk.h"

const char* ProgramFolder()
{
    static char folder[MAX_PATH] = "";
    if (!folder[0]) {
        const DWORD n = ::GetModuleFileNameA(nullptr, folder, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return ".";
        const int slash = platform::FindLastAscii(folder, static_cast<int>(n), '\\');
        if (slash >= 0) folder[slash] = 0;
    }
    return folder;
}

void AppendProgramLog(const char* logName, const char* format, ...)
{
    char line[2048];
    va_list args;
    va_start(args, format);
    // Text past 2047 bytes is cut off, and the line still ends in a null.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    char path[MAX_PATH + 64];
    std::snprintf(path, sizeof path, "%s\\%s", ProgramFolder(), logName);
    // Binary mode keeps the \r\n written below from becoming \r\r\n.
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s\r\n", line);
        std::fclose(file);
    }
}
