// A fresh folder for one test, removed with its contents afterwards (both builds).
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Gives a test a directory that exists from construction to destruction, and helpers that write
// and read whole files byte for byte.
class CTestFolder {
public:
    CTestFolder()
    {
        static std::atomic<int> counter{0};
        auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            // The low 24 bits of the object's address, in decimal, and a process-wide counter form
            // the name: an object at 0x7ffe12345678 gets host_test_3430008_1 if it is the first.
            auto candidate = base / ("host_test_" + std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFFFF) + "_" +
                                     std::to_string(++counter));
            std::error_code error;
            // An existing directory makes create_directory return false without an error, so
            // another run's folder is never adopted; the next attempt takes a new number.
            if (std::filesystem::create_directory(candidate, error)) m_path = candidate;
        }
    }
    ~CTestFolder()
    {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    std::string Path() const { return m_path.string(); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    // Names of the files in the folder.
    int FileCount() const
    {
        int count = 0;
        for (auto& entry : std::filesystem::directory_iterator(m_path)) count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

private:
    std::filesystem::path m_path;
};

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadTextFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
