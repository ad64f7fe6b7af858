/*
 * Stores numbers and strings in a byte string, or loads them from a caller's memory block, in a
 * fixed layout with the low byte first. The constructor settles the direction, and using the other
 * one throws. Loading goes through Read and ReadExact, which move one shared position, except that
 * string text is taken directly from the block after its length is checked. The block or the
 * output string must outlive the archive.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

CArchive::CArchive(std::string& out) : m_out(&out) {}

CArchive::CArchive(const void* data, size_t size) : m_in(static_cast<const unsigned char*>(data)), m_size(size) {}

void CArchive::Write(const void* data, UINT count)
{
    if (!m_out) AfxThrowArchiveException(CArchiveException::badIndex);
    m_out->append(static_cast<const char*>(data), count);
}

UINT CArchive::Read(void* data, UINT count)
{
    if (m_out) AfxThrowArchiveException(CArchiveException::badIndex);
    // Cut to what is left, so a short result is possible here; ReadExact turns it into an
    // endOfFile exception.
    const size_t n = std::min<size_t>(count, m_size - m_pos);
    if (n) std::memcpy(data, m_in + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CArchive::ReadExact(void* data, UINT count)
{
    if (Read(data, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile);
}

CArchive& CArchive::operator<<(BYTE value)
{
    Write(&value, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD value)
{
    // Built by shifts, so the layout does not depend on the machine: 0x1234 is stored as 34 12.
    const BYTE b[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD value)
{
    const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                       static_cast<BYTE>(value >> 24)};
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& value)
{
    ReadExact(&value, 1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& value)
{
    BYTE b[2];
    ReadExact(b, 2);
    value = static_cast<WORD>(b[0] | b[1] << 8);
    return *this;
}

CArchive& CArchive::operator>>(DWORD& value)
{
    BYTE b[4];
    ReadExact(b, 4);
    value = static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 | static_cast<DWORD>(b[2]) << 16 |
            static_cast<DWORD>(b[3]) << 24;
    return *this;
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // 0xFFFF marks the long form, so it cannot be a short count: 65534 takes 2 bytes, 65535 takes
    // 2 + 4.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD small = 0;
    *this >> small;
    if (small != 0xFFFF) return small;
    DWORD large = 0;
    *this >> large;
    return large;
}

CArchive& CArchive::operator<<(const CString& text)
{
    // A length of 254 takes one byte, 255 becomes FF FF 00. 0xFFFE already needs the 32-bit form,
    // because as a 16-bit value it announces wide text to the reader.
    const DWORD length = static_cast<DWORD>(text.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    Write(text.GetString(), length);
    return *this;
}

// The length prefix of a string: one byte below 0xFF; else 0xFF and 16 bits below 0xFFFE; else
// 0xFFFF and 32 bits. The 16-bit value 0xFFFE announces the wide form, whose length follows.
DWORD CArchive::ReadStringLength(bool& wide)
{
    wide = false;
    for (;;) {
        BYTE b = 0;
        *this >> b;
        if (b < 0xFF) return b;
        WORD w = 0;
        *this >> w;
        if (w == 0xFFFE) {
            // The marker may come once, so a run of markers cannot keep the loop going.
            if (wide) AfxThrowArchiveException(CArchiveException::badSchema);
            wide = true;
            continue;
        }
        if (w < 0xFFFE) return w;
        DWORD d = 0;
        *this >> d;
        return d;
    }
}

CArchive& CArchive::operator>>(CString& text)
{
    bool wide = false;
    const DWORD length = ReadStringLength(wide);
    // Compared before multiplying, so a wide length cannot wrap on a 32-bit build.
    if (length > (wide ? Remaining() / 2 : Remaining())) AfxThrowArchiveException(CArchiveException::endOfFile);
    const size_t bytes = wide ? static_cast<size_t>(length) * 2 : length;
    if (!wide) {
        // The length check above guarantees that these bytes are in the block; m_pos is moved by
        // hand as Read is not used.
        text = CString(reinterpret_cast<const char*>(m_in + m_pos), static_cast<int>(length));
        m_pos += bytes;
        return *this;
    }
    std::vector<char16_t> units(length);
    for (DWORD i = 0; i < length; ++i) units[i] = static_cast<char16_t>(m_in[m_pos + 2 * i] | m_in[m_pos + 2 * i + 1] << 8);
    m_pos += bytes;
    // The units become wchar_t text first, whose width differs between platforms, and then ANSI
    // text.
    const std::wstring w = platform::WideFromUtf16(units.data(), units.size());
    text = CString(platform::WideToMultiByte(CP_ACP, w.data(), w.size()));
    return *this;
}
