// The native half of WriteFileReplacing: rename replaces the target in one step.
#include "ReplaceFile.h"

#include <cstdio>
#include <string>

namespace host {

bool WriteFileReplacing(const char* path, const void* data, size_t length)
{
    if (!path || !*path) return false;
    std::string temporary = std::string(path) + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, length, file) == length;
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace host
