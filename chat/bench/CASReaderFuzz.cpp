// libFuzzer target for the chat datagram codec: whatever bytes arrive, reading refuses them or
// gives a packet that encodes, travels again and reads back the same, and the packet's field
// reads stay inside its body; the same bytes sent as a packet come back whole when they fit.
#include <cstdlib>
#include <cstring>

#include "chat/CASPacket.h"
#include "chat/CASReader.h"
#include "common/Buffer.h"
#include "common/Log.h"
#include "platform/CString.h"

namespace {

void Quiet(void*, LogLevel, const char*) {}

struct Released {
    CPacket* packet;
    ~Released()
    {
        if (packet) packet->Release();
    }
};

// Strings and small values, then a field of any count (the input's last four bytes): it
// fits the store or is refused.
void ReadFields(CPacket* packet, const unsigned char* data, size_t size)
{
    CString text;
    BYTE value[8];
    for (int i = 0; i < 64; ++i) {
        if (!packet->ReadString(text) && !packet->ReadValue(value, 1 + i % 8)) break;
    }
    UINT count = 0;
    if (size >= sizeof count) std::memcpy(&count, data + size - sizeof count, sizeof count);
    BYTE field[CCASPacket::kBodyStore];
    packet->ReadValue(field, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    static const bool quiet = (CCommonLog::SetSink(&Quiet, nullptr), true);
    (void)quiet;
    CCASReader& reader = CCASReader::Instance();
    const DWORD n = static_cast<DWORD>(size);
    Released read{reader.ReadPacket(data, n)};
    if (read.packet) {
        const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(read.packet);
        if (!header || read.packet->GetSize() != header->wLength + 12u) __builtin_trap();
        CBuffer packetBytes;
        if (!read.packet->EncodeBody(&packetBytes)) __builtin_trap();
        CBuffer datagram;
        if (!reader.WritePacket(packetBytes.m_pData, packetBytes.m_dwLength, &datagram)) __builtin_trap();
        Released again{reader.ReadPacket(datagram.m_pData, datagram.m_dwLength)};
        if (!again.packet || again.packet->GetSize() != read.packet->GetSize()) __builtin_trap();
        const tagPacketHeader* back = dynamic_cast<tagPacketHeader*>(again.packet);
        if (back->dwCommand != header->dwCommand || back->bSpare != header->bSpare) __builtin_trap();
        if (header->wLength && std::memcmp(again.packet->GetBuffer(), read.packet->GetBuffer(), header->wLength))
            __builtin_trap();
        ReadFields(read.packet, data, size);
    }
    // The same bytes as a packet's header and body.
    Released loaded{LoadCASPacket(data, n)};
    if (loaded.packet) ReadFields(loaded.packet, data, size);

    // And as packet bytes to send: every packet with the letters that fits one datagram comes
    // back whole, with wSpare 0, the option byte and the length of what followed the header.
    CBuffer sent;
    const DWORD written = reader.WritePacket(data, n, &sent);
    const bool fits = n >= CCASPacket::kHeaderSize && n <= CCASReader::kMaxPacketBytes;
    if ((written != 0) != fits || written != sent.m_dwLength) __builtin_trap();
    if (fits) {
        // The writer sends the magic as the packet has it; the reader takes only "KQ".
        const bool lettered = data[0] == 'K' && data[1] == 'Q';
        Released back{reader.ReadPacket(sent.m_pData, sent.m_dwLength)};
        if (!lettered) {
            if (back.packet) __builtin_trap();
            return 0;
        }
        if (!back.packet || back.packet->GetSize() != n) __builtin_trap();
        CBuffer bytes;
        back.packet->EncodeBody(&bytes);
        BYTE expected[CCASReader::kMaxPacketBytes];
        std::memcpy(expected, data, n);
        expected[2] = static_cast<BYTE>((n - 12) & 0xFF);
        expected[3] = static_cast<BYTE>((n - 12) >> 8);
        expected[5] = 0x40;
        expected[10] = expected[11] = 0;
        if (bytes.m_dwLength != n || std::memcmp(bytes.m_pData, expected, n) != 0) __builtin_trap();
    }
    return 0;
}
