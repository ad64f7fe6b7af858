// Whole files through the C++ library.
#include <fstream>
#include <iterator>
#include <system_error>

#include "testsupport/TempFolder.h"

bool WriteTextFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // Checked after close, since buffered bytes may fail only when they are flushed.
    return static_cast<bool>(out);
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, hence the empty text.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    // With the error code overload a failed query returns false instead of throwing.
    return std::filesystem::exists(path, error);
}
