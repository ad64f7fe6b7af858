// CCASPacket: the chat packet, a 12-byte tagPacketHeader and a body of at most 1024 bytes;
// CreateCASPacket and LoadCASPacket: the two ways the library makes one.
#pragma once

#include "chat/Api.h"
#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "platform/CString.h"
#include "platform/Types.h"

// The header's wLength is the body length; GetSize is wLength + 12. Reads and writes share one
// cursor: a packet is either built by writing from an empty body or read from its start after
// a load. Field operations answer the bytes they moved, and 0 (with nothing changed) when the
// field does not fit: a write past the 1024-byte store or a read past wLength. Strings are a
// 16-bit little-endian length and then the bytes, without terminator.
class DUNMARROWEL_API CCASPacket : public CPacket, public tagPacketHeader {
public:
    enum : UINT {
        kHeaderSize = sizeof(tagPacketHeader),
        kBodyStore = 1024,                     // the body store's size: the most a packet can write
        kMaxLoad = 1024,                       // the most bytes LoadPacket takes
        kMaxLoadBody = kMaxLoad - kHeaderSize  // the largest body a load gives
    };

    // An empty packet whose header is a copy of header with wLength 0 (there is no body yet).
    explicit CCASPacket(const tagPacketHeader& header);
    ~CCASPacket() override;
    CCASPacket(const CCASPacket&) = delete;
    CCASPacket& operator=(const CCASPacket&) = delete;

    // The body store, null until the first write or load made it.
    BYTE* GetBuffer() const override;
    DWORD GetSize() const override;
    // Takes header and body bytes: 0 for fewer than 12 or more than 1024 bytes, or when fewer
    // body bytes follow than the header's wLength promises; the packet is then unchanged.
    // Otherwise the header and wLength body bytes are taken, the cursor goes to the body's
    // start, and the result is wLength + 12.
    BOOL LoadPacket(BYTE* data, DWORD n) override;
    // Appends the 12 header bytes and the wLength body bytes; returns wLength + 12, or 0 with
    // nothing appended when the header claims a body the packet does not hold.
    BOOL EncodeBody(CBuffer* out) override;
    // Appends source's header and body to this packet's body, all or nothing; returns this
    // packet. A source without the header adds nothing.
    CPacket* Copy(CPacket* source) override;
    BOOL ReadValue(void* data, UINT n) override;
    BOOL WriteValue(void* data, UINT n) override;
    // n + 2 for a text of n bytes; 0, with the text empty and the cursor where it was, when
    // the length or the bytes it announces are not there.
    BOOL ReadString(CString& text) override;
    // n + 2 for a text of n bytes; 0, with nothing written, for a null text or one whose
    // length and bytes do not fit the store.
    BOOL WriteString(const char* text) override;

    // Position of the next read or write in the body.
    int GetCursor() const { return m_nCursor; }

private:
    bool MakeBody();
    bool HoldsBody() const;

    BYTE* m_pBody;   // the body store of kBodyStore bytes, null until made
    int m_nCursor;   // the next read or write in the body
};

// Stamps "KQ" into the caller's header and makes a packet with a copy of it (wLength 0, no
// body store); null when no packet can be made. The caller releases it.
DUNMARROWEL_API CCASPacket* CreateCASPacket(tagPacketHeader* header);

// A packet loaded from count bytes of header and body; null when count is below 12 or above
// 1024 or the load refuses the bytes. The caller releases it.
DUNMARROWEL_API CCASPacket* LoadCASPacket(const void* bytes, DWORD count);
