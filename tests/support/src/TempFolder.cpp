/*
 * Gives each test its own folder, named from the process id and a counter shared by all instances,
 * and deletes it on destruction. File system calls here mostly report through error codes, and an
 * empty m_path marks a folder that was never made.
 */
#include "testsupport/TempFolder.h"

#include <atomic>
#include <system_error>

#include "ProcessInfo.h"

namespace fs = std::filesystem;

CTestFolder::CTestFolder()
{
    static std::atomic<int> counter{0};
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && m_path.empty() && !error; ++attempt) {
        const fs::path candidate =
            base / ("hall_test_" + std::to_string(testsupport::ProcessId()) + "_" + std::to_string(++counter));
        // An existing folder returns false without an error, so the next number is tried. Clearing
        // the error lets a failed creation be retried too, up to 100 attempts.
        if (fs::create_directory(candidate, error)) m_path = candidate;
        error.clear();
    }
}

CTestFolder::~CTestFolder()
{
    if (m_path.empty()) return;
    std::error_code error;
    // Read-only files would stop the removal under Windows.
    for (auto entry = fs::recursive_directory_iterator(m_path, error); !error && entry != fs::end(entry);
         entry.increment(error))
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

std::string CTestFolder::operator/(const std::string& name) const
{
    return m_path.string() + static_cast<char>(fs::path::preferred_separator) + name;
}

int CTestFolder::FileCount() const
{
    int count = 0;
    std::error_code error;
    // If the folder cannot be opened the iterator starts at its end, giving 0.
    for (auto& entry : fs::directory_iterator(m_path, error)) count += entry.is_regular_file() ? 1 : 0;
    return count;
}

std::string ProgramFolder()
{
    const std::string program = testsupport::ProgramPath();
    const size_t slash = program.find_last_of("\\/");
    // "/t/bin/a" gives "/t/bin"; a path without a separator, or an empty one, gives ".".
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}
