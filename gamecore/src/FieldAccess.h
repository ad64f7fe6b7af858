// Internal: the write and read rules of a packet's fields, shared by CData's field operations
// and the message classes' codecs so both keep exactly the same bounds.
#pragma once

#include <cstring>

#include "gamecore/Data.h"

namespace gamecore_detail {

constexpr int kBufferSize = CData::kBufferSize;

// The members are public, so a holder may have set them to anything: a cursor outside the
// buffer fails every operation and a size is never trusted past the buffer.
inline bool CursorInBuffer(const CData& d) { return d.m_nCursor >= 0 && d.m_nCursor <= kBufferSize; }

inline int ReadLimit(const CData& d)
{
    return d.m_nSize < 0 ? 0 : (d.m_nSize > kBufferSize ? kBufferSize : d.m_nSize);
}

// Bytes that may still be read at the cursor, or -1 when the cursor is outside them.
inline int ReadRoom(const CData& d) { return CursorInBuffer(d) ? ReadLimit(d) - d.m_nCursor : -1; }

// n bytes at the cursor; the size becomes the cursor. False, with nothing changed, past byte
// 1000.
inline bool PutBytes(CData& d, const void* data, UINT n)
{
    if (!CursorInBuffer(d) || n > static_cast<UINT>(kBufferSize - d.m_nCursor)) return false;
    if (n) std::memcpy(d.m_Buffer + d.m_nCursor, data, n);
    d.m_nCursor += static_cast<int>(n);
    d.m_nSize = d.m_nCursor;
    return true;
}

// n bytes from the cursor. False, with nothing changed, past the size.
inline bool GetBytes(CData& d, void* data, UINT n)
{
    const int room = ReadRoom(d);
    if (room < 0 || n > static_cast<UINT>(room)) return false;
    if (n) std::memcpy(data, d.m_Buffer + d.m_nCursor, n);
    d.m_nCursor += static_cast<int>(n);
    return true;
}

// Little-endian numbers, whatever the host.
template <class T>
inline bool PutLittle(CData& d, T value)
{
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
    return PutBytes(d, bytes, sizeof(T));
}

template <class T>
inline bool GetLittle(CData& d, T& value)
{
    BYTE bytes[sizeof(T)];
    if (!GetBytes(d, bytes, sizeof(T))) return false;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | (static_cast<T>(bytes[i]) << (8 * i)));
    value = v;
    return true;
}

// A text: its length's low 16 bits, then its bytes. 0 when the length does not fit, 2 when
// only the length fitted (the bytes would pass byte 1000), else length + 2.
inline int PutTextField(CData& d, const char* text, int length)
{
    if (!PutLittle<WORD>(d, static_cast<WORD>(length))) return 0;
    if (length < 0 || !PutBytes(d, text, static_cast<UINT>(length))) return 2;
    return length + 2;
}

enum class TextRead {
    Missing,  // not even the length: nothing changed
    TooLong,  // the bytes run past the size: the cursor is behind the length, text untouched
    Read,     // text holds the bytes
};

// The text at the cursor where it lies in the buffer (at, length), the cursor moved past it.
inline TextRead GetTextSpan(CData& d, const char*& at, WORD& length)
{
    length = 0;
    if (!GetLittle(d, length)) return TextRead::Missing;
    if (length > ReadRoom(d)) return TextRead::TooLong;
    at = reinterpret_cast<const char*>(d.m_Buffer + d.m_nCursor);
    d.m_nCursor += length;
    return TextRead::Read;
}

// Copies length bytes into text, in the block text already has when it is large enough.
inline void AssignText(CString& text, const char* at, WORD length)
{
    char* into = text.GetBufferSetLength(length);
    if (length) std::memcpy(into, at, length);
    text.ReleaseBuffer(length);
}

inline TextRead GetTextField(CData& d, CString& text)
{
    const char* at = nullptr;
    WORD length = 0;
    const TextRead read = GetTextSpan(d, at, length);
    if (read == TextRead::Read) AssignText(text, at, length);
    return read;
}

}  // namespace gamecore_detail
