#include "chat/CASPacket.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/Buffer.h"
#include "platform/Exceptions.h"

CCASPacket::CCASPacket(const tagPacketHeader& header) : tagPacketHeader(header), m_pBody(nullptr), m_nCursor(0)
{
    wLength = 0;
}

CCASPacket::~CCASPacket() { std::free(m_pBody); }

BYTE* CCASPacket::GetBuffer() const { return m_pBody; }

DWORD CCASPacket::GetSize() const { return static_cast<DWORD>(wLength) + kHeaderSize; }

bool CCASPacket::MakeBody()
{
    if (!m_pBody) m_pBody = static_cast<BYTE*>(std::calloc(kBodyStore, 1));
    return m_pBody != nullptr;
}

// The header is public: a caller may have set wLength to something the store does not hold.
bool CCASPacket::HoldsBody() const { return wLength == 0 || (m_pBody && wLength <= kBodyStore); }

BOOL CCASPacket::LoadPacket(BYTE* data, DWORD n)
{
    if (!data || n < kHeaderSize || n > kMaxLoad) return 0;
    tagPacketHeader header;
    std::memcpy(&header, data, kHeaderSize);
    if (n - kHeaderSize < header.wLength) return 0;
    BYTE* body = static_cast<BYTE*>(std::calloc(kBodyStore, 1));
    if (!body) return 0;
    std::memcpy(body, data + kHeaderSize, header.wLength);
    std::free(m_pBody);
    m_pBody = body;
    static_cast<tagPacketHeader&>(*this) = header;
    m_nCursor = 0;
    return static_cast<BOOL>(header.wLength + kHeaderSize);
}

BOOL CCASPacket::EncodeBody(CBuffer* out)
{
    if (!out || !HoldsBody()) return 0;
    try {
        out->EnsureBuffer(GetSize());
        out->Add(static_cast<tagPacketHeader*>(this), kHeaderSize);
        if (wLength) out->Add(m_pBody, wLength);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return static_cast<BOOL>(GetSize());
}

CPacket* CCASPacket::Copy(CPacket* source)
{
    const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(source);
    if (!header) return this;
    const BYTE* body = source->GetBuffer();
    const UINT length = header->wLength;
    if ((length && !body) || m_nCursor + kHeaderSize + length > kBodyStore) return this;
    // The header may be the source's own, which the first write would not move, but a copy
    // keeps a packet copied into itself right.
    tagPacketHeader headerCopy = *header;
    WriteValue(&headerCopy, kHeaderSize);
    if (length) WriteValue(const_cast<BYTE*>(body), length);
    return this;
}

BOOL CCASPacket::ReadValue(void* data, UINT n)
{
    // Compared with what is left, so no count wraps the sum back inside the body; the header
    // is public, so wLength may have been set below the cursor.
    const UINT cursor = static_cast<UINT>(m_nCursor);
    const UINT left = cursor < wLength ? wLength - cursor : 0;
    if (n > left || !HoldsBody() || (n && !data)) return 0;
    if (n) std::memcpy(data, m_pBody + m_nCursor, n);
    m_nCursor += static_cast<int>(n);
    return static_cast<BOOL>(n);
}

BOOL CCASPacket::WriteValue(void* data, UINT n)
{
    if (!MakeBody() || n > kBodyStore || m_nCursor + n > kBodyStore || (n && !data)) return 0;
    if (n) std::memmove(m_pBody + m_nCursor, data, n);
    m_nCursor += static_cast<int>(n);
    // Writing from an empty body this is wLength + n; a write over loaded bytes must not
    // count them twice, or the length would pass the store.
    if (static_cast<UINT>(m_nCursor) > wLength) wLength = static_cast<WORD>(m_nCursor);
    return static_cast<BOOL>(n);
}

BOOL CCASPacket::ReadString(CString& text)
{
    text.Empty();
    const int start = m_nCursor;
    WORD length = 0;
    if (!ReadValue(&length, sizeof length)) return 0;
    if (static_cast<UINT>(m_nCursor) + length > wLength) {
        m_nCursor = start;
        return 0;
    }
    text = CString(reinterpret_cast<const char*>(m_pBody + m_nCursor), length);
    m_nCursor += length;
    return static_cast<BOOL>(length + 2);
}

BOOL CCASPacket::WriteString(const char* text)
{
    if (!text) return 0;
    const size_t length = std::strlen(text);
    if (length > kBodyStore || m_nCursor + 2 + length > kBodyStore) return 0;
    WORD prefix = static_cast<WORD>(length);
    if (!WriteValue(&prefix, sizeof prefix)) return 0;
    WriteValue(const_cast<char*>(text), static_cast<UINT>(length));
    return static_cast<BOOL>(length + 2);
}

CCASPacket* CreateCASPacket(tagPacketHeader* header)
{
    if (!header) return nullptr;
    header->wMagic = PACKET_HEADER_MAGIC;
    return new (std::nothrow) CCASPacket(*header);
}

CCASPacket* LoadCASPacket(const void* bytes, DWORD count)
{
    if (!bytes || count < CCASPacket::kHeaderSize || count - CCASPacket::kHeaderSize > CCASPacket::kMaxLoadBody)
        return nullptr;
    tagPacketHeader empty{};
    CCASPacket* packet = new (std::nothrow) CCASPacket(empty);
    if (packet && !packet->LoadPacket(static_cast<BYTE*>(const_cast<void*>(bytes)), count)) {
        packet->Release();
        return nullptr;
    }
    return packet;
}
