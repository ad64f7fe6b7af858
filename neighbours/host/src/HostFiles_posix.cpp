// The native half of the host's file access: rename replaces the target in one step.
#include "HostFiles.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace host {

FileRead ReadWholeFile(const char* path, size_t limit, std::string& bytes, size_t& size, unsigned long& error)
{
    bytes.clear();
    size = 0;
    error = 0;
    // A null or empty path counts as Missing, with error left at 0.
    if (!path || !*path) return FileRead::Missing;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) {
        error = static_cast<unsigned long>(errno);
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    }
    auto failed = [&]() {
        error = static_cast<unsigned long>(errno);
        bytes.clear();
        return FileRead::Unreadable;
    };
    struct stat status;
    if (fstat(fileno(file.get()), &status) != 0) return failed();
    // fopen can succeed on a directory in read mode, so anything but a regular file is refused
    // here, reported as EISDIR whatever its kind.
    if (!S_ISREG(status.st_mode)) {
        errno = EISDIR;
        return failed();
    }
    size = static_cast<size_t>(status.st_size);
    // A file of exactly limit bytes is still read; past it, bytes stays empty while size tells the
    // caller how large the file is.
    if (size > limit) return FileRead::TooLarge;
    bytes.resize(size);
    if (size && std::fread(&bytes[0], 1, size, file.get()) != size) return failed();
    return FileRead::Read;
}

bool WriteFileReplacing(const char* path, const void* data, size_t length)
{
    if (!path || !*path) return false;
    // Beside the target, so rename stays within one file system, where it can replace the file in
    // one step.
    std::string temporary = std::string(path) + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, length, file) == length;
    // fclose comes first so that the file is closed even after a short write. It also writes out
    // buffered data, so a full disk may only show up here.
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace host
