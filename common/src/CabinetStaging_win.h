// CStagedExtraction: the built-in extraction of CCabinet::Decompress. Every file of the cabinet
// is written under a free name beside its target; only when every one of them is whole (its
// stored size written, FDI's checks of the data passed) are they put in place, the old files
// stepping aside until all are in. A failure anywhere leaves every old file as it was and
// removes what was written. Windows only.
#pragma once

#include <windows.h>
#include <fdi.h>

#include <set>
#include <string>
#include <vector>

class CStagedExtraction {
public:
    // destination ends with a backslash.
    explicit CStagedExtraction(std::string destination);
    // Removes staged files that were not put in place (closing those FDI left open).
    ~CStagedExtraction();
    CStagedExtraction(const CStagedExtraction&) = delete;
    CStagedExtraction& operator=(const CStagedExtraction&) = delete;

    const std::string& Destination() const { return m_destination; }

    // First pass: one more file of the cabinet will be extracted to target.
    void Expect(const std::string& target);
    // Second pass: a copy-file notice. The open staged file's handle for FDI, -1 on failure.
    INT_PTR Open(const std::string& target, ULONG size);
    // A close-file notice: the stored times set, the handle closed; FALSE when fewer or more
    // bytes than the stored size were written.
    BOOL Close(const FDINOTIFICATION& notice);
    // FDI closed a handle through the run-time callback (it does so for a file it abandons).
    void Closed(INT_PTR handle);
    // Once FDI has ended well: every expected file whole, all put in place. FALSE when any is
    // missing or a move fails; the old files are then back as they were.
    bool Commit();

    // The extraction running on this thread, told of FDI's own closes; null when none.
    static CStagedExtraction*& Current();

private:
    struct TFile {
        std::string target;
        std::string staged;
        std::string aside;  // the old file while the new ones go in; empty when none
        ULONG size = 0;
        INT_PTR handle = -1;  // open while written
        bool whole = false;
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    };

    std::string FreeNameBeside(const std::string& target, const char* kind);
    TFile* FileOf(INT_PTR handle);
    void PutBack(size_t count);

    std::string m_destination;
    std::vector<std::string> m_expected;
    std::set<std::string> m_names;  // every target and staged name, folded to lower case
    std::vector<TFile> m_files;
    bool m_committed = false;
};
