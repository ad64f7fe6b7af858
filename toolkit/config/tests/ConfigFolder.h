// A fresh folder for one test with files written into it, removed afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

class CConfigFolder {
public:
    CConfigFolder()
    {
        static std::atomic<int> counter{0};
        auto base = std::filesystem::temp_directory_path();
        // create_directory gives false for a folder that already exists, so a leftover from
        // another run is passed over and the next counter value tried. m_path is set by a
        // successful creation alone and stays empty after 100 failures.
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            auto candidate = base / ("config_test_" + std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFFFF) +
                                     "_" + std::to_string(++counter));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) m_path = candidate;
        }
    }
    ~CConfigFolder()
    {
        std::error_code error;
        // The error code form keeps the destructor from throwing when a file is still held open.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    CConfigFolder(const CConfigFolder&) = delete;
    CConfigFolder& operator=(const CConfigFolder&) = delete;

    std::string Path() const { return m_path.string(); }
    void Write(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps line ends and byte counts exactly as given; an existing file is
        // replaced.
        std::ofstream(m_path / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_path;
};
