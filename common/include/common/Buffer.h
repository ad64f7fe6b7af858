// CBuffer: the growable byte buffer that carries packets, socket input and HTTP bodies; bytes
// are appended at the end and consumed from the front.
#pragma once

#include "common/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

class PELLUCINOR_API CBuffer {
public:
    // An empty buffer owns no block until the first byte is stored.
    CBuffer();
    virtual ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // Appends n bytes. Growth that would pass 32 bits, or memory that cannot be had, throws
    // the memory exception and leaves the buffer as it was.
    void Add(const void* p, DWORD n);
    // Inserts n bytes at pos; a pos past the length is refused and nothing changes.
    void Insert(DWORD pos, const void* p, DWORD n);
    // Drops the first n bytes when 0 < n <= length; otherwise does nothing.
    void Remove(DWORD n);
    // Forgets the content and keeps the block.
    void Clear();

    // Appends a text without its terminator; a null text is ignored.
    void Print(const char* s);
    // Appends a wide text converted to codePage, without its terminator; null is ignored.
    void Print(const wchar_t* s, UINT codePage);
    // Inserts a text (without its terminator) at the front; a null text is ignored.
    void Prefix(const char* s);

    // Appends the first n bytes of src (all of them for 0xFFFFFFFF, at most its length) and,
    // unless peek, removes them from src. Returns the number of bytes taken.
    DWORD AddBuffer(CBuffer* src, DWORD n, BOOL peek);
    // Makes room for n more bytes without changing the content; never shrinks the block.
    void EnsureBuffer(DWORD n);

    // dst[i] = src[n - 1 - i]; src and dst may be the same block.
    static void ReverseBuffer(const void* src, void* dst, DWORD n);
    // Appends n bytes in reverse order.
    void AddReversed(const void* p, DWORD n);

    // Copies and removes the first n bytes; FALSE, with nothing changed, when fewer are held.
    BOOL Read(void* dst, DWORD n);
    // The first min(n, length) bytes decoded from codePage into ANSI text; then Remove(n), which
    // keeps everything when n exceeds the length.
    CString ReadString(DWORD n, UINT codePage);
    // The text before the first line feed, decoded from codePage into ANSI text and cut at its
    // last carriage return; removes the line and its line feed unless peek. FALSE, with line
    // empty and the buffer unchanged, when no line feed is held.
    BOOL ReadLine(CString& line, UINT codePage, BOOL peek);
    // TRUE when the first n bytes equal p compared as C strings (strncmp); removes them then
    // when remove is set. FALSE when fewer than n bytes are held.
    BOOL StartsWith(const char* p, DWORD n, BOOL remove);

    BYTE* m_pData;         // the block; null until something was stored
    DWORD m_dwLength;      // bytes held, starting at m_pData
    DWORD m_dwCapacity;    // size of the block

private:
    void Reserve(DWORD n, bool mayShrink);
    void Resize(DWORD capacity);
    void Put(DWORD pos, const void* p, DWORD n, bool mayShrink, bool reversed);
};
