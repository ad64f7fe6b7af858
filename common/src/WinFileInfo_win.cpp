// File version information over the version API.
#include "common/WinFileInfo.h"

#include <cstdio>
#include <cstring>

CWinFileInfo::CWinFileInfo() { Clear(); }

CWinFileInfo::~CWinFileInfo() = default;

// m_pFixedInfo and the strings returned by QueryValue point into m_block, so clearing or reopening
// invalidates what callers still hold.
void CWinFileInfo::Clear()
{
    m_dwTranslation = 0;
    m_dwBlockSize = 0;
    std::memset(m_block, 0, sizeof m_block);
    m_pFixedInfo = nullptr;
}

// Succeeds only when the fixed info is found; a missing translation entry just leaves
// m_dwTranslation at 0. Whatever was open before is dropped first, even if the new path fails.
bool CWinFileInfo::OpenWinFile(const char* path)
{
    Clear();
    if (path == nullptr) return false;
    DWORD size = GetFileVersionInfoSizeA(path, nullptr);
    if (size == 0 || size > sizeof m_block) return false;
    if (!GetFileVersionInfoA(path, 0, size, m_block)) {
        Clear();
        return false;
    }
    m_dwBlockSize = size;

    void* value = nullptr;
    UINT length = 0;
    char translation[] = "\\VarFileInfo\\Translation";
    if (VerQueryValueA(m_block, translation, &value, &length) && length >= 2 * sizeof(WORD)) {
        const WORD* words = static_cast<const WORD*>(value);
        // The language comes first in the resource but belongs in the high half, as string block
        // names begin with it: words 0x0409 and 0x04B0 give 0x040904B0, which QueryValue prints as
        // "040904b0".
        m_dwTranslation = MAKELONG(words[1], words[0]);
    }

    char root[] = "\\";
    if (!VerQueryValueA(m_block, root, &value, &length) || length != sizeof(VS_FIXEDFILEINFO)) {
        Clear();
        return false;
    }
    static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed file info is 52 bytes");
    m_pFixedInfo = static_cast<VS_FIXEDFILEINFO*>(value);
    return true;
}

const char* CWinFileInfo::QueryValue(const char* key)
{
    // The block size is nonzero only after a successful open.
    if (m_dwBlockSize == 0 || key == nullptr) return nullptr;
    char path[128];
    int length = std::snprintf(path, sizeof path, "\\StringFileInfo\\%08lx\\%s",
                               static_cast<unsigned long>(m_dwTranslation), key);
    // snprintf returns the length it wanted, so a cut-off path is refused instead of looked up.
    // The prefix takes 25 characters, leaving 102 for the key.
    if (length < 0 || length >= static_cast<int>(sizeof path)) return nullptr;
    void* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(m_block, path, &value, &size) || value == nullptr) return nullptr;
    return static_cast<const char*>(value);
}

const char* CWinFileInfo::GetFileVersion() { return QueryValue("FileVersion"); }
const char* CWinFileInfo::GetProductVersion() { return QueryValue("ProductVersion"); }
const char* CWinFileInfo::GetInternalName() { return QueryValue("InternalName"); }
const char* CWinFileInfo::GetCompanyName() { return QueryValue("CompanyName"); }
const char* CWinFileInfo::GetLegalCopyright() { return QueryValue("LegalCopyright"); }
const char* CWinFileInfo::GetOriginalFilename() { return QueryValue("OriginalFilename"); }
const char* CWinFileInfo::GetProductName() { return QueryValue("ProductName"); }
const char* CWinFileInfo::GetFileDescription() { return QueryValue("FileDescription"); }

bool CWinFileInfo::GetFileVersion(DWORD& ms, DWORD& ls)
{
    ms = m_pFixedInfo != nullptr ? m_pFixedInfo->dwFileVersionMS : 0;
    ls = m_pFixedInfo != nullptr ? m_pFixedInfo->dwFileVersionLS : 0;
    return m_pFixedInfo != nullptr;
}

bool CWinFileInfo::GetProductVersion(DWORD& ms, DWORD& ls)
{
    ms = m_pFixedInfo != nullptr ? m_pFixedInfo->dwProductVersionMS : 0;
    ls = m_pFixedInfo != nullptr ? m_pFixedInfo->dwProductVersionLS : 0;
    return m_pFixedInfo != nullptr;
}

VS_FIXEDFILEINFO* CWinFileInfo::GetFixedFileInfo() { return m_pFixedInfo; }
