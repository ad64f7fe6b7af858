#include "chat/CASReader.h"

#include <cstdlib>
#include <cstring>

#include "chat/CASPacket.h"
#include "common/Buffer.h"
#include "common/DataEncode.h"
#include "common/PacketHeader.h"
#include "platform/Exceptions.h"

namespace {

constexpr DWORD kHeaderSize = CCASPacket::kHeaderSize;
constexpr DWORD kPlainPrefix = CCASReader::kPlainPrefix;

// Made when the library is loaded, as one object for every user of the codec.
CCASReader g_reader;

// Frees a heap block of the body cipher however the call ends.
struct CipherBlock {
    BYTE* bytes = nullptr;
    ~CipherBlock() { std::free(bytes); }
};

WORD ReadWord(const BYTE* at) { return static_cast<WORD>(at[0] | (at[1] << 8)); }

void PutWord(BYTE* at, WORD value)
{
    at[0] = static_cast<BYTE>(value & 0xFF);
    at[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

CCASReader::CCASReader() : m_dwFlags(kOptionEnciphered) {}

CCASReader::~CCASReader() = default;

CCASReader& CCASReader::Instance() { return g_reader; }

void CCASReader::Release() {}

void* CCASReader::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<ICASReader>(this, riid, version, IID_ICASReader, VER_ICASReader)) return p;
    return QueryComponentInterface<ICASReader>(this, riid, version, IID_IUnknownEx, VER_ICASReader);
}

CPacket* CCASReader::ReadPacket(const void* data, DWORD n)
{
    const BYTE* datagram = static_cast<const BYTE*>(data);
    if (!datagram || n < kHeaderSize || n > kMaxDatagram) return nullptr;
    // A datagram is whole or nothing: its length field must account for every byte of it.
    if (static_cast<DWORD>(ReadWord(datagram + 2)) + kHeaderSize != n) return nullptr;
    if (ReadWord(datagram) != PACKET_HEADER_MAGIC) return nullptr;
    // The enciphered part is whole cipher blocks; anything else cannot decipher.
    const DWORD cipherLength = n - kPlainPrefix;
    if (cipherLength % CDataEncode::kBlockSize != 0) return nullptr;

    CipherBlock plain;
    const WORD plainLength = CDataEncode::DecryptReceived(datagram + kPlainPrefix, &plain.bytes, cipherLength);
    if (!plain.bytes || plainLength < kHeaderSize - kPlainPrefix) return nullptr;
    const DWORD count = plainLength + kPlainPrefix;
    if (count - kHeaderSize > CCASPacket::kMaxLoadBody) return nullptr;

    BYTE packet[kMaxDatagram];
    std::memcpy(packet, datagram, kPlainPrefix);
    std::memcpy(packet + kPlainPrefix, plain.bytes, plainLength);
    PutWord(packet + 2, static_cast<WORD>(count - kHeaderSize));
    return LoadCASPacket(packet, count);
}

DWORD CCASReader::WriteDatagram(const void* bytes, DWORD n, BYTE* datagram) const
{
    if (!bytes || !datagram || n < kHeaderSize || n > kMaxPacketBytes) return 0;
    std::memcpy(datagram, bytes, kPlainPrefix);
    datagram[5] = static_cast<BYTE>(m_dwFlags & 0xFF);

    // dwCommand, then wSpare as 0, then the body: the part that is enciphered.
    BYTE rest[kMaxPacketBytes - kPlainPrefix];
    const DWORD restLength = n - kPlainPrefix;
    std::memcpy(rest, static_cast<const BYTE*>(bytes) + kPlainPrefix, restLength);
    rest[4] = 0;
    rest[5] = 0;

    // kMaxPacketBytes keeps the cipher output within the datagram's 1024 bytes.
    const WORD cipherLength = CDataEncode::Encrypt(rest, datagram + kPlainPrefix, restLength);
    if (cipherLength == CDataEncode::kCipherFailed) return 0;
    PutWord(datagram + 2, static_cast<WORD>(cipherLength - kPlainPrefix));
    return kPlainPrefix + cipherLength;
}

DWORD CCASReader::WritePacket(const void* bytes, DWORD n, CBuffer* out)
{
    if (!out) return 0;
    BYTE datagram[kMaxDatagram];
    const DWORD length = WriteDatagram(bytes, n, datagram);
    if (!length) return 0;
    try {
        out->Add(datagram, length);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return length;
}
