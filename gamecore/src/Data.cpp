// The game packet: construction, header, field operations and the frame it travels in.
#include "gamecore/Data.h"

#include <cstring>
#include <new>

#include "FieldAccess.h"
#include "common/Buffer.h"
#include "platform/Exceptions.h"

using namespace gamecore_detail;

namespace {

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
DWORD Swap32(DWORD v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }
// The shift is done in int, so the cast must drop the bits above 16: 0x1234 gives 0x3412.
WORD Swap16(WORD v) { return static_cast<WORD>((v >> 8) | (v << 8)); }

// Raw values lie in memory as the host keeps them; on the little-endian targets of the
// system that is the wire's byte order.
template <class T>
BOOL RawWrite(CData& d, T value)
{
    return PutBytes(d, &value, sizeof value) ? static_cast<BOOL>(sizeof value) : 0;
}

// Returns the bytes read, or 0 with value untouched when fewer are left.
template <class T>
BOOL RawRead(CData& d, T& value)
{
    return GetBytes(d, &value, sizeof value) ? static_cast<BOOL>(sizeof value) : 0;
}

}  // namespace

// The key setting is copied here, so a later SetPacketKey does not reach packets that already
// exist. Clearing the buffer matters because operator new may hand out a block an earlier packet
// used.
CData::CData()
    : m_nSize(0), m_dwHead1(0), m_dwHead2(0), m_dwHead3(0), m_bHead4(0), m_dwUser1(0), m_dwUser2(0), m_nCursor(0)
{
    std::memset(m_Buffer, 0, sizeof m_Buffer);
    GetPacketKey(m_dwKey);
}

CData::CData(const CData& other) : CPacket(other) { *this = other; }

CData& CData::operator=(const CData& other)
{
    if (this == &other) return *this;
    std::memcpy(m_Buffer, other.m_Buffer, sizeof m_Buffer);
    m_nSize = other.m_nSize;
    m_dwHead1 = other.m_dwHead1;
    m_dwHead2 = other.m_dwHead2;
    m_dwHead3 = other.m_dwHead3;
    m_bHead4 = other.m_bHead4;
    m_dwUser1 = other.m_dwUser1;
    m_dwUser2 = other.m_dwUser2;
    // The key goes with the buffer: if the bytes are encrypted, the copy can still decrypt them.
    std::memcpy(m_dwKey, other.m_dwKey, sizeof m_dwKey);
    m_nCursor = other.m_nCursor;
    return *this;
}

CData::~CData() = default;

BYTE* CData::GetBuffer() const { return const_cast<BYTE*>(m_Buffer); }

DWORD CData::GetSize() const { return static_cast<DWORD>(m_nSize); }

// Makes no copy: the caller gets this same object. Clone makes a separate one.
CPacket* CData::Copy(CPacket*) { return this; }

// The result is a plain CData even when called on a message class: it carries the bytes and head,
// not the derived fields. Null when memory runs out.
CPacket* CData::Clone()
{
    CData* copy = new (std::nothrow) CData;
    if (!copy) return nullptr;
    const int size = ReadLimit(*this);
    std::memcpy(copy->m_Buffer, m_Buffer, static_cast<size_t>(size));
    copy->m_nSize = m_nSize;
    copy->m_nCursor = m_nCursor;
    copy->m_dwHead1 = m_dwHead1;
    copy->m_dwHead2 = m_dwHead2;
    copy->m_dwHead3 = m_dwHead3;
    copy->m_bHead4 = m_bHead4;
    copy->m_dwUser1 = m_dwUser1;
    copy->m_dwUser2 = m_dwUser2;
    return copy;
}

void CData::PackToBuf()
{
    // Each write sets the size to the cursor, so rewinding also drops the old size. The head ends
    // at byte 13, where a derived class goes on.
    m_nCursor = 0;
    RawWrite(*this, m_dwHead1);
    RawWrite(*this, m_dwHead2);
    RawWrite(*this, m_dwHead3);
    RawWrite(*this, m_bHead4);
}

BOOL CData::LoadFromBuf()
{
    m_nCursor = 0;
    // Stops at the first value that is cut. With 10 bytes the first two are loaded, the third
    // fails and the cursor stays at 8.
    return RawRead(*this, m_dwHead1) && RawRead(*this, m_dwHead2) && RawRead(*this, m_dwHead3) &&
           RawRead(*this, m_bHead4);
}

// Both arguments are ignored; the buffer must already hold the decrypted body. A successful load
// needs at least 13 bytes, so the size returned is never 0.
BOOL CData::LoadPacket(BYTE*, DWORD) { return LoadFromBuf() ? m_nSize : 0; }

// Appends a 4-byte little-endian length and the encrypted body, and returns the body's length
// without the prefix. A bare head of 13 bytes is padded to 16, so 20 bytes are appended and 16 is
// returned.
BOOL CData::EncodeBody(CBuffer* out)
{
    if (!out) return FALSE;
    // A message whose fields cannot be packed (a list that does not fit, lists of unequal
    // lengths) throws: that must not reach the sender's thread. Nothing is appended then.
    try {
        PackToBuf();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    } catch (...) {
        return FALSE;
    }
    // Must come before the length is taken, because padding changes the size.
    PackToBufEncrypt();
    const DWORD length = static_cast<DWORD>(m_nSize);
    const BYTE prefix[4] = {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
    try {
        out->EnsureBuffer(4 + length);  // after this the two appends cannot fail half-way
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    out->Add(prefix, 4);
    out->Add(m_Buffer, length);
    return static_cast<BOOL>(length);
}

// Copies bytes as they are, while the DWORD and WORD overloads reverse the byte order.
BOOL CData::ReadValue(void* data, UINT size) { return GetBytes(*this, data, size) ? static_cast<BOOL>(size) : 0; }

BOOL CData::WriteValue(void* data, UINT size) { return PutBytes(*this, data, size) ? static_cast<BOOL>(size) : 0; }

BOOL CData::ReadString(CString& text)
{
    switch (GetTextField(*this, text)) {
    case TextRead::Missing: return 0;
    // The cursor stays behind the length, so the next read starts in the text's bytes. A text of
    // length 0 also returns 2.
    case TextRead::TooLong: text.Empty(); return 2;
    case TextRead::Read: break;
    }
    return text.GetLength() + 2;
}

BOOL CData::WriteString(const char* text)
{
    // Null is written as an empty text. Counting stops at the first zero byte, whereas the CString
    // overload writes the full length.
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    return PutTextField(*this, text, length);
}

BOOL CData::ReadValue(DWORD& value)
{
    DWORD raw = 0;
    if (!RawRead(*this, raw)) return 0;
    value = Swap32(raw);
    return 4;
}

BOOL CData::ReadValue(WORD& value)
{
    WORD raw = 0;
    if (!RawRead(*this, raw)) return 0;
    value = Swap16(raw);
    return 2;
}

BOOL CData::ReadValue(BYTE& value) { return RawRead(*this, value); }

// On a little-endian host 1 goes out as 00 00 00 01, while PackToBuf writes its head values low
// byte first.
BOOL CData::WriteValue(DWORD value) { return RawWrite(*this, Swap32(value)); }

BOOL CData::WriteValue(WORD value) { return RawWrite(*this, Swap16(value)); }

BOOL CData::WriteValue(BYTE value) { return RawWrite(*this, value); }

BOOL CData::ReadString(CString* text)
{
    if (!text) return 0;
    return ReadString(*text);
}

BOOL CData::WriteString(CString* text)
{
    if (!text) return 0;
    return PutTextField(*this, text->GetString(), text->GetLength());
}

// Reads only the count, not the elements, and replaces just the low 16 bits: 0x00010005 with 3 on
// the wire becomes 0x00010003. Set count to 0 beforehand.
BOOL CData::ReadArray(int& count)
{
    WORD low = 0;
    if (!RawRead(*this, low)) return 0;
    count = static_cast<int>((static_cast<unsigned>(count) & 0xFFFF0000u) | low);
    return 2;
}

CPacket* CData::ParseMatch(BYTE*, DWORD) { return nullptr; }

void CData::PackToBufEncrypt()
{
    const int size = ReadLimit(*this);
    // 1000 is a multiple of 8, so the padded size never passes the buffer. The pad is zero:
    // bytes left from an earlier, longer packet must not go out.
    const int padded = (size + kBlockSize - 1) / kBlockSize * kBlockSize;
    // For a size of 13 the padded size is 16 and bytes 13 to 15 are cleared.
    std::memset(m_Buffer + size, 0, static_cast<size_t>(padded - size));
    m_nSize = padded;
    EncryptChar(reinterpret_cast<char*>(m_Buffer), m_dwKey, padded);
}

// The cipher works on whole blocks, so a size of 13 deciphers 16 bytes; the size itself does not
// change.
void CData::LoadFromBufDecrypt() { DecryptChar(reinterpret_cast<char*>(m_Buffer), m_dwKey, ReadLimit(*this)); }

// Takes an encrypted body without its length prefix and cuts it at 1000 bytes. The caller owns the
// packet returned, whose cursor stands behind the head; a body too short for the head gives null.
CPacket* CData::ReadBuffer(BYTE* body, DWORD n)
{
    if (n >= static_cast<DWORD>(kBufferSize)) n = kBufferSize;
    if (!body && n) return nullptr;
    CData* packet = new (std::nothrow) CData;
    if (!packet) return nullptr;
    if (n) std::memcpy(packet->m_Buffer, body, n);
    packet->m_nSize = static_cast<int>(n);
    packet->LoadFromBufDecrypt();
    if (packet->LoadPacket(nullptr, 0)) return packet;
    packet->Release();
    return nullptr;
}
