// The Win32 half of WriteFileReplacing: MoveFileEx replaces the target in one step.
#include "ReplaceFile.h"

#include <windows.h>

#include <string>

namespace host {

// Writes path + ".new", flushes it and only then moves it over path, so a failed write never
// reaches the target. The handle is closed before the move because it was opened without sharing.
// Lengths above 0xFFFFFFFF are refused, since WriteFile counts in a DWORD.
bool WriteFileReplacing(const char* path, const void* data, size_t length)
{
    if (!path || !*path || length > 0xFFFFFFFFu) return false;
    std::string temporary = std::string(path) + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr) && written == length;
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    if (ok && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

}  // namespace host
