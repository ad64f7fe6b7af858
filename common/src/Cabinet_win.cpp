// Cabinet files over FCI and FDI, with the C run-time's allocator and low-level file functions.
// Extraction with the built-in handler is staged (CabinetStaging_win.h): no file is replaced
// unless every file of the cabinet came out whole.
#include "common/Cabinet.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CabinetStaging_win.h"
#include "platform/CodePage.h"
#include "platform/Gbk.h"

namespace {

const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// ---- GBK-aware path pieces: a 0x5C trail byte of a double-byte character is no separator.

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Calls visit(position) for every separator of path, in order.
template <typename Visit>
void ForEachSeparator(const std::string& path, Visit visit)
{
    int length = static_cast<int>(path.size());
    for (int i = 0; i < length; i += platform::CharLength(path.data(), length, i)) {
        if (IsSeparator(path[i])) visit(static_cast<size_t>(i));
    }
}

// Position of the last backslash, or npos.
size_t LastBackslash(const std::string& path)
{
    size_t last = std::string::npos;
    ForEachSeparator(path, [&](size_t i) {
        if (path[i] == '\\') last = i;
    });
    return last;
}

bool EndsWithSeparator(const std::string& path)
{
    size_t last = std::string::npos;
    ForEachSeparator(path, [&](size_t i) { last = i; });
    return !path.empty() && last == path.size() - 1;
}

// Creates every folder named by the text before each separator; errors (existing folders,
// drive names) are ignored.
void CreateFolderLevels(const std::string& path)
{
    ForEachSeparator(path, [&](size_t i) {
        if (i > 0) CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    });
}

// ---- Stored names on extraction.

// A stored name as program text: names flagged as UTF-8 are converted to the ANSI code page.
std::string StoredName(const FDINOTIFICATION* pfdin)
{
    const char* name = pfdin->psz1 != nullptr ? pfdin->psz1 : "";
    if ((pfdin->attribs & _A_NAME_IS_UTF) == 0) return name;
    return platform::ConvertCodePage(name, std::strlen(name), CP_UTF8, CP_ACP);
}

// A stored name becomes a path under the destination only when it is relative and every
// level is an ordinary name: no root, no drive or stream (":"), no empty level and no level
// of dots and spaces alone (Windows trims trailing dots and spaces, so ". ." acts as ".").
bool IsSafeStoredName(const std::string& name)
{
    if (name.empty() || IsSeparator(name[0])) return false;
    if (name.find(':') != std::string::npos) return false;  // ':' is never a GBK trail byte
    bool ok = true;
    size_t levelStart = 0;
    auto checkLevel = [&](size_t end) {
        if (name.find_first_not_of(". ", levelStart) >= end) ok = false;  // empty or dots
        levelStart = end + 1;
    };
    ForEachSeparator(name, checkLevel);
    checkLevel(name.size());
    return ok;
}

std::wstring FullPath(const std::string& path)
{
    std::wstring wide = platform::MultiByteToWide(CP_ACP, path.data(), path.size());
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
    full.resize(size);
    return full;
}

// Whether target, once resolved, lies strictly inside folder.
bool IsInsideFolder(const std::string& folder, const std::string& target)
{
    std::wstring root = FullPath(folder);
    std::wstring full = FullPath(target);
    if (root.empty() || full.empty()) return false;
    if (root.back() != L'\\') root += L'\\';
    return full.size() > root.size() &&
           CompareStringOrdinal(full.c_str(), static_cast<int>(root.size()), root.c_str(),
                                static_cast<int>(root.size()), TRUE) == CSTR_EQUAL;
}

// The checked target path of a copy-file notice, or an empty text when its name is refused.
std::string CheckedTarget(const std::string& destination, const FDINOTIFICATION* pfdin)
{
    std::string name = StoredName(pfdin);
    std::string target = destination + name;
    if (IsSafeStoredName(name) && IsInsideFolder(destination, target)) return target;
    std::string report = "CCabinet: refused the stored name \"" + name + "\"; nothing extracted\n";
    OutputDebugStringA(report.c_str());
    return std::string();
}

CStagedExtraction& Extraction(const FDINOTIFICATION* pfdin) { return *static_cast<CStagedExtraction*>(pfdin->pv); }

// First pass over a cabinet: only checks the names (and counts the files), so a bad one stops
// the extraction before any file is written.
FNFDINOTIFY(CheckNamesNotify)
{
    if (fdint != fdintCOPY_FILE) return 0;
    CStagedExtraction& extraction = Extraction(pfdin);
    const std::string target = CheckedTarget(extraction.Destination(), pfdin);
    if (target.empty()) return -1;
    extraction.Expect(target);
    return 0;  // skips the file
}

INT_PTR OpenTarget(const FDINOTIFICATION* pfdin)
{
    CStagedExtraction& extraction = Extraction(pfdin);
    std::string target = CheckedTarget(extraction.Destination(), pfdin);
    if (target.empty()) return -1;
    CreateFolderLevels(target);
    return extraction.Open(target, pfdin->cb);
}

// The built-in handler; pfdin->pv is the staged extraction.
FNFDINOTIFY(ExtractNotify)
{
    switch (fdint) {
    case fdintCOPY_FILE: return OpenTarget(pfdin);
    case fdintCLOSE_FILE_INFO: return Extraction(pfdin).Close(*pfdin);
    default: return 0;
    }
}

// The cabinet's bytes are all there: a cabinet cut short is not read at all.
bool IsWholeCabinet(int fd, const FDICABINETINFO& info)
{
    const __int64 size = _filelengthi64(fd);
    return size >= 0 && size >= static_cast<__int64>(info.cbCabinet);
}

// ---- C run-time callbacks.

FNALLOC(CrtAlloc) { return std::malloc(cb); }
FNFREE(CrtFree) { std::free(pv); }
FNOPEN(CrtOpen) { return _open(pszFile, oflag, pmode); }
FNREAD(CrtRead) { return static_cast<UINT>(_read(static_cast<int>(hf), pv, cb)); }
FNWRITE(CrtWrite) { return static_cast<UINT>(_write(static_cast<int>(hf), pv, cb)); }
FNCLOSE(CrtClose)
{
    if (CStagedExtraction* extraction = CStagedExtraction::Current()) extraction->Closed(hf);
    return _close(static_cast<int>(hf));
}
FNSEEK(CrtSeek) { return _lseek(static_cast<int>(hf), dist, seektype); }

FNFCIOPEN(FciOpen)
{
    int fd = _open(pszFile, oflag, pmode);
    if (fd == -1) *err = errno;
    return fd;
}

FNFCIREAD(FciRead)
{
    int count = _read(static_cast<int>(hf), memory, cb);
    if (count != static_cast<int>(cb)) *err = errno;
    return static_cast<UINT>(count);
}

FNFCIWRITE(FciWrite)
{
    int count = _write(static_cast<int>(hf), memory, cb);
    if (count != static_cast<int>(cb)) *err = errno;
    return static_cast<UINT>(count);
}

FNFCICLOSE(FciClose)
{
    int result = _close(static_cast<int>(hf));
    if (result != 0) *err = errno;
    return result;
}

FNFCISEEK(FciSeek)
{
    long result = _lseek(static_cast<int>(hf), dist, seektype);
    if (result == -1) *err = errno;
    return result;
}

FNFCIDELETE(FciDelete)
{
    int result = std::remove(pszFile);
    if (result != 0) *err = errno;
    return result;
}

FNFCIGETTEMPFILE(FciGetTempFile)
{
    char* name = _tempnam("", "xx");
    if (name == nullptr) return FALSE;
    bool fits = std::strlen(name) < static_cast<size_t>(cbTempName);
    if (fits) std::strcpy(pszTempName, name);
    std::free(name);
    return fits ? TRUE : FALSE;
}

FNFCIFILEPLACED(FciFilePlaced) { return 0; }
FNFCIGETNEXTCABINET(FciGetNextCabinet) { return TRUE; }
FNFCISTATUS(FciStatus) { return 0; }

// Opens a file being added and reports its last-write time as local DOS date and time and
// its kept attribute bits.
FNFCIGETOPENINFO(FciGetOpenInfo)
{
    int fd = _open(pszName, _O_RDONLY | _O_BINARY | _O_SEQUENTIAL);
    if (fd == -1) {
        *err = errno;
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &info)) {
        *err = EIO;
        _close(fd);
        return -1;
    }
    FILETIME local;
    if (!FileTimeToLocalFileTime(&info.ftLastWriteTime, &local) ||
        !FileTimeToDosDateTime(&local, pdate, ptime)) {
        *pdate = (0 << 9) | (1 << 5) | 1;  // a time DOS cannot hold: 1980-01-01 00:00
        *ptime = 0;
    }
    *pattribs = static_cast<USHORT>(info.dwFileAttributes & kKeptAttributes);
    return fd;
}

bool CopyInto(char* room, size_t roomSize, const std::string& text)
{
    if (text.size() >= roomSize) return false;
    std::memcpy(room, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

CCabinet::CCabinet() : m_hfci(nullptr), m_erf(), m_ccab() {}

CCabinet::~CCabinet() { DestroyContext(); }

BOOL CCabinet::CreateCabinet(const char* path)
{
    if (path == nullptr) return FALSE;
    DestroyContext();

    std::string full = path;
    size_t cut = LastBackslash(full);
    std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);

    m_ccab = CCAB();
    m_ccab.cb = 1000000000;
    m_ccab.cbFolderThresh = 900000;
    m_ccab.iCab = 1;
    m_ccab.iDisk = 0;
    m_ccab.setID = 12345;
    if (!CopyInto(m_ccab.szCab, sizeof m_ccab.szCab, name) ||
        !CopyInto(m_ccab.szCabPath, sizeof m_ccab.szCabPath, folder))
        return FALSE;

    m_erf = ERF();
    m_hfci = FCICreate(&m_erf, FciFilePlaced, CrtAlloc, CrtFree, FciOpen, FciRead, FciWrite,
                       FciClose, FciSeek, FciDelete, FciGetTempFile, &m_ccab, nullptr);
    return m_hfci != nullptr;
}

BOOL CCabinet::AddFile2Cab(const char* path)
{
    if (path == nullptr) return FALSE;
    std::string full = path;
    size_t cut = LastBackslash(full);
    return AddFileAs(path, cut == std::string::npos ? path : path + cut + 1);
}

BOOL CCabinet::FlushCab()
{
    if (m_hfci == nullptr) return FALSE;
    BOOL written = FCIFlushCabinet(m_hfci, FALSE, FciGetNextCabinet, FciStatus);
    BOOL destroyed = FCIDestroy(m_hfci);
    m_hfci = nullptr;
    return written && destroyed;
}

BOOL CCabinet::Compress(const char* file, const char* cab)
{
    if (file == nullptr) return FALSE;
    std::string cabPath = cab != nullptr ? cab : std::string(file) + ".cab";
    return CreateCabinet(cabPath.c_str()) && AddFile2Cab(file) && FlushCab();
}

BOOL CCabinet::CompressFolder(const char* folder, const char* cab)
{
    if (folder == nullptr) return FALSE;
    std::string cabPath = cab != nullptr ? cab : std::string(folder) + ".cab";
    if (!CreateCabinet(cabPath.c_str())) return FALSE;
    if (!FindCompressFolderFile(folder, static_cast<int>(std::strlen(folder)) + 1)) {
        DestroyContext();
        return FALSE;
    }
    return FlushCab();
}

BOOL CCabinet::FindCompressFolderFile(const char* folder, int prefixLength)
{
    std::string base = std::string(folder) + "\\";
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((base + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return TRUE;  // a folder that cannot be listed is done

    BOOL ok = TRUE;
    do {
        std::string full = base + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (entry.cFileName[0] != '.') ok = FindCompressFolderFile(full.c_str(), prefixLength);
        } else {
            size_t skip = prefixLength < 0 ? 0 : static_cast<size_t>(prefixLength);
            ok = AddFileAs(full.c_str(), full.c_str() + (skip < full.size() ? skip : full.size()));
        }
    } while (ok && FindNextFileA(find, &entry));
    FindClose(find);
    return ok;
}

BOOL CCabinet::Decompress(const char* cab, const char* destFolder, PFNFDINOTIFY notify)
{
    if (cab == nullptr || destFolder == nullptr || *destFolder == '\0') return FALSE;
    ERF erf = ERF();
    HFDI hfdi = FDICreate(CrtAlloc, CrtFree, CrtOpen, CrtRead, CrtWrite, CrtClose, CrtSeek,
                          cpuUNKNOWN, &erf);
    if (hfdi == nullptr) return FALSE;

    int fd = _open(cab, _O_BINARY | _O_RDONLY | _O_SEQUENTIAL);
    FDICABINETINFO info;
    BOOL isCabinet = fd != -1 && FDIIsCabinet(hfdi, fd, &info) && IsWholeCabinet(fd, info);
    if (fd != -1) _close(fd);
    if (!isCabinet) {
        FDIDestroy(hfdi);
        return FALSE;
    }

    // The destination travels to the handlers through FDI's user pointer, so extractions on
    // different threads keep their own.
    std::string destination = destFolder;
    if (!EndsWithSeparator(destination)) destination += '\\';
    CStagedExtraction extraction(destination);
    std::string cabPath = cab;
    size_t cut = LastBackslash(cabPath);
    std::string cabFolder = cut == std::string::npos ? std::string() : cabPath.substr(0, cut + 1);
    std::string cabName = cut == std::string::npos ? cabPath : cabPath.substr(cut + 1);

    CreateFolderLevels(destination);
    CStagedExtraction::Current() = &extraction;
    BOOL copied = FDICopy(hfdi, &cabName[0], &cabFolder[0], 0, CheckNamesNotify, nullptr, &extraction);
    if (copied && notify != nullptr)
        copied = FDICopy(hfdi, &cabName[0], &cabFolder[0], 0, notify, nullptr, &destination[0]);
    else if (copied)
        copied = FDICopy(hfdi, &cabName[0], &cabFolder[0], 0, ExtractNotify, nullptr, &extraction) &&
                 extraction.Commit();
    CStagedExtraction::Current() = nullptr;
    if (!copied) {
        FDIDestroy(hfdi);
        return FALSE;
    }
    return FDIDestroy(hfdi);
}

BOOL CCabinet::AddFileAs(const char* path, const char* storedName)
{
    if (m_hfci == nullptr) return FALSE;
    std::string source = path;
    std::string name = storedName;
    if (!FCIAddFile(m_hfci, &source[0], &name[0], FALSE, FciGetNextCabinet, FciStatus,
                    FciGetOpenInfo, tcompTYPE_MSZIP)) {
        DestroyContext();
        return FALSE;
    }
    return TRUE;
}

void CCabinet::DestroyContext()
{
    if (m_hfci != nullptr) {
        FCIDestroy(m_hfci);
        m_hfci = nullptr;
    }
}
