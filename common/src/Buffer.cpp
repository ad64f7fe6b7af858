#include "common/Buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace {

// Growth in whole kilobytes keeps reallocations rare for packet-sized traffic.
constexpr uint64_t kGrowStep = 1024;
// The largest block a 32-bit capacity can describe once rounded to the step.
constexpr uint64_t kMaxCapacity = 0xFFFFFC00;
// A block that grew past 512 KiB for one large message goes back to 256 KiB once the content
// is small again, so a long-lived socket input buffer does not hold on to it.
constexpr DWORD kShrinkAbove = 0x80000;
constexpr DWORD kShrunkSize = 0x40000;

bool Overlap(const void* a, size_t aLength, const void* b, size_t bLength)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y + bLength && y < x + aLength;
}

DWORD CheckedLength(size_t length)
{
    if (length > 0xFFFFFFFFu) AfxThrowMemoryException();
    return static_cast<DWORD>(length);
}

}  // namespace

CBuffer::CBuffer() : m_pData(nullptr), m_dwLength(0), m_dwCapacity(0) {}

CBuffer::~CBuffer() { std::free(m_pData); }

void CBuffer::Resize(DWORD capacity)
{
    void* block = std::realloc(m_pData, capacity);
    if (!block) {
        // A shrink that fails leaves a block that is larger than needed, which is harmless.
        if (capacity < m_dwCapacity) return;
        AfxThrowMemoryException();
    }
    m_pData = static_cast<BYTE*>(block);
    m_dwCapacity = capacity;
}

void CBuffer::Reserve(DWORD n, bool mayShrink)
{
    // Computed in 64 bits: a length near 4 GiB plus n, or its rounding, must not wrap to a
    // small capacity that the copy would then overrun.
    const uint64_t needed = static_cast<uint64_t>(m_dwLength) + n;
    if (m_dwCapacity < needed) {
        if (needed > kMaxCapacity) AfxThrowMemoryException();
        Resize(static_cast<DWORD>((needed + kGrowStep - 1) / kGrowStep * kGrowStep));
    } else if (mayShrink && m_dwCapacity > kShrinkAbove && needed < kShrunkSize) {
        Resize(kShrunkSize);
    }
}

void CBuffer::Put(DWORD pos, const void* p, DWORD n, bool mayShrink, bool reversed)
{
    if (pos > m_dwLength || (n && !p)) return;
    // Refused before anything is read: a request this large is no real content.
    if (static_cast<uint64_t>(m_dwLength) + n > kMaxCapacity) AfxThrowMemoryException();
    // Bytes taken from this buffer's own block would move or be overwritten under the copy.
    std::vector<BYTE> own;
    if (n && m_pData && Overlap(p, n, m_pData, m_dwCapacity)) {
        own.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        p = own.data();
    }
    Reserve(n, mayShrink);
    if (!n) return;
    std::memmove(m_pData + pos + n, m_pData + pos, m_dwLength - pos);
    if (reversed) {
        ReverseBuffer(p, m_pData + pos, n);
    } else {
        std::memcpy(m_pData + pos, p, n);
    }
    m_dwLength += n;
}

void CBuffer::Add(const void* p, DWORD n) { Put(m_dwLength, p, n, true, false); }

void CBuffer::Insert(DWORD pos, const void* p, DWORD n) { Put(pos, p, n, true, false); }

void CBuffer::Remove(DWORD n)
{
    if (n == 0 || n > m_dwLength) return;
    std::memmove(m_pData, m_pData + n, m_dwLength - n);
    m_dwLength -= n;
}

void CBuffer::Clear() { m_dwLength = 0; }

void CBuffer::Print(const char* s)
{
    if (s) Add(s, CheckedLength(std::strlen(s)));
}

void CBuffer::Print(const wchar_t* s, UINT codePage)
{
    if (!s) return;
    const std::string bytes = platform::WideToMultiByte(codePage, s, std::wcslen(s));
    Put(m_dwLength, bytes.data(), CheckedLength(bytes.size()), false, false);
}

void CBuffer::Prefix(const char* s)
{
    if (s) Insert(0, s, CheckedLength(std::strlen(s)));
}

DWORD CBuffer::AddBuffer(CBuffer* src, DWORD n, BOOL peek)
{
    if (!src) return 0;
    const DWORD count = n == 0xFFFFFFFF ? src->m_dwLength : std::min(n, src->m_dwLength);
    Add(src->m_pData, count);
    if (!peek) src->Remove(count);
    return count;
}

void CBuffer::EnsureBuffer(DWORD n) { Reserve(n, false); }

void CBuffer::ReverseBuffer(const void* src, void* dst, DWORD n)
{
    const BYTE* from = static_cast<const BYTE*>(src);
    BYTE* to = static_cast<BYTE*>(dst);
    if (!n || !from || !to) return;
    if (from == to) {
        std::reverse(to, to + n);
        return;
    }
    std::vector<BYTE> copy;
    if (Overlap(from, n, to, n)) {
        copy.assign(from, from + n);
        from = copy.data();
    }
    for (DWORD i = 0; i < n; ++i) to[i] = from[n - 1 - i];
}

void CBuffer::AddReversed(const void* p, DWORD n) { Put(m_dwLength, p, n, false, true); }

BOOL CBuffer::Read(void* dst, DWORD n)
{
    if (n > m_dwLength || (n && !dst)) return FALSE;
    if (n) std::memcpy(dst, m_pData, n);
    Remove(n);
    return TRUE;
}

CString CBuffer::ReadString(DWORD n, UINT codePage)
{
    const DWORD count = std::min(n, m_dwLength);
    CString text(platform::ConvertCodePage(reinterpret_cast<const char*>(m_pData), count, codePage, CP_ACP));
    Remove(n);
    return text;
}

BOOL CBuffer::ReadLine(CString& line, UINT codePage, BOOL peek)
{
    line.Empty();
    if (!m_dwLength) return FALSE;
    const void* feed = std::memchr(m_pData, '\n', m_dwLength);
    if (!feed) return FALSE;
    const DWORD end = static_cast<DWORD>(static_cast<const BYTE*>(feed) - m_pData);
    line = CString(platform::ConvertCodePage(reinterpret_cast<const char*>(m_pData), end, codePage, CP_ACP));
    const int cr = line.ReverseFind('\r');
    if (cr >= 0) line = line.Left(cr);
    if (!peek) Remove(end + 1);
    return TRUE;
}

BOOL CBuffer::StartsWith(const char* p, DWORD n, BOOL remove)
{
    if (n > m_dwLength) return FALSE;
    if (n == 0) return TRUE;
    // Compared as C strings: a 0 byte present in both ends the comparison early.
    if (!p || std::strncmp(reinterpret_cast<const char*>(m_pData), p, n) != 0) return FALSE;
    if (remove) Remove(n);
    return TRUE;
}
