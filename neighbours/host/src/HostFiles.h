// The host's whole-file reads and writes: a file read up to a bound, and a file replaced so
// that readers see either the old or the new content.
#pragma once

#include <cstddef>
#include <string>

namespace host {

enum class FileRead { Read, Missing, TooLarge, Unreadable };

// Reads the whole file at path into bytes when it holds at most limit bytes. Missing when no
// file is there; TooLarge (bytes empty, size set) past the limit; Unreadable for anything
// else, with the system's error code in error.
FileRead ReadWholeFile(const char* path, size_t limit, std::string& bytes, size_t& size, unsigned long& error);

// Writes the bytes to a temporary file beside path and then puts it in place of path. FALSE
// when any step fails; path is then untouched and the temporary file removed.
bool WriteFileReplacing(const char* path, const void* data, size_t length);

}  // namespace host
