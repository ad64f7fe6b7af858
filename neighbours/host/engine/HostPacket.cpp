/*
 * Holds a link packet as a header plus a growing body, and converts it to and from the framed
 * bytes on the wire. Writes append to the body and keep wLength in step, while reads move a
 * separate position forward. Pooled packets return to their pool on Release and keep their body
 * block for the next Take. The pool must outlive its packets, since each one keeps a plain pointer
 * to it.
 */
#include "hostengine/HostPacket.h"

#include <cstring>
#include <new>
#include <typeinfo>

#include "hostengine/HostFrame.h"
#include "common/Buffer.h"
#include "platform/Exceptions.h"

CHostPacket::CHostPacket(const tagPacketHeader& header) : tagPacketHeader(header)
{
    wMagic = PACKET_HEADER_MAGIC;
    wLength = 0;
}

CHostPacket::~CHostPacket() = default;

// Clearing the body keeps its capacity, which is what makes a pooled packet cheaper than a new
// one.
void CHostPacket::Reset(const tagPacketHeader& header)
{
    static_cast<tagPacketHeader&>(*this) = header;
    wMagic = PACKET_HEADER_MAGIC;
    wLength = 0;
    m_body.clear();
    m_readPos = 0;
}

bool CHostPacket::AppendFrame(std::string& out) const
{
    // A copy, as the packet is const here; magic and length are set from the real body, whatever
    // the stored fields say.
    tagPacketHeader header = *static_cast<const tagPacketHeader*>(this);
    header.wMagic = PACKET_HEADER_MAGIC;
    header.wLength = static_cast<WORD>(m_body.size());
    const size_t before = out.size();
    try {
        out.append(reinterpret_cast<const char*>(&header), sizeof header);
        out.append(reinterpret_cast<const char*>(m_body.data()), m_body.size());
    } catch (const std::bad_alloc&) {
        // The header may already be in when the body fails to fit, so the output is cut back to
        // whole frames.
        out.resize(before);
        return false;
    }
    return true;
}

BYTE* CHostPacket::GetBuffer() const
{
    return m_body.empty() ? nullptr : const_cast<BYTE*>(m_body.data());
}

DWORD CHostPacket::GetSize() const
{
    return static_cast<DWORD>(m_body.size());
}

bool CHostPacket::Fits(size_t more) const
{
    // Testing more by itself first keeps the sum from wrapping round for a huge value.
    return more <= host::kMaxFrameBody && m_body.size() + more <= host::kMaxFrameBody;
}

BOOL CHostPacket::LoadPacket(BYTE* data, DWORD length)
{
    size_t frameSize = 0;
    // The data must be exactly one frame: bytes left over after it are refused too.
    if (!data || host::InspectFrame(data, length, frameSize) != host::FrameStatus::Complete || frameSize != length)
        return FALSE;
    try {
        // Within the capacity it has, the body takes the bytes without allocating; a growth
        // that fails leaves it as it was.
        m_body.assign(data + host::kFrameHeaderSize, data + length);
        // Copied only after the body has succeeded, so a failed load leaves the old packet whole.
        std::memcpy(static_cast<tagPacketHeader*>(this), data, host::kFrameHeaderSize);
        m_readPos = 0;
        wLength = static_cast<WORD>(m_body.size());
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CHostPacket::EncodeBody(CBuffer* out)
{
    if (!out) return FALSE;
    tagPacketHeader header = *static_cast<tagPacketHeader*>(this);
    header.wMagic = PACKET_HEADER_MAGIC;
    header.wLength = static_cast<WORD>(m_body.size());
    try {
        out->EnsureBuffer(static_cast<DWORD>(sizeof header + m_body.size()));
        out->Add(&header, sizeof header);
        if (!m_body.empty()) out->Add(m_body.data(), static_cast<DWORD>(m_body.size()));
        return TRUE;
    } catch (CException* e) {
        // MFC throws exceptions by pointer, and the catcher has to delete them.
        e->Delete();
        return FALSE;
    }
}

BOOL CHostPacket::ReadValue(void* data, UINT size)
{
    // A refused read leaves the position alone; null data is fine when size is 0.
    if (size > GetRemaining() || (!data && size)) return FALSE;
    if (size) std::memcpy(data, m_body.data() + m_readPos, size);
    m_readPos += size;
    return TRUE;
}

BOOL CHostPacket::WriteValue(void* data, UINT size)
{
    if (!Fits(size) || (!data && size)) return FALSE;
    try {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        m_body.insert(m_body.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    wLength = static_cast<WORD>(m_body.size());
    return TRUE;
}

BOOL CHostPacket::ReadString(CString& text)
{
    if (GetRemaining() < 2) return FALSE;
    const BYTE* at = m_body.data() + m_readPos;
    DWORD length = static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8);
    // At least 2 bytes remain, so the subtraction cannot wrap. Bytes 03 00 'a' 'b' 'c' give length
    // 3 and move the position by 5.
    if (length > GetRemaining() - 2) return FALSE;
    text = CString(reinterpret_cast<const char*>(at + 2), static_cast<int>(length));
    m_readPos += 2 + length;
    return TRUE;
}

BOOL CHostPacket::WriteString(const char* text)
{
    if (!text) return FALSE;
    size_t length = std::strlen(text);
    if (length > 0xFFFF || !Fits(2 + length)) return FALSE;
    // Low byte first, as ReadString expects: a length of 300 is stored as 2C 01.
    BYTE prefix[2] = {static_cast<BYTE>(length & 0xFF), static_cast<BYTE>(length >> 8)};
    try {
        // Reserving for both parts means a failed allocation cannot leave a prefix without its
        // text.
        m_body.reserve(m_body.size() + 2 + length);
        m_body.insert(m_body.end(), prefix, prefix + 2);
        m_body.insert(m_body.end(), text, text + length);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    wLength = static_cast<WORD>(m_body.size());
    return TRUE;
}

// The copy is a plain CHostPacket even when this one is pooled, and the read position is not
// carried over.
CPacket* CHostPacket::Clone()
{
    CHostPacket* copy = new (std::nothrow) CHostPacket(*static_cast<tagPacketHeader*>(this));
    if (!copy) return nullptr;
    try {
        copy->m_body = m_body;
    } catch (const std::bad_alloc&) {
        delete copy;
        return nullptr;
    }
    // The constructor set this to 0, before the body was copied.
    copy->wLength = wLength;
    return copy;
}

BOOL CHostReadPacket::Take(BYTE* data, DWORD length)
{
    // The in-use test comes first, so a packet still held by a reader is not overwritten.
    if (m_bInUse || !LoadPacket(data, length)) return FALSE;
    m_bInUse = true;
    return TRUE;
}

// A packet of the pool: its Release gives it back.
class CHostPooledPacket final : public CHostPacket {
public:
    CHostPooledPacket(CHostPacketPool* pool, const tagPacketHeader& header) : CHostPacket(header), m_pPool(pool) {}
    void Release() override { m_pPool->GiveBack(this); }
    using CHostPacket::Reset;
    size_t BodyCapacity() const { return BodyBlock(); }

private:
    CHostPacketPool* m_pPool;
};

bool IsPooledHostPacket(const CPacket* packet)
{
    if (!packet) return false;
    // The same class's type record within this library; the comparison of names is for
    // records that another library holds.
    const std::type_info& type = typeid(*packet);
    return &type == &typeid(CHostPooledPacket) || type == typeid(CHostPooledPacket);
}

CHostPacketPool::~CHostPacketPool()
{
    delete m_spare.load();
    for (CHostPooledPacket* packet : m_kept) delete packet;
}

CHostPacket* CHostPacketPool::Take(const tagPacketHeader& header)
{
    // The exchange lets just one thread have the spare, without the lock.
    if (CHostPooledPacket* spare = m_spare.exchange(nullptr)) {
        spare->Reset(header);
        return spare;
    }
    {
        CSingleLock hold(&m_lock, TRUE);
        if (!m_kept.empty()) {
            CHostPooledPacket* packet = m_kept.back();
            m_kept.pop_back();
            // Resetting needs no lock, as the packet is already off the list.
            hold.Unlock();
            packet->Reset(header);
            return packet;
        }
    }
    return new (std::nothrow) CHostPooledPacket(this, header);
}

void CHostPacketPool::GiveBack(CHostPooledPacket* packet)
{
    // A packet with a large body block is deleted, so the pool does not hold on to that memory.
    if (packet->BodyCapacity() <= kMaxKeptBody) {
        CHostPooledPacket* none = nullptr;
        if (m_spare.compare_exchange_strong(none, packet)) return;
        CSingleLock hold(&m_lock, TRUE);
        // The spare counts towards kMaxKept, hence one less for the list.
        if (m_kept.size() < kMaxKept - 1) {
            try {
                // If the list cannot grow, control falls through to the delete below.
                m_kept.push_back(packet);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    delete packet;
}

size_t CHostPacketPool::GetKeptCount()
{
    CSingleLock hold(&m_lock, TRUE);
    return m_kept.size() + (m_spare.load() ? 1 : 0);
}
