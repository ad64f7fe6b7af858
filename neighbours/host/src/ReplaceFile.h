// WriteFileReplacing: writes a whole file so that readers see either the old or the new content.
#pragma once

#include <cstddef>

namespace host {

// Writes the bytes to a temporary file beside path and then puts it in place of path. FALSE
// when any step fails; path is then untouched and the temporary file removed.
bool WriteFileReplacing(const char* path, const void* data, size_t length);

}  // namespace host
