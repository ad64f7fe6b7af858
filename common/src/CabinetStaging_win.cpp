/*
 * Writes each extracted file under an unused name beside its target and swaps the whole set in at
 * the end. Expect records the targets, Open and Close then create and check one staged file at a
 * time, and Commit moves them into place or, when a move fails, has PutBack undo the earlier ones.
 * Expect and FreeNameBeside share m_names, so the Expect calls must all come before the first
 * Open, or a staged name could take a later target's name. Without a successful Commit, the
 * destructor deletes what was staged.
 */
#include "CabinetStaging_win.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace {

const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Free names beside a target are tried this many times before the file is given up.
constexpr unsigned kNameTries = 1000;

// Windows compares names without case; ASCII letters are enough to keep two names apart
// here (a trail byte folded with them only makes a name count as taken).
std::string Folded(const std::string& path)
{
    std::string folded = path;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

// The stored DOS date and time, taken as local time, as the file's creation and write times.
void SetStoredTimes(int fd, USHORT date, USHORT time)
{
    FILETIME local, utc;
    // If either conversion fails, the file keeps the times it got while being written. The null
    // argument leaves the last-access time alone.
    if (::DosDateTimeToFileTime(date, time, &local) && ::LocalFileTimeToFileTime(&local, &utc))
        ::SetFileTime(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &utc, nullptr, &utc);
}

// With flags of 0 the move fails when the new name exists, so no file is overwritten; callers must
// free the name first.
bool Move(const std::string& from, const std::string& to) { return ::MoveFileExA(from.c_str(), to.c_str(), 0) != FALSE; }

// The attributes are reset first because DeleteFileA refuses a read-only file, and an old file set
// aside may be one.
void Remove(const std::string& path)
{
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
}

}  // namespace

CStagedExtraction::CStagedExtraction(std::string destination) : m_destination(std::move(destination)) {}

CStagedExtraction::~CStagedExtraction()
{
    if (Current() == this) Current() = nullptr;
    if (m_committed) return;
    for (TFile& file : m_files) {
        // Closed before Remove, since Windows will not delete a file the run-time still holds
        // open.
        if (file.handle != -1) _close(static_cast<int>(file.handle));
        Remove(file.staged);
    }
}

CStagedExtraction*& CStagedExtraction::Current()
{
    thread_local CStagedExtraction* current = nullptr;
    return current;
}

void CStagedExtraction::Expect(const std::string& target)
{
    m_expected.push_back(target);
    m_names.insert(Folded(target));
}

std::string CStagedExtraction::FreeNameBeside(const std::string& target, const char* kind)
{
    for (unsigned n = 0; n < kNameTries; ++n) {
        std::string name = target + "." + kind + std::to_string(n);
        // For a target a.txt and kind "new" the tries are a.txt.new0, a.txt.new1 and so on. A name
        // must be new to m_names as well as absent from the disk, because an expected target may
        // not exist yet.
        if (m_names.insert(Folded(name)).second && AttributesOf(name) == INVALID_FILE_ATTRIBUTES) return name;
    }
    return std::string();
}

CStagedExtraction::TFile* CStagedExtraction::FileOf(INT_PTR handle)
{
    // Closed files carry -1 too, so searching for it would find one of them.
    if (handle == -1) return nullptr;
    for (TFile& file : m_files)
        if (file.handle == handle) return &file;
    return nullptr;
}

INT_PTR CStagedExtraction::Open(const std::string& target, ULONG size)
{
    TFile file;
    file.target = target;
    file.size = size;
    file.staged = FreeNameBeside(target, "new");
    if (file.staged.empty()) return -1;
    const int fd = _open(file.staged.c_str(), _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY | _O_SEQUENTIAL,
                         _S_IREAD | _S_IWRITE);
    if (fd == -1) return -1;
    file.handle = fd;
    // Recorded only once it is open, so a failed Open leaves the count short and Commit refuses.
    m_files.push_back(std::move(file));
    return fd;
}

BOOL CStagedExtraction::Close(const FDINOTIFICATION& notice)
{
    TFile* file = FileOf(notice.hf);
    if (!file) return FALSE;
    const int fd = static_cast<int>(file->handle);
    // Forgotten before _close: the run-time may reuse the number for a later file, which FileOf or
    // the destructor would then mistake for this one.
    file->handle = -1;
    // Seeking to the end returns the length: with a stored size of 100 and 90 bytes written it
    // gives 90, and the file is not whole.
    const bool sized = _lseeki64(fd, 0, SEEK_END) == static_cast<__int64>(file->size);
    SetStoredTimes(fd, notice.date, notice.time);
    const bool closed = _close(fd) == 0;
    file->whole = sized && closed;
    const DWORD attributes = notice.attribs & kKeptAttributes;
    file->attributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    if (!sized) {
        const std::string report = "CCabinet: \"" + file->target + "\" is not its stored size; nothing extracted\n";
        ::OutputDebugStringA(report.c_str());
    }
    return file->whole ? TRUE : FALSE;
}

void CStagedExtraction::Closed(INT_PTR handle)
{
    // The file's whole flag stays false, so an abandoned file makes Commit fail.
    if (TFile* file = FileOf(handle)) file->handle = -1;
}

bool CStagedExtraction::Commit()
{
    if (m_files.size() != m_expected.size()) return false;
    for (const TFile& file : m_files)
        if (!file.whole) return false;
    size_t done = 0;
    for (; done < m_files.size(); ++done) {
        TFile& file = m_files[done];
        const DWORD old = AttributesOf(file.target);
        if (old != INVALID_FILE_ATTRIBUTES) {
            if (old & FILE_ATTRIBUTE_DIRECTORY) break;
            file.aside = FreeNameBeside(file.target, "old");
            if (file.aside.empty() || !Move(file.target, file.aside)) {
                file.aside.clear();
                break;
            }
        }
        if (!Move(file.staged, file.target)) {
            // PutBack(done) covers only the files before this one, so its old file is returned
            // here.
            if (!file.aside.empty()) Move(file.aside, file.target);
            file.aside.clear();
            break;
        }
    }
    if (done < m_files.size()) {
        PutBack(done);
        ::OutputDebugStringA("CCabinet: a file could not be put in place; the old files are back\n");
        return false;
    }
    m_committed = true;
    for (const TFile& file : m_files) {
        if (!file.aside.empty()) Remove(file.aside);
        ::SetFileAttributesA(file.target.c_str(), file.attributes);
    }
    return true;
}

// The first count files were put in place: each goes back to its staged name (removed with
// the rest) and its old file back to its own, last first.
void CStagedExtraction::PutBack(size_t count)
{
    // A count of 2 visits 1, then 0; a count of 0 visits nothing. The new file moves away first,
    // as Move needs the old name free.
    for (size_t i = count; i-- > 0;) {
        TFile& file = m_files[i];
        Move(file.target, file.staged);
        if (!file.aside.empty()) Move(file.aside, file.target);
        file.aside.clear();
    }
}
