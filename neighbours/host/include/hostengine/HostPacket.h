// CHostPacket: the packet the host's service engine makes for the logon and apply-service
// links: a CPacket that carries a tagPacketHeader and a plain body read and written in order.
//   CHostPacket, CHostReadPacket, CHostPacketPool
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "platform/Types.h"

// Body fields are written at the end and read from a cursor that starts at the front.
// Strings are a 16-bit little-endian length and then the bytes, without terminator. A read
// past the end, and a write that would take the body past the frame limit, report FALSE and
// change nothing. The header's wLength follows the body; wMagic is stamped on encoding.
class CHostPacket : public CPacket, public tagPacketHeader {
public:
    // An empty packet with the header as given (wMagic and wLength are set by the packet).
    explicit CHostPacket(const tagPacketHeader& header);
    ~CHostPacket() override;

    // The body.
    BYTE* GetBuffer() const override;
    DWORD GetSize() const override;
    // Takes a whole frame (header and body) as the packet's content; FALSE, with the packet
    // unchanged, when the bytes are not exactly one good frame.
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    // Appends the frame: the header with "KQ" and the body length, then the body.
    BOOL EncodeBody(CBuffer* out) override;
    BOOL ReadValue(void* data, UINT size) override;
    BOOL WriteValue(void* data, UINT size) override;
    BOOL ReadString(CString& text) override;
    BOOL WriteString(const char* text) override;
    // A copy of header and body with the read cursor at the front.
    CPacket* Clone() override;

    // Bytes not read yet.
    DWORD GetRemaining() const { return static_cast<DWORD>(m_body.size() - m_readPos); }
    // The frame's size: the header and the body.
    DWORD GetFrameSize() const { return static_cast<DWORD>(sizeof(tagPacketHeader) + m_body.size()); }
    // Appends the frame as EncodeBody does, to a byte string (no CBuffer between); false when
    // memory cannot be had, with out as it was.
    bool AppendFrame(std::string& out) const;

protected:
    // Empties the body and takes the header as the constructor does, keeping the body's block.
    void Reset(const tagPacketHeader& header);
    // The size of the body's block.
    size_t BodyBlock() const { return m_body.capacity(); }

private:
    bool Fits(size_t more) const;

    std::vector<BYTE> m_body;
    size_t m_readPos = 0;
};

// The packet a socket item reads its frames into, one frame after another: Release, which the
// kernel calls once the sink has seen the packet, gives it back to the item instead of deleting
// it, so reading a frame allocates nothing once the body has its size.
class CHostReadPacket final : public CHostPacket {
public:
    CHostReadPacket() : CHostPacket(tagPacketHeader{}) {}
    void Release() override { m_bInUse = false; }
    // Takes the next frame unless the packet is still out with a reader; FALSE then, or when
    // the bytes are not one good frame.
    BOOL Take(BYTE* data, DWORD length);

private:
    bool m_bInUse = false;
};

class CHostPooledPacket;

// True for a packet that a CHostPacketPool made (a CHostPacket): a comparison of its class.
bool IsPooledHostPacket(const CPacket* packet);

// Packets made and given back again and again (the engine's CreatePacket for every send): a
// packet released goes back to the pool with its body's block, for the next Take, instead of
// being freed. At most kMaxKept packets are kept, none whose body block passed kMaxKeptBody,
// so the pool stays within a few hundred KiB. Any thread may take and release.
class CHostPacketPool {
public:
    static constexpr size_t kMaxKept = 64;
    static constexpr size_t kMaxKeptBody = 4096;

    CHostPacketPool() : m_spare(nullptr) { m_kept.reserve(kMaxKept); }
    // Frees the kept packets; packets still out must be released before.
    ~CHostPacketPool();
    CHostPacketPool(const CHostPacketPool&) = delete;
    CHostPacketPool& operator=(const CHostPacketPool&) = delete;

    // An empty packet with the header, as new CHostPacket(header) gives one; its Release
    // gives it back. Null when memory cannot be had.
    CHostPacket* Take(const tagPacketHeader& header);
    // Packets kept for the next Take.
    size_t GetKeptCount();

private:
    friend class CHostPooledPacket;
    void GiveBack(CHostPooledPacket* packet);

    // The packet given back last, taken and given without the lock: a sender that makes,
    // sends and releases one packet after another reuses it without waiting for anyone.
    std::atomic<CHostPooledPacket*> m_spare;
    CCriticalSection m_lock;
    std::vector<CHostPooledPacket*> m_kept;  // at most kMaxKept - 1 beside the spare
};
