// The Win32 half of the host's file access: MoveFileEx replaces the target in one step.
#include "HostFiles.h"

#include <windows.h>

#include <string>

namespace host {

FileRead ReadWholeFile(const char* path, size_t limit, std::string& bytes, size_t& size, unsigned long& error)
{
    bytes.clear();
    size = 0;
    error = 0;
    if (!path || !*path) return FileRead::Missing;
    // Shared read: a file that another program holds open for reading can still be read.
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        // A missing folder on the way to the file counts as Missing too, not as an error.
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return missing ? FileRead::Missing : FileRead::Unreadable;
    }
    FileRead result = FileRead::Read;
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file, &length)) {
        error = GetLastError();
        result = FileRead::Unreadable;
    } else if (static_cast<ULONGLONG>(length.QuadPart) > limit) {
        size = static_cast<size_t>(length.QuadPart);
        result = FileRead::TooLarge;
    } else {
        size = static_cast<size_t>(length.QuadPart);
        bytes.resize(size);
        DWORD read = 0;
        // An empty file skips the read and is returned as Read with empty bytes.
        if (size && (!ReadFile(file, &bytes[0], static_cast<DWORD>(size), &read, nullptr) || read != size)) {
            error = GetLastError();
            bytes.clear();
            result = FileRead::Unreadable;
        }
    }
    CloseHandle(file);
    return result;
}

bool WriteFileReplacing(const char* path, const void* data, size_t length)
{
    // WriteFile takes a 32-bit count, so a longer buffer is refused before the cast below could
    // cut its length.
    if (!path || !*path || length > 0xFFFFFFFFu) return false;
    std::string temporary = std::string(path) + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr) && written == length;
    // The data is flushed before the move, so the new content is on disk before it takes the
    // target's name. The flush runs even after a failed write.
    ok = FlushFileBuffers(file) && ok;
    // The handle shares nothing, so the move and the deletion below both need it closed first.
    CloseHandle(file);
    // With write-through the call returns only once the move itself has reached the disk.
    if (ok && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

}  // namespace host
