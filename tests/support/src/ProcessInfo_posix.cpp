/*
 * Asks Linux for the running process's id and path.
 */
#include "ProcessInfo.h"

#include <unistd.h>

#include <climits>

namespace testsupport {

unsigned long ProcessId()
{
    return static_cast<unsigned long>(getpid());
}

std::string ProgramPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminating null, so length bounds the text; failure gives an empty string.
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace testsupport
