// CTestFolder: a fresh folder for one test, removed with its contents afterwards; whole-file
// helpers for the test's files. Both builds.
#pragma once

#include <filesystem>
#include <string>

class CTestFolder {
public:
    // A new empty folder under the system's temporary folder; Path() is empty when none could
    // be made.
    CTestFolder();
    // Removes the folder and everything in it (read-only files too).
    ~CTestFolder();
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    // The folder, without a final separator.
    std::string Path() const { return m_path.string(); }
    // A path below the folder. The name is joined as bytes, so a GBK name stays as it is.
    std::string operator/(const std::string& name) const;
    // Number of plain files in the folder itself.
    int FileCount() const;

private:
    std::filesystem::path m_path;
};

// Writes the bytes to path, creating or replacing the file; false on failure.
bool WriteTextFile(const std::string& path, const std::string& bytes);

// The whole file (also one another program is writing), or an empty text when it cannot be read.
std::string ReadTextFile(const std::string& path);

// True when something (a file or a folder) is at path.
bool PathExists(const std::string& path);

// The folder holding the running test program, without a final separator.
std::string ProgramFolder();
