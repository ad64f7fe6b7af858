// CArchive: MFC's binary archive form over bytes in memory (little-endian numbers, counts and
// length-prefixed strings). Reading past the end throws CArchiveException.
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/Types.h"

class CArchive {
public:
    // An archive that stores by appending to out.
    explicit CArchive(std::string& out);
    // An archive that loads from size bytes at data (not copied: they must outlive it).
    CArchive(const void* data, size_t size);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_out != nullptr; }
    bool IsLoading() const { return m_out == nullptr; }
    // Bytes not yet read.
    size_t Remaining() const { return m_size - m_pos; }

    void Write(const void* data, UINT count);
    // Reads up to count bytes and returns how many there were.
    UINT Read(void* data, UINT count);

    // Element counts: 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(const CString& text);
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(DWORD& value);
    // Accepts the byte form and the wide (UTF-16) form, which is converted to the ANSI code page.
    CArchive& operator>>(CString& text);

private:
    void ReadExact(void* data, UINT count);
    DWORD ReadStringLength(bool& wide);

    std::string* m_out = nullptr;
    const unsigned char* m_in = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
};
