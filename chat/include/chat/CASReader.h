// ICASReader and CCASReader: the chat datagram codec, packet bytes to datagram bytes and back.
#pragma once

#include "chat/Api.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CBuffer;
class CPacket;

inline constexpr GUID IID_ICASReader = {0x5d0e7a31, 0x8c4b, 0x4f62, {0x9a, 0x17, 0x3e, 0xb2, 0x64, 0xc8, 0x0f, 0x95}};
constexpr DWORD VER_ICASReader = INTERFACE_VERSION;

// Slot order: Release, QueryInterface, ReadPacket, WritePacket.
class ICASReader : public IUnknownEx {
public:
    // Datagram bytes to a new chat packet that the caller releases, or null.
    virtual CPacket* ReadPacket(const void* data, DWORD n) = 0;
    // Packet bytes (header and body, as EncodeBody gives them) to datagram bytes appended to
    // out; returns their count, 0 when the packet cannot travel as one datagram.
    virtual DWORD WritePacket(const void* bytes, DWORD n, CBuffer* out) = 0;

protected:
    ~ICASReader() = default;
};

// A datagram is the packet's first 6 bytes in plain (wMagic, wLength, bSpare, bFlags) and the
// body cipher's output for the rest (dwCommand, wSpare and the body); wLength on the wire is
// the datagram length minus 12. The codec keeps no state between calls, so any thread may use
// it at any time. Refusals leave no trace of their own.
class DUNMARROWEL_API CCASReader : public ICASReader {
public:
    enum : DWORD {
        kOptionEnciphered = 0x40,
        kPlainPrefix = 6,       // bytes before the enciphered part
        kMaxDatagram = 1024,    // the most a receiver reads of one datagram
        kMaxPacketBytes = 1021  // the largest packet (header and 1009 body bytes) that fits it
    };

    CCASReader();
    virtual ~CCASReader();

    // The library's one reader, made when the library is loaded.
    static CCASReader& Instance();

    // The reader lives as long as the library: Release does nothing.
    void Release() override;
    // Answers ICASReader and IUnknownEx under the version rule.
    void* QueryInterface(const GUID& riid, DWORD version) override;

    // Null for fewer than 12 bytes, a wLength that does not give exactly n bytes, a datagram
    // longer than 1024 bytes, a wrong magic, an enciphered part that does not decipher (length
    // or padding) to at least 6 bytes, or a body above 1012 bytes.
    CPacket* ReadPacket(const void* data, DWORD n) override;
    // Writes the option byte into bFlags, 0 into wSpare, enciphers from byte 6 on and stamps
    // wLength. Refuses (0, nothing appended) packets shorter than the 12-byte header and those
    // whose datagram would pass 1024 bytes (more than kMaxPacketBytes), which a receiver would
    // cut, and a null out.
    DWORD WritePacket(const void* bytes, DWORD n, CBuffer* out) override;
    // WritePacket into the caller's kMaxDatagram bytes instead of a buffer.
    DWORD WriteDatagram(const void* bytes, DWORD n, BYTE* datagram) const;

    const DWORD m_dwFlags;  // the option word: kOptionEnciphered, never changed
};
