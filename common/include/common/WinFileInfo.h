// CWinFileInfo: the version resource of a file (version words and version strings). Windows
// only; strings come back in the ANSI code page.
#pragma once

#include "common/Api.h"
#include "platform/Types.h"

class PELLUCINOR_API CWinFileInfo {
public:
    CWinFileInfo();
    virtual ~CWinFileInfo();
    // The fixed info points into the object's own block.
    CWinFileInfo(const CWinFileInfo&) = delete;
    CWinFileInfo& operator=(const CWinFileInfo&) = delete;

    // Loads the version block of path (at most 4096 bytes); true only when it holds the fixed
    // file info. A failure leaves the object empty.
    bool OpenWinFile(const char* path);

    // The string of key in the first translation's string table; null when there is none.
    // Valid until the next OpenWinFile.
    const char* QueryValue(const char* key);
    const char* GetFileVersion();
    const char* GetProductVersion();
    const char* GetInternalName();
    const char* GetCompanyName();
    const char* GetLegalCopyright();
    const char* GetOriginalFilename();
    const char* GetProductName();
    const char* GetFileDescription();

    // The version words of the fixed info; false with both words 0 when nothing is loaded.
    bool GetFileVersion(DWORD& ms, DWORD& ls);
    bool GetProductVersion(DWORD& ms, DWORD& ls);
    // The fixed info, or null when nothing is loaded.
    VS_FIXEDFILEINFO* GetFixedFileInfo();

private:
    void Clear();

    DWORD m_dwTranslation;  // language id << 16 | code page
    DWORD m_dwBlockSize;
    BYTE m_block[4096];
    VS_FIXEDFILEINFO* m_pFixedInfo;
};
